// validateMe: registered so that a content file can name the object that `rollway --tidy` tidies.
#include "actors/validateMe.h"

RW_COMPONENT(validateMe) {}

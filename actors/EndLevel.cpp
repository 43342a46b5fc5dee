// EndLevel: a marker without settings or steps.
#include "actors/EndLevel.h"

RW_COMPONENT(EndLevel) {}

// TutorialBrake: registered so that the tutorial content can carry it.
#include "actors/TutorialBrake.h"

RW_COMPONENT(TutorialBrake) {}

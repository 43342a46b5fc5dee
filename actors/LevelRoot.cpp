// LevelRoot: a marker without settings.
#include "actors/LevelRoot.h"

RW_COMPONENT(LevelRoot) { t.SinglePerObject(); }

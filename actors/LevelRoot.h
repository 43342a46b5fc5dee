// Marks the root object of a level, so that the level content check and the tools can tell levels apart.
#pragma once

#include "platform/core/Component.h"

class LevelRoot : public rw::Component {};

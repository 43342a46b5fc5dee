// A finish marker kept for content that carries it: it has no effect, since the ball finishes by the
// "Level Complete" tag.
#pragma once

#include "platform/core/Component.h"

class EndLevel : public rw::Component {};

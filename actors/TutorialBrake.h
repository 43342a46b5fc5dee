// A tutorial trigger without behaviour: it has no settings, and its start, per-frame and trigger steps do nothing.
#pragma once

#include "platform/core/Component.h"

class TutorialBrake : public rw::Component {};

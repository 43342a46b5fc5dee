// ArrowIndicator: its one operation, empty like its start, per-frame and late steps.
#include "actors/ArrowIndicator.h"

RW_COMPONENT(ArrowIndicator) { t.Op("CheckWayPointActive", &ArrowIndicator::CheckWayPointActive); }

rw::Ref<ArrowIndicator> ArrowIndicator::Instance;

void ArrowIndicator::CheckWayPointActive() {}

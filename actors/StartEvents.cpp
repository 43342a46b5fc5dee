// StartEvents: the handlers, in order, at the object's first frame.
#include "actors/StartEvents.h"

RW_COMPONENT(StartEvents) {}

void StartEvents::Start() {
  for (const rw::EventHandler& handler : onStart) handler.Invoke();
}

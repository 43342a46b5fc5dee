// StartEvents: the handlers, in order, at the object's first frame or after its delay.
#include "actors/StartEvents.h"

RW_COMPONENT(StartEvents) {}

void StartEvents::Start() {
  if (delay > 0) {
    StartRoutine(Delayed());
  } else {
    Fire();
  }
}

void StartEvents::Fire() {
  for (const rw::EventHandler& handler : onStart) handler.Invoke();
}

rw::Routine StartEvents::Delayed() {
  co_await rw::WaitSeconds{delay};
  Fire();
}

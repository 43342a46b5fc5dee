// The countdown step and its warning.
#include "actors/TimerGame.h"

RW_COMPONENT(TimerGame) {}

rw::Ref<TimerGame> TimerGame::Instance;

void TimerGame::Start() {
  if (!Instance) Instance = this;
}

void TimerGame::Update() {}

rw::Routine TimerGame::Timer_Co() { co_return; }

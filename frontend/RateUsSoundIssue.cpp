// The rating pop-up's sound guard: mutes the coin tick and the end-of-count sound every frame it is shown.
#include "frontend/RateUsSoundIssue.h"

#include "gameplay/GamePlay.h"
#include "platform/core/Log.h"

RW_COMPONENT(RateUsSoundIssue) {}

namespace {

void SetCountSoundsMuted(bool muted) {
  if (GamePlay* game = GamePlay::Instance.get()) game->audio().MuteCoinCount(muted);
}

}  // namespace

void RateUsSoundIssue::Update() {
  SetCountSoundsMuted(true);
  rw::Log::Info("PopUp Activate");
}

// Hiding the pop-up disables the component: that is the moment the count sounds come back.
void RateUsSoundIssue::OnDisable() { SetCountSoundsMuted(false); }

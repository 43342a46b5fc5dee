// The tutorial's steps. Time is stopped by the scene while a panel wants the player's full attention; the steps
// only ever set it running.
#include "actors/TutorialScripts.h"

#include "actors/LevelHost.h"
#include "platform/core/Input.h"
#include "platform/core/Log.h"
#include "platform/core/Time.h"
#include "platform/input/InputBindings.h"
#include "platform/ui/Button.h"
#include "services/Records.h"

RW_COMPONENT(TutorialScripts) {
  t.Op("SteeringEnd", &TutorialScripts::SteeringEnd);
  t.Op("AccelerationTutorial", &TutorialScripts::AccelerationTutorial);
  t.Op("HandBrakeTutorial", &TutorialScripts::HandBrakeTutorial);
  t.Op("SkipTutorial", &TutorialScripts::SkipTutorial);
}

namespace {

// Enter reads any card; Space and the pad's A only a card that stops the game, since in play they jump.
bool ReadKeyDown(bool gameStopped) {
  if (rw::Input::GetKeyDown(rw::Key::Return)) return true;
  return gameStopped &&
         (rw::Input::GetKeyDown(rw::Key::Space) || rw::Input::GetButtonDown(rw::PadButtonInput(rw::PadButton::A)));
}

bool SkipKeyDown() {
  return rw::Input::GetKeyDown(rw::Key::Tab) || rw::Input::GetButtonDown(rw::PadButtonInput(rw::PadButton::Y));
}

// Whether the player has finished the level this tutorial is in before.
bool LevelFinishedBefore() {
  const LevelHost* host = LevelHost::Current();
  return host != nullptr && Records::Of(host->LevelIndex() + 1).has_value();
}

}  // namespace

void TutorialScripts::Start() {
  for (rw::Button* button : gameObject().GetComponentsInChildren<rw::Button>(true)) buttons_.emplace_back(button);
  skippable_ = LevelFinishedBefore();
  if (SkipHint) SkipHint->SetActive(skippable_);
}

rw::Button* TutorialScripts::CardOnScreen() const {
  for (const rw::Ref<rw::Button>& button : buttons_) {
    if (button && button->CanBeClicked() && !button->IsCovered()) return button.get();
  }
  return nullptr;
}

bool TutorialScripts::OnJumpCard(const rw::Button& card) const {
  if (!JumpCard) return false;
  for (const rw::Transform* t = &card.transform(); t != nullptr; t = t->parent()) {
    if (&t->gameObject() == JumpCard.get()) return true;
  }
  return false;
}

void TutorialScripts::Update() {
  rw::Button* card = CardOnScreen();
  // A card that came up this frame waits for the next: the press that showed it (a focused button's, a script's
  // tap) must not read it too.
  if (card != nullptr && card == shownCard_.get()) {
    if (skippable_ && SkipKeyDown()) {
      SkipTutorial();
    } else if (OnJumpCard(*card) && rw::Input::GetButtonDown("Jump")) {
      card->Click();
    } else if (ReadKeyDown(shownCardStopped_)) {
      card->Click();
    }
  }
  // Space or A that closed a card which stopped the game, by us or by the menu focus, is let go: held on, it would
  // make the ball jump the moment the game runs.
  if (shownCardStopped_ && ReadKeyDown(true)) rw::Input::ReleaseHeld();
  shownCard_ = CardOnScreen();
  shownCardStopped_ = shownCard_ && rw::Time::TimeScale() == 0;
}

void TutorialScripts::SkipTutorial() {
  isOneTime = false;
  isSecondTime = false;
  isThirdTime = false;
  for (const rw::Ref<rw::GameObject>* panel :
       {&Controls, &StartEngine, &Acceleration, &Brake, &HandBrake, &GearSwitching, &Gear, &PauseButton}) {
    Show(*panel, false);
  }
  RunGame();
  rw::Log::Info("{}: tutorial skipped", gameObject().Path());
}

void TutorialScripts::Show(const rw::Ref<rw::GameObject>& panel, bool shown) const {
  // An unset panel is logged and skipped, so the rest of the step still runs.
  if (!panel) {
    rw::Log::Warn("{}: TutorialScripts '{}' is not set", gameObject().Path(), rw::FieldName(*this, panel));
    return;
  }
  panel->SetActive(shown);
}

void TutorialScripts::RunGame() const {
  LevelHost* host = LevelHost::Current();
  if (host == nullptr) {
    rw::Log::Warn("{}: TutorialScripts found no GamePlay to set the game running", gameObject().Path());
    return;
  }
  host->TutorialCardRead();
}

void TutorialScripts::SteeringEnd() {
  if (!isOneTime) return;
  isOneTime = false;
  Show(Controls, false);
  RunGame();
  Show(StartEngine, true);
}

void TutorialScripts::AccelerationTutorial() {
  if (!isSecondTime) return;
  isSecondTime = false;
  Show(Acceleration, false);
  Show(Brake, true);
  Show(HandBrake, true);
}

void TutorialScripts::HandBrakeTutorial() {
  if (!isThirdTime) return;
  isThirdTime = false;
  Show(Brake, false);
  RunGame();
  // AccelerationTutorial also shows this panel; asking again makes the result hold without it.
  Show(HandBrake, true);
  Show(GearSwitching, true);
  Show(Gear, true);
  Show(PauseButton, true);
}

#include "gameplay/LevelHud.h"

#include <algorithm>
#include <cmath>
#include <initializer_list>
#include <string>

#include "gameplay/SceneWiring.h"
#include "platform/core/Input.h"
#include "platform/core/Time.h"
#include "platform/ui/Image.h"
#include "platform/ui/Joystick.h"

namespace {

constexpr float kFadePerSecond = 0.5f;
// The lives blink this many times a second while they flash.
constexpr float kLivesBlinksPerSecond = 5;

}  // namespace

void LevelHud::Show(const Object& object, bool shown) const { wiring::SetShown(owner_, object, shown); }

void LevelHud::Update(int lives) {
  ShowLives(lives);
  if (rw::Joystick::AnyDragged() && objects_.startMarker) objects_.startMarker->SetActive(false);
  FollowLastDevice();
  StepFade();
  StepDip();
  StepLivesFlash();
}

// The stick and JUMP are for fingers and the mouse: a player on keys or a pad sees the course without them, and a
// click or a touch brings them back. They are faded rather than made inactive, so the panels' own hiding stays as it
// is, the engine still counts the stick as on screen (the arrows and the d-pad steer instead of moving a menu focus),
// and a finger that lands where they are takes them at once. A stick still held stays in sight under its finger.
void LevelHud::FollowLastDevice() {
  if (!objects_.touchControls) return;
  if (!touchGroup_) {
    touchGroup_ = objects_.touchControls->GetComponent<rw::CanvasGroup>();
    if (!touchGroup_) touchGroup_ = objects_.touchControls->AddComponent<rw::CanvasGroup>();
  }
  const bool shown = rw::Input::LastDevice() == rw::InputDevice::Pointer || rw::Joystick::AnyDragged();
  touchGroup_->alpha = shown ? 1.0f : 0.0f;
}

void LevelHud::ShowLives(int lives) {
  if (objects_.livesText) objects_.livesText->text = std::to_string(lives);
}

void LevelHud::Show(std::initializer_list<const Object*> objects, bool shown) const {
  for (const Object* object : objects) Show(*object, shown);
}

void LevelHud::ShowPlayControls(bool shown) {
  const Objects& o = objects_;
  Show({&o.levelLabel, &o.clock, &o.clockPanel, &o.pauseButton, &o.resetButton, &o.lives, &o.playCamera}, shown);
  if (shown) return;
  // Extra lives are offered only while they can still count.
  Show(o.extraLivesOffer, false);
  rw::Input::ReleaseHeld();
}

void LevelHud::HideForCutScene() {
  const Objects& o = objects_;
  Show({&o.pauseButton, &o.levelLabel, &o.clockPanel, &o.clock, &o.lives, &o.playCamera, &o.extraLivesOffer}, false);
}

void LevelHud::ShowAfterContinue() {
  const Objects& o = objects_;
  // The reset button comes back with play too: without it a crate wedged after a continue could never be freed.
  Show({&o.pauseButton, &o.clockPanel, &o.clock, &o.lives, &o.levelLabel, &o.resetButton}, true);
}

void LevelHud::ShowClock(bool shown) {
  Show(objects_.clockPanel, shown);
  Show(objects_.clock, shown);
}

void LevelHud::ShowTouchControls(bool shown) { Show(objects_.touchControls, shown); }
void LevelHud::ShowExtraLivesOffer(bool shown) { Show(objects_.extraLivesOffer, shown); }
void LevelHud::ShowStartMarker(bool shown) { Show(objects_.startMarker, shown); }

void LevelHud::StartFadeIn() {
  if (!objects_.fade) {
    wiring::WarnUnset(owner_, objects_.fade);
    return;
  }
  if (auto* image = objects_.fade->GetComponent<rw::Image>()) image->SetEnabled(true);
  objects_.fade->alpha = 1;
  fading_ = true;
}

void LevelHud::StepFade() {
  if (!fading_ || !objects_.fade) return;
  objects_.fade->alpha -= kFadePerSecond * rw::Time::DeltaTime();
  if (objects_.fade->alpha > 0) return;
  if (auto* image = objects_.fade->GetComponent<rw::Image>()) image->SetEnabled(false);
  fading_ = false;
}

void LevelHud::MarkFall() {
  dipLeft_ = kDipSeconds;
  flashLeft_ = kLivesFlashSeconds;
  if (objects_.livesText && !livesColour_) livesColour_ = objects_.livesText->color;
}

// The dip shares the fade's black cover; the fade-in, while it lasts, is dark enough and wins.
void LevelHud::StepDip() {
  if (dipLeft_ <= 0 || !objects_.fade) return;
  dipLeft_ = std::max(0.0f, dipLeft_ - rw::Time::DeltaTime());
  if (fading_) return;
  auto* image = objects_.fade->GetComponent<rw::Image>();
  if (dipLeft_ <= 0) {
    objects_.fade->alpha = 0;
    if (image != nullptr) image->SetEnabled(false);
    return;
  }
  if (image != nullptr) image->SetEnabled(true);
  // Sharp to dark, then eased back: the fall reads as a blink, not a fade.
  const float k = dipLeft_ / kDipSeconds;
  objects_.fade->alpha = kDipDarkest * k * k;
}

void LevelHud::StepLivesFlash() {
  if (flashLeft_ <= 0) return;
  flashLeft_ = std::max(0.0f, flashLeft_ - rw::Time::DeltaTime());
  rw::Text* text = objects_.livesText.get();
  if (text == nullptr || !livesColour_) return;
  const bool lit = flashLeft_ > 0 && std::fmod(flashLeft_ * kLivesBlinksPerSecond, 1.0f) >= 0.5f;
  text->color = lit ? kLivesFlashColour : *livesColour_;
}

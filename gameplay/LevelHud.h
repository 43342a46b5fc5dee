// The heads-up display of a level: the label, the lives, the clock, the pause and reset buttons, the on-screen
// controls, the extra-lives offer, the start marker and the fade-in that uncovers the course.
#pragma once

#include <optional>

#include <initializer_list>

#include "platform/core/Component.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/Text.h"

class LevelHud {
 public:
  using Object = rw::Ref<rw::GameObject>;
  // The objects the content wired to the controller.
  struct Objects {
    const Object& levelLabel;
    const rw::Ref<rw::Text>& livesText;
    const Object& lives;
    const Object& resetButton;
    const Object& pauseButton;
    const Object& touchControls;
    const Object& playCamera;
    const Object& clockPanel;
    const Object& clock;
    const Object& extraLivesOffer;
    const Object& startMarker;
    const rw::Ref<rw::CanvasGroup>& fade;
  };

  LevelHud(const rw::Component& owner, Objects objects) : owner_(owner), objects_(objects) {}

  // Every frame: the lives shown, the start marker gone once the stick is dragged, the on-screen controls seen
  // by the device pressed last, the fade stepped.
  void Update(int lives);
  void ShowLives(int lives);

  // The controls of play (label, clock, pause, reset, lives, the play camera); hiding them also withdraws the
  // extra-lives offer, which no longer counts, and lets go of everything held.
  void ShowPlayControls(bool shown);
  // The controls as the finish's cut-scene hides them.
  void HideForCutScene();
  // The controls a continue brings back with play.
  void ShowAfterContinue();
  void ShowClock(bool shown);
  void ShowTouchControls(bool shown);
  void ShowExtraLivesOffer(bool shown);
  void ShowStartMarker(bool shown);

  // The course fades in from black; `fading` while it does.
  void StartFadeIn();
  bool fading() const { return fading_; }

  // A fall: the screen dips dark for a moment and the lives flash red, in game time (a pause holds them).
  static constexpr float kDipSeconds = 0.6f;
  static constexpr float kDipDarkest = 0.7f;
  static constexpr float kLivesFlashSeconds = 1.2f;
  static constexpr rw::Color kLivesFlashColour{1, 0.25f, 0.2f, 1};
  void MarkFall();
  bool dipping() const { return dipLeft_ > 0; }
  bool livesFlashing() const { return flashLeft_ > 0; }

 private:
  void Show(const Object& object, bool shown) const;
  void Show(std::initializer_list<const Object*> objects, bool shown) const;
  void StepFade();
  void FollowLastDevice();
  void StepDip();
  void StepLivesFlash();

  const rw::Component& owner_;
  Objects objects_;
  rw::Ref<rw::CanvasGroup> touchGroup_;
  bool fading_ = false;
  float dipLeft_ = 0;
  float flashLeft_ = 0;
  // The lives' own colour, put back when the flash is over.
  std::optional<rw::Color> livesColour_;
};

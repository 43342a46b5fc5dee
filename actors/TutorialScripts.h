// The first level's tutorial: three steps, each run once per load by the panels' buttons, that hide the panel
// just read, show the next ones and, for the first and the last, set the game running again. A card on screen
// also answers the keys a desktop player reaches for, the jump card a jump, and a player who has finished the level
// may skip the whole tutorial with one key.
#pragma once

#include <vector>

#include "platform/core/Component.h"

namespace rw {
class Button;
}

class TutorialScripts : public rw::Component {
 public:
  RW_FIELDS(TutorialScripts);
  // The panels, and the pause hint revealed at the end.
  RW_FIELD(rw::Ref<rw::GameObject>, Controls);
  RW_FIELD(rw::Ref<rw::GameObject>, StartEngine);
  RW_FIELD(rw::Ref<rw::GameObject>, Acceleration);
  RW_FIELD(rw::Ref<rw::GameObject>, Brake);
  RW_FIELD(rw::Ref<rw::GameObject>, HandBrake);
  RW_FIELD(rw::Ref<rw::GameObject>, GearSwitching);
  RW_FIELD(rw::Ref<rw::GameObject>, Gear);
  RW_FIELD(rw::Ref<rw::GameObject>, PauseButton);
  // The card a jump reads: any jump ends it as its button would.
  RW_FIELD(rw::Ref<rw::GameObject>, JumpCard);
  // Shown on the first card to a player who has finished the level: the key that skips the tutorial.
  RW_FIELD(rw::Ref<rw::GameObject>, SkipHint);
  // The first, second and third step have not run yet.
  RW_FIELD(bool, isOneTime, true);
  RW_FIELD(bool, isSecondTime, true);
  RW_FIELD(bool, isThirdTime, true);

  void SteeringEnd();
  void AccelerationTutorial();
  void HandBrakeTutorial();
  // Every card and hint gone, every step spent and the game running: where the last card leaves the level.
  void SkipTutorial();

  void Start() override;
  void Update() override;

 private:
  void Show(const rw::Ref<rw::GameObject>& panel, bool shown) const;
  void RunGame() const;
  // The button of the card the player sees, if one is on screen and not covered by a panel.
  rw::Button* CardOnScreen() const;
  bool OnJumpCard(const rw::Button& card) const;

  std::vector<rw::Ref<rw::Button>> buttons_;
  rw::Ref<rw::Button> shownCard_;  // the card on screen at the end of the last frame
  bool shownCardStopped_ = false;  // and whether it stopped the game
  bool skippable_ = false;
};

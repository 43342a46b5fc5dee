// The tutorial: each step hides and shows its panels once per load and only ever sets the game running; on the
// shipped scene the first level opens on the stick card with the game stopped, the cards' buttons lead through
// to the pause hint, and no other level has a tutorial. The cards answer the keys and the pad as well, the jump card
// a jump, and a player who has finished the level skips the whole tutorial with one key.
#include <gtest/gtest.h>

#include <functional>

#include "actors/ControlHint.h"
#include "actors/TutorialScripts.h"
#include "platform/core/Input.h"
#include "platform/ui/JumpButton.h"
#include "platform/ui/UiInput.h"
#include "services/Records.h"
#include "tests/PlayerDevices.h"
#include "tests/GamePlayWorld.h"
#include "tests/GameplaySceneLoad.h"
#include "platform/core/Time.h"
#include "platform/ui/Button.h"
#include "platform/ui/CanvasGroup.h"

namespace {

using Panel = rw::Ref<rw::GameObject> TutorialScripts::*;

// Runs the step methods against a bare TutorialScripts whose eight panels are plain empty objects,
// so what a step does can be read from activeSelf and the time scale without the shipped scene.
class TutorialStepsTest : public GamePlayWorld {
 protected:
  // The world is built and run for a frame before the tutorial is added. The panels are then made
  // under the holder and stored through the member pointers in kPanels, so a panel missing from
  // that table would stay unset here.
  void SetUp() override {
    Build();
    engine.RunFrame();
    rw::GameObject* holder = Make("Tutorial");
    tutorial = holder->AddComponent<TutorialScripts>();
    for (const auto& [field, name] : kPanels) tutorial->*field = Make(name, holder);
  }
  // The field must be set: the reference is dereferenced without a check, so a test that clears a
  // panel must not ask for it here afterwards.
  rw::GameObject& P(Panel field) { return *(tutorial->*field); }
  void ShowAll(bool shown) {
    for (const auto& entry : kPanels) P(entry.first).SetActive(shown);
  }

  // Pairs each panel field with the name given to its object. SetUp, ShowAll and the loops over
  // all panels work from this one table, so a new panel field has to be added here to be covered.
  static constexpr std::pair<Panel, const char*> kPanels[] = {
      {&TutorialScripts::Controls, "Controls"},       {&TutorialScripts::StartEngine, "StartEngine"},
      {&TutorialScripts::Acceleration, "Acceleration"}, {&TutorialScripts::Brake, "Brake"},
      {&TutorialScripts::HandBrake, "HandBrake"},     {&TutorialScripts::GearSwitching, "GearSwitching"},
      {&TutorialScripts::Gear, "Gear"},               {&TutorialScripts::PauseButton, "PauseButton"}};
  TutorialScripts* tutorial = nullptr;
};

// One row of the step table: the call, the guard that must turn from true to false, the panels
// that change, and whether the time scale ends at 1 or stays at the 0 set beforehand.
struct StepCase {
  const char* name;
  void (*step)(TutorialScripts&);
  bool TutorialScripts::*guard;
  std::vector<Panel> hides;
  std::vector<Panel> shows;
  bool runsTheGame;
};

// Runs each step twice on the same tutorial. The first call must make the listed changes and clear
// its guard; the second must do nothing, even though panels and time scale have been put back to
// values the step would change.
TEST_F(TutorialStepsTest, EachStepRunsOnceHidesAndShowsItsPanelsAndOnlyEverSetsTheGameRunning) {
  const StepCase cases[] = {
      {"SteeringEnd", [](TutorialScripts& t) { t.SteeringEnd(); }, &TutorialScripts::isOneTime, {&TutorialScripts::Controls},
       {&TutorialScripts::StartEngine}, true},
      {"AccelerationTutorial", [](TutorialScripts& t) { t.AccelerationTutorial(); }, &TutorialScripts::isSecondTime,
       {&TutorialScripts::Acceleration}, {&TutorialScripts::Brake, &TutorialScripts::HandBrake}, false},
      {"HandBrakeTutorial", [](TutorialScripts& t) { t.HandBrakeTutorial(); }, &TutorialScripts::isThirdTime,
       {&TutorialScripts::Brake},
       {&TutorialScripts::HandBrake, &TutorialScripts::GearSwitching, &TutorialScripts::Gear,
        &TutorialScripts::PauseButton},
       true},
  };
  for (const StepCase& c : cases) {
    SCOPED_TRACE(c.name);
    // The three steps have separate guards, so running SteeringEnd in the first round must leave
    // the guards of the later two true.
    EXPECT_TRUE(tutorial->*c.guard);
    // The shown panels start hidden and the hidden ones shown, so each change is seen.
    for (const auto& entry : kPanels) P(entry.first).SetActive(false);
    for (Panel p : c.hides) P(p).SetActive(true);
    // Stopped on purpose: a step that sets the game running shows as 1, while
    // AccelerationTutorial, which must leave the time scale alone, shows as 0.
    rw::Time::SetTimeScale(0);

    c.step(*tutorial);
    EXPECT_FALSE(tutorial->*c.guard);
    for (Panel p : c.hides) EXPECT_FALSE(P(p).activeSelf()) << P(p).name;
    for (Panel p : c.shows) EXPECT_TRUE(P(p).activeSelf()) << P(p).name;
    EXPECT_EQ(rw::Time::TimeScale(), c.runsTheGame ? 1.0f : 0.0f);

    // A second call, after the game was stopped and the panels changed again, changes nothing.
    rw::Time::SetTimeScale(0);
    // With all panels on and the time at 0, a step that ran again would be caught by the panel it
    // hides. Turning them all off would only catch the ones it shows.
    ShowAll(true);
    c.step(*tutorial);
    EXPECT_EQ(rw::Time::TimeScale(), 0.0f);
    for (const auto& entry : kPanels) EXPECT_TRUE(P(entry.first).activeSelf()) << entry.second;
  }
}

// The other half of the AccelerationTutorial row above: there the scale had to stay 0, here it has
// to stay 1, so together they show that the step does not write the scale at all.
TEST_F(TutorialStepsTest, AStepLeavesARunningGameRunningAndTheOthersUntouched) {
  rw::Time::SetTimeScale(1);
  ShowAll(true);
  tutorial->AccelerationTutorial();
  EXPECT_EQ(rw::Time::TimeScale(), 1.0f);
  // The five panels the step has no business with. Acceleration, Brake and HandBrake are left out
  // because the step hides or shows them.
  for (Panel p : {&TutorialScripts::Controls, &TutorialScripts::StartEngine, &TutorialScripts::GearSwitching,
                  &TutorialScripts::Gear, &TutorialScripts::PauseButton}) {
    EXPECT_TRUE(P(p).activeSelf()) << P(p).name;
  }
}

// Takes away both things SteeringEnd needs, the controller and the panel to show. Hiding Controls
// must still happen, and each lack must be logged with the tutorial's path.
TEST_F(TutorialStepsTest, WithoutAControllerOrAPanelTheStepSaysSoAndDoesTheRest) {
  rw::Destroy(gp->gameObject());
  // A frame runs between the destroy and the check that the instance is empty. If the controller
  // were still there, the step would set the time scale to 1 and the expectations below would test
  // nothing.
  engine.RunFrame();
  ASSERT_FALSE(GamePlay::Instance);
  tutorial->StartEngine = nullptr;
  rw::Time::SetTimeScale(0);
  tutorial->SteeringEnd();
  EXPECT_FALSE(P(&TutorialScripts::Controls).activeSelf());
  // Still 0 because the step sets the game running through the controller, which is gone; compare
  // the SteeringEnd row above, where the same call ends at 1.
  EXPECT_EQ(rw::Time::TimeScale(), 0.0f);
  EXPECT_TRUE(log.Contains("/Tutorial: TutorialScripts found no GamePlay"));
  EXPECT_TRUE(log.Contains("/Tutorial: TutorialScripts 'StartEngine' is not set"));
}

// ---- the shipped scene ----

class ShippedTutorialTest : public EngineTest {
 protected:
  // Takes a level index counted from 0, so Load(0) opens Level01. The index is saved before the
  // scene is loaded, so that the load finds it.
  void Load(int levelIndex) {
    rw::PlayerPrefs::SetInt(PrefKeys::kSaveLevelValue, levelIndex);
    LoadGameplayScene(engine, /*withTutorial=*/true);
  }
  rw::GameObject* Find(const std::string& path) { return rw::FindByPath(path); }
  // A failed ASSERT leaves only this helper, not the test that called it, so the test carries on
  // with the card unread and later expectations may fail as a result.
  void Click(const std::string& path) {
    rw::GameObject* o = Find(path);
    ASSERT_NE(o, nullptr) << path;
    ASSERT_TRUE(o->GetComponent<rw::Button>()->Click()) << path;
  }
  // Takes a path below the tutorial, so "Controls/Card/Skip" works as well as a panel's name. The
  // object must exist, since the result is used unchecked. It reads activeInHierarchy, so an
  // inactive parent counts as hidden but a faded group still counts as shown.
  bool Shown(const std::string& panel) { return Find(kTutorial + "/" + panel)->activeInHierarchy(); }

  const std::string kTutorial = "/Levels_Container/Level01/Tutorial";
  rw::ScopedServices services;
  rw::LogCapture log;
};

// Walks the whole tutorial by its buttons and follows the time scale: 1 during the fade-in, 0 on
// the stick card, 1 through the next two cards, 0 on the lives card, then 1 to the end.
TEST_F(ShippedTutorialTest, TheFirstLevelOpensOnTheStickCardOnceTheFadeInIsOverAndItsButtonsLeadToThePauseHint) {
  Load(0);
  engine.RunFrames(5);
  EXPECT_FALSE(Shown("Controls")) << "the fade-in first";
  RunGameSeconds(1.9);
  EXPECT_FALSE(Shown("Controls"));
  EXPECT_EQ(rw::Time::TimeScale(), 1.0f);
  // Brings the total to 2.1 seconds and a few frames, so the card must appear in the 0.2 seconds
  // after the check above. Other tests run 2.1 seconds in one go to reach the same card.
  RunGameSeconds(0.2);
  EXPECT_TRUE(Shown("Controls"));
  EXPECT_EQ(rw::Time::TimeScale(), 0.0f) << "the stick card stops the game";
  for (const char* hidden : {"StartEngine", "Acceleration", "Brake", "HandBrake", "GearSwitching", "Gear", "PauseButton"}) {
    EXPECT_FALSE(Shown(hidden)) << hidden;
  }
  // Game time itself must stand still: 30 more frames are run and the clock has to read exactly
  // the same.
  const double stoppedAt = rw::Time::Now();
  engine.RunFrames(30);
  EXPECT_EQ(rw::Time::Now(), stoppedAt) << "nothing moves while the card is read";

  Click(kTutorial + "/Controls/Card/GotIt");
  EXPECT_EQ(rw::Time::TimeScale(), 1.0f);
  EXPECT_FALSE(Shown("Controls"));
  EXPECT_TRUE(Shown("StartEngine"));
  engine.RunFrames(5);

  Click(kTutorial + "/StartEngine/Ok");
  EXPECT_FALSE(Shown("StartEngine"));
  EXPECT_TRUE(Shown("Acceleration"));
  EXPECT_EQ(rw::Time::TimeScale(), 1.0f);

  // This click ends with the game stopped although AccelerationTutorial alone leaves the time
  // scale as it was, so the stop comes from the scene and not from that step.
  Click(kTutorial + "/Acceleration/Next");
  EXPECT_TRUE(Shown("Brake"));
  EXPECT_TRUE(Shown("HandBrake"));
  EXPECT_EQ(rw::Time::TimeScale(), 0.0f) << "the lives card stops the game";

  Click(kTutorial + "/Brake/Card/Ok");
  EXPECT_EQ(rw::Time::TimeScale(), 1.0f);
  for (const char* shown : {"HandBrake", "GearSwitching", "Gear", "PauseButton"}) EXPECT_TRUE(Shown(shown)) << shown;
  EXPECT_FALSE(Shown("Brake"));

  Click(kTutorial + "/Gear/Done");
  for (const char* panel : {"Controls", "StartEngine", "Acceleration", "Brake", "HandBrake", "GearSwitching", "Gear",
                            "PauseButton"}) {
    EXPECT_FALSE(Shown(panel)) << panel;
  }
  EXPECT_EQ(rw::Time::TimeScale(), 1.0f);
  EXPECT_FALSE(log.Contains("GamePlayRelay")) << "the relay found the controller every time";
}

TEST_F(ShippedTutorialTest, TheHintsGoWhileTheHudsClockIsHiddenAndComeBackWithIt) {
  Load(0);
  RunGameSeconds(2.1);
  Click(kTutorial + "/Controls/Card/GotIt");
  rw::GameObject& hint = *Find(kTutorial + "/StartEngine");
  ASSERT_TRUE(hint.activeInHierarchy());
  // Hidden, shown, hidden: the middle round proves the hints come back, and the last that they can
  // be hidden again after that.
  for (const bool controls : {false, true, false}) {
    SCOPED_TRACE(controls);
    GamePlay::Instance->ControlsActive(controls);  // as a result panel, then a continue, then a panel again do
    engine.RunFrame();
    // The hiding is done by the group's alpha and interactability while the object stays active,
    // so the tutorial's progress, which is kept in active states, survives a result panel.
    EXPECT_EQ(rw::GroupAlpha(hint), controls ? 1.0f : 0.0f);
    EXPECT_EQ(rw::GroupInteractable(hint), controls);
    EXPECT_TRUE(hint.activeInHierarchy()) << "the tutorial's own state is untouched";
  }
}

TEST_F(ShippedTutorialTest, TheHintsNameTheKeysOrThePadsButtonsAsAPadComesAndGoes) {
  Load(0);
  RunGameSeconds(2.1);
  rw::Text* stick = Find(kTutorial + "/Controls/Card/Body")->GetComponent<rw::Text>();
  EXPECT_NE(stick->text.find("W A S D"), std::string::npos);
  // The game is stopped on the card here, so the new text must arrive through a frame that runs
  // with the time scale at 0.
  engine.input().SetGamepadConnected(true);
  engine.RunFrame();
  EXPECT_NE(stick->text.find("left stick"), std::string::npos) << "a pad plugged in while the card is read";
  Click(kTutorial + "/Controls/Card/GotIt");
  // The jump hint is shown now, and follows the pad as it comes and goes.
  engine.RunFrame();
  // Begins with the state already set above, then unplugs and plugs in again, so both directions
  // of the change are seen.
  for (const bool pad : {true, false, true}) {
    SCOPED_TRACE(pad);
    engine.input().SetGamepadConnected(pad);
    engine.RunFrame();
    std::string shown;
    for (rw::GameObject* root : engine.scene().roots()) {
      // Passing false skips inactive objects, so the joined text holds only hints of panels that
      // are up; the stick card, already read, adds nothing.
      for (const ControlHint* hint : root->GetComponentsInChildren<ControlHint>(false)) {
        shown += hint->gameObject().GetComponent<rw::Text>()->text + "|";
      }
    }
    // Each line checks presence and absence at once: with a pad, "press A" must be found and
    // "press Space" must not, and the reverse without one.
    EXPECT_EQ(shown.find("press A") != std::string::npos, pad) << shown;
    EXPECT_EQ(shown.find("press Space") != std::string::npos, !pad) << shown;
  }
}

TEST_F(ShippedTutorialTest, EveryLoadOfTheFirstLevelShowsItOnceAndNoOtherLevelHasOne) {
  Load(0);
  RunGameSeconds(2.1);
  Click(kTutorial + "/Controls/Card/GotIt");
  auto* steps = Find(kTutorial)->GetComponent<TutorialScripts>();
  EXPECT_FALSE(steps->isOneTime);

  rw::Time::SetTimeScale(1);
  engine.RequestLoad("Ball Balancing");
  engine.RunFrames(3);
  RunGameSeconds(2.1);
  // Looked up again because the reload builds the tutorial anew; the pointer taken before it
  // belongs to the old scene.
  steps = Find(kTutorial)->GetComponent<TutorialScripts>();
  EXPECT_TRUE(steps->isOneTime) << "a reload brings the guards back";
  EXPECT_TRUE(Shown("Controls"));
  EXPECT_EQ(rw::Time::TimeScale(), 0.0f);

  // The reloaded first level has just stopped the game on its card, so the scale is put back to 1
  // before the next load.
  rw::Time::SetTimeScale(1);
  rw::PlayerPrefs::SetInt(PrefKeys::kSaveLevelValue, 1);
  engine.RequestLoad("Ball Balancing");
  engine.RunFrames(3);
  EXPECT_EQ(rw::Time::TimeScale(), 1.0f) << "the second level starts running";
  int tutorials = 0;
  // Levels whose building is put off are built first and inactive objects are counted too, so a
  // tutorial in a level not being played would be found. The one expected belongs to the first
  // level, which is inactive now.
  engine.scene().BuildAllDeferred();
  for (rw::GameObject* root : engine.scene().roots()) {
    tutorials += static_cast<int>(root->GetComponentsInChildren<TutorialScripts>(true).size());
  }
  EXPECT_EQ(tutorials, 1) << "only the first level carries one";
  EXPECT_FALSE(Find(kTutorial)->activeInHierarchy());
}

// ---- the keys and the pad ----

class TutorialKeysTest : public ShippedTutorialTest {
 protected:
  // The first level up to its first card, the game stopped on it.
  void OnTheFirstCard() {
    rw::Time::SetTimeScale(1);  // as every way into a level leaves it
    Load(0);
    RunGameSeconds(2.1);
    ASSERT_TRUE(Shown("Controls"));
    ASSERT_EQ(rw::Time::TimeScale(), 0.0f);
    // One frame with the card up and the game stopped, before the test sends its first press.
    engine.RunFrame();
  }
  // On to the jump card, read by its button.
  void OnTheJumpCard() {
    OnTheFirstCard();
    Click(kTutorial + "/Controls/Card/GotIt");
    engine.RunFrames(3);
    ASSERT_TRUE(Shown("StartEngine"));
  }
  PlayerDevices player{engine};
};

struct Press {
  const char* what;
  SDL_Event down;
  SDL_Event up;
};

// A press that reads a card must be used up by it. Neither the next card nor the jump may see the
// same press, even while the key stays down and the game is running again.
TEST_F(TutorialKeysTest, EnterSpaceOrThePadsAReadTheCardThatStopsTheGameOneCardAPressWithoutAJump) {
  const Press presses[] = {
      {"Enter", PlayerDevices::Key(SDL_KEYDOWN, SDL_SCANCODE_RETURN), PlayerDevices::Key(SDL_KEYUP, SDL_SCANCODE_RETURN)},
      {"Space", PlayerDevices::Key(SDL_KEYDOWN, SDL_SCANCODE_SPACE), PlayerDevices::Key(SDL_KEYUP, SDL_SCANCODE_SPACE)},
      {"the pad's A", PlayerDevices::Pad(SDL_CONTROLLERBUTTONDOWN, SDL_CONTROLLER_BUTTON_A),
       PlayerDevices::Pad(SDL_CONTROLLERBUTTONUP, SDL_CONTROLLER_BUTTON_A)},
  };
  for (const Press& p : presses) {
    SCOPED_TRACE(p.what);
    OnTheFirstCard();
    player.Send({p.down});
    EXPECT_FALSE(Shown("Controls"));
    EXPECT_TRUE(Shown("StartEngine"));
    EXPECT_EQ(rw::Time::TimeScale(), 1.0f);
    // Held on for a while: the next card stays, and the ball does not jump the moment the game runs.
    for (int frame = 0; frame < 10; ++frame) {
      // An empty send adds no event, so the key counts as still held. Jump must read as not held
      // for all ten frames, not just the first.
      player.Send({});
      EXPECT_FALSE(rw::Input::GetButton("Jump")) << frame;
    }
    EXPECT_TRUE(Shown("StartEngine")) << "one card a press";
    // Released before the next round, which loads the level afresh and must not start with a key
    // down.
    player.Send({p.up});
  }
  // With the menu focus on the card's button, its press is the one that reads it: the next card waits.
  for (const Press& p : {presses[0], presses[2]}) {
    SCOPED_TRACE(std::string(p.what) + " on the focused button");
    OnTheFirstCard();
    // Two listeners could now answer one press, the focused button and the tutorial's own key. If
    // both did, StartEngine would be read as well and the check below would fail.
    engine.Find<rw::UiInput>()->SetFocus(Find(kTutorial + "/Controls/Card/GotIt")->GetComponent<rw::Button>());
    player.Tap(p.down, p.up);
    EXPECT_TRUE(Shown("StartEngine"));
    EXPECT_FALSE(rw::Input::GetButton("Jump"));
  }
}

// The jump card is the one card a jump closes. The on-screen button is included, so the card must
// react to the jump itself and not to a particular key.
TEST_F(TutorialKeysTest, AnyJumpEndsTheJumpCardAndInPlayOnlyEnterReadsACard) {
  struct Jump {
    const char* what;
    void (*jump)(PlayerDevices&, rw::GameObject& jumpButton);
  };
  const Jump jumps[] = {
      {"Space", [](PlayerDevices& p, rw::GameObject&) { p.TapKey(SDL_SCANCODE_SPACE); }},
      {"the pad's A", [](PlayerDevices& p, rw::GameObject&) { p.TapPad(SDL_CONTROLLER_BUTTON_A); }},
      {"the on-screen JUMP", [](PlayerDevices& p, rw::GameObject& b) { p.TouchAt(PlayerDevices::CentreOf(b)); }},
  };
  for (const Jump& j : jumps) {
    SCOPED_TRACE(j.what);
    OnTheJumpCard();
    rw::GameObject& jumpButton = Find("/RccCanvas")->GetComponentInChildren<rw::JumpButton>()->gameObject();
    j.jump(player, jumpButton);
    EXPECT_FALSE(Shown("StartEngine"));
    EXPECT_TRUE(Shown("Acceleration"));
    EXPECT_EQ(rw::Time::TimeScale(), 1.0f);
  }
  // The clock's card comes up while the ball rolls: a jump there is a jump, and Enter reads it.
  engine.RunFrames(3);
  // Goes on from the last round, with Acceleration up and the game running. Neither jump may close
  // it, since a player jumping in play would otherwise dismiss a card unread.
  player.TapKey(SDL_SCANCODE_SPACE);
  player.TapPad(SDL_CONTROLLER_BUTTON_A);
  EXPECT_TRUE(Shown("Acceleration"));
  EXPECT_EQ(rw::Time::TimeScale(), 1.0f);
  player.TapKey(SDL_SCANCODE_RETURN);
  EXPECT_FALSE(Shown("Acceleration"));
  EXPECT_TRUE(Shown("Brake"));
  EXPECT_EQ(rw::Time::TimeScale(), 0.0f) << "the lives card stops the game";
}

// Covers both keys with and without a finished level. Without one, the press must change nothing;
// with one, all panels go, the game runs and all three guards are cleared.
TEST_F(TutorialKeysTest, TheSkipKeyWorksOnlyForAPlayerWhoHasFinishedTheLevelAndLeavesItAsTheLastCardWould) {
  struct Case {
    const char* what;
    bool finished;
    SDL_Event down;
    SDL_Event up;
  };
  const SDL_Event tab = PlayerDevices::Key(SDL_KEYDOWN, SDL_SCANCODE_TAB);
  const SDL_Event tabUp = PlayerDevices::Key(SDL_KEYUP, SDL_SCANCODE_TAB);
  const SDL_Event padY = PlayerDevices::Pad(SDL_CONTROLLERBUTTONDOWN, SDL_CONTROLLER_BUTTON_Y);
  const SDL_Event padYUp = PlayerDevices::Pad(SDL_CONTROLLERBUTTONUP, SDL_CONTROLLER_BUTTON_Y);
  const Case cases[] = {
      {"Tab, level not finished", false, tab, tabUp},
      {"the pad's Y, level not finished", false, padY, padYUp},
      {"Tab, level finished", true, tab, tabUp},
      {"the pad's Y, level finished", true, padY, padYUp},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // The record stays for the later rounds, so the unfinished cases must come first in the table.
    // Records counts the first level as 1, while Load counts it as 0.
    if (c.finished) Records::Submit(1, 61.5, 0);
    OnTheFirstCard();
    EXPECT_EQ(Shown("Controls/Card/Skip"), c.finished) << "the first card names the key only when it works";
    player.Tap(c.down, c.up);
    auto* steps = Find(kTutorial)->GetComponent<TutorialScripts>();
    if (!c.finished) {
      EXPECT_TRUE(Shown("Controls"));
      EXPECT_EQ(rw::Time::TimeScale(), 0.0f);
      EXPECT_TRUE(steps->isOneTime);
      continue;
    }
    EXPECT_EQ(rw::Time::TimeScale(), 1.0f);
    for (const char* panel : {"Controls", "StartEngine", "Acceleration", "Brake", "HandBrake", "GearSwitching", "Gear",
                              "PauseButton"}) {
      EXPECT_FALSE(Shown(panel)) << panel;
    }
    // Hiding the panels would not be enough: a guard left true would let its step show panels
    // again later.
    EXPECT_FALSE(steps->isOneTime || steps->isSecondTime || steps->isThirdTime) << "no step can run any more";
    const double before = rw::Time::Now();
    RunGameSeconds(3);
    // Runs 3 seconds, past the 2.1 at which the first card comes up after a load. The 0.1 of slack
    // allows for frame rounding.
    EXPECT_GT(rw::Time::Now(), before + 2.9) << "nothing stops the game again";
  }
}

TEST_F(ShippedTutorialTest, TheSkipLineNamesTheKeyOrThePadsButton) {
  Records::Submit(1, 61.5, 0);
  Load(0);
  RunGameSeconds(2.1);
  // Held as a reference so that the same label is read again after the pad is connected; its text
  // must change in place within one frame.
  const rw::Text& line = *Find(kTutorial + "/Controls/Card/Skip/Label")->GetComponent<rw::Text>();
  EXPECT_EQ(line.text, "Tab: skip the tutorial");
  engine.input().SetGamepadConnected(true);
  engine.RunFrame();
  EXPECT_EQ(line.text, "Y: skip the tutorial");
}

}  // namespace

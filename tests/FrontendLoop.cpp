// The loop through the scenes: a setting changed in one scene holds in the others and after a restart of the game;
// the coins show in every menu scene; a background placed in the gameplay scene shows the chosen ball; and a new
// player's whole way from an empty data directory to level 1, scripted, with what it stores and reports.
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "frontend/BGChanger.h"
#include "frontend/EconomySystem.h"
#include "frontend/MainMenuGame.h"
#include "frontend/PurchasingSelection.h"
#include "gameplay/GamePlay.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"
#include "tests/FrontendFixture.h"
#include "tests/ScriptedRun.h"
#include "tests/ServicesTestUtil.h"

namespace {

using FrontendLoopTest = FrontendSceneTest;

TEST_F(FrontendLoopTest, SettingsSwitchedInTheMenuHoldInTheBallSelectionAndTheLevel) {
  Consented();
  Load(kMenu);
  ASSERT_TRUE(Find("/Canvas/LobbyPanel/SettingsButton").GetComponent<rw::Button>()->Click());
  ASSERT_TRUE(Tap("SoundOff"));
  ASSERT_TRUE(Tap("MusicOff"));
  ASSERT_TRUE(Tap("VibrationOn"));  // off
  const size_t buzzes = Vibrations().size();

  Load(kSelection);
  PurchasingSelection& s = *PurchasingSelection::Instance;
  EXPECT_TRUE(s.TapSound->mute);
  EXPECT_FALSE(s.LobbySound->isPlaying());
  EXPECT_EQ(Vibrations().size(), buzzes);
  engine.RunFrame();
  EXPECT_TRUE(CanTap("SoundOn")) << "its toggles show the menu's settings";
  EXPECT_TRUE(CanTap("MusicOn"));
  EXPECT_TRUE(CanTap("VibrationOff"));

  ASSERT_TRUE(Tap("SoundOn"));  // switched back on here: the level hears it
  Load(kGameplay);
  ASSERT_TRUE(GamePlay::Instance);
  EXPECT_FALSE(GamePlay::Instance->BallFallingDown->mute);
  EXPECT_TRUE(GamePlay::Instance->musicSource->mute) << "music off";
  Load(kMenu);
  EXPECT_TRUE(MainMenuGame::Instance->TapSound->isPlaying());
  EXPECT_FALSE(MainMenuGame::Instance->LobbySound->isPlaying());
}

TEST_F(FrontendLoopTest, ARunStartingInAnySceneStartsTheAdvertisingServiceOnceConsentIsStored) {
  struct Case {
    const char* scene;
    bool consented;
  };
  const Case cases[] = {{kMenu, true}, {kSelection, true}, {kGameplay, true}, {kGameplay, false}, {kSelection, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.scene) + (c.consented ? " with consent" : " without consent"));
    // Each case is a fresh run: saves and a service of its own, never initialised yet.
    rw::ScopedServices run;
    log.Clear();
    if (c.consented) Consented();
    Load(c.scene);
    EXPECT_EQ(rw::Ads::IsInitialized(), c.consented);
    // Once per run, however often a scene starts.
    Load(c.scene);
    Load(kGameplay);
    EXPECT_EQ(log.Count("ads: initialised (simulated, outcome fill)"), c.consented ? 1 : 0);
  }
}

TEST_F(FrontendLoopTest, CoinsShowInEveryMenuScene) {
  Consented();
  rw::Ads::Initialize();
  // Stored before the scenes load, so both the number and its text must come from the saved value.
  SetPref(PrefKeys::kCoins, 1234);
  for (const char* scene : {kMenu, kSelection}) {
    SCOPED_TRACE(scene);
    Load(scene);
    engine.RunFrame();
    ASSERT_TRUE(EconomySystem::Instance);
    EXPECT_EQ(EconomySystem::Instance->Coins, 1234);
    EXPECT_EQ(EconomySystem::Instance->CoinsText->text, "1234");
  }
}

TEST_F(FrontendLoopTest, BackgroundPlacedInTheGameplaySceneShowsTheChosenBall) {
  for (int ball = 0; ball < 4; ++ball) {
    SCOPED_TRACE(ball);
    // The saved value counts from 0 and the pictures from 1: 0 goes with Ball1Image and 3 with
    // Ball4Image.
    SetPref(PrefKeys::kSaveBikeValue, ball);
    Load(kGameplay);
    rw::GameObject* background = engine.scene().CreateObject("Background", &Find("/PanelsCanvas").transform());
    background->AddComponent<rw::RectTransform>();
    auto* image = background->AddComponent<rw::Image>();
    // Added last, so the image it changes is already on the object.
    background->AddComponent<BGChanger>();
    engine.RunFrame();
    const rw::Ref<rw::GameObject>* pictures[] = {&GamePlay::Instance->Ball1Image, &GamePlay::Instance->Ball2Image,
                                                 &GamePlay::Instance->Ball3Image, &GamePlay::Instance->Ball4Image};
    // The array holds pointers to references: the first step reaches the reference, the arrow the
    // object behind it.
    const rw::Image& chosen = *(*pictures[ball])->GetComponent<rw::Image>();
    EXPECT_EQ(image->color, chosen.color);
    EXPECT_EQ(image->sprite, chosen.sprite);
  }
}

// ---- the game binary ----

using FrontendRunTest = ScriptedRunTest;

TEST_F(FrontendRunTest, NewPlayerGoesFromConsentThroughTheBallSelectionAndTheLevelSelectToLevelOne) {
  Run(Shipped("first_run_to_level1.txt"));
  EXPECT_EQ(state["scene"], "Ball Balancing");
  const rw::Json& prefs = state["prefs"];
  EXPECT_EQ(prefs["ConsentSet"], 1);
  EXPECT_EQ(prefs["PrivacyPolicy"], 1);
  // For these three settings 0 means on; the next test shows that switching them off stores 1.
  EXPECT_EQ(prefs["Sound"], 0);
  EXPECT_EQ(prefs["Music"], 0);
  EXPECT_EQ(prefs["Vibrate"], 0);
  // Saved as an index from 0, so this is the third ball. The level's currentCarIndex is 2 as well,
  // while the analytics event reports it as "3".
  EXPECT_EQ(prefs["SaveBikeValue"], 2);
  EXPECT_EQ(prefs["BallSelected"], 0) << "the menu cleared it as it opened the level select";
  EXPECT_EQ(prefs["SaveLevelValue"], 0);
  EXPECT_EQ(state["gameplay"]["currentLevelIndex"], 0);
  EXPECT_EQ(state["gameplay"]["currentCarIndex"], 2);

  // In order, up to the level's start; what the level reports after it is the level's.
  const std::vector<std::pair<std::string, rw::Json>> expected = {
      {"MainMenu", {{"PlayButtonClicked", "None"}}},
      {"LevelsSelection", {{"MainMenuToGamePlay", "None"}}},
      {"BallSelection", {{"BallSelectedForGameplay", "3"}}},
      {"LevelsSelection", {{"MainMenuToGamePlay", "None"}}},
      {"GamePlay", {{"CurrentLevel", "1"}}},
  };
  const rw::Json& events = state["analytics"];
  // More events than these are allowed, but fewer must stop the test here, since the loop below
  // reads one entry for each expected one.
  ASSERT_GE(events.size(), expected.size()) << events.dump(1);
  for (size_t i = 0; i < expected.size(); ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(events[i]["event"], expected[i].first);
    EXPECT_EQ(events[i]["data"], expected[i].second);
  }
}

TEST_F(FrontendRunTest, SettingsSwitchedBeforeAQuitHoldAfterTheGameStartsAgain) {
  Run(Script("switch.txt",
             "wait 2.2\npress OnAccept\npress SetActive true\npress SoundOff\npress MusicOff\npress VibrationOn\n"
             // The first Escape closes the settings, the second opens the exit pop-up over the lobby.
             "key Escape down\nframes 2\nkey Escape up\nframes 2\n"
             "key Escape down\nframes 2\nkey Escape up\npress Quit\nwait 0.2\n"));
  EXPECT_EQ(state["analytics"].back()["data"], (rw::Json{{"GameQuitFromMainMenu", "None"}}));

  const std::string second = Run(Script("again.txt", "wait 0.5\n"));
  EXPECT_EQ(state["prefs"]["Sound"], 1);
  EXPECT_EQ(state["prefs"]["Music"], 1);
  EXPECT_EQ(state["prefs"]["Vibrate"], 1);
  EXPECT_EQ(state["audio"]["playing"], rw::Json::array()) << "no menu music, no opening tap";
  EXPECT_EQ(second.find("vibrate"), std::string::npos) << "no opening buzz";
  EXPECT_NE(second.find("Sound Off Func Called"), std::string::npos);
  EXPECT_EQ(state["texts"]["/Canvas/LobbyPanel/Title"], "ROLLWAY") << "straight to the lobby";
}

}  // namespace

// The shipped gameplay scene, loaded and played in a test: prefs set before the load, buttons tapped as a player
// would, the countdown and checkpoint reached through their instances, frames run in game or real time, and the
// analytics, device, ads and log doubles at hand.
#pragma once

#include <algorithm>
#include <map>
#include <string>

#include "EngineFixture.h"
#include "GameplaySceneLoad.h"
#include "actors/TimerGame.h"
#include "gameplay/GamePlay.h"
#include "platform/core/Log.h"
#include "platform/core/Time.h"
#include "platform/services/ActiveServices.h"
#include "platform/services/InGameRatingPrompt.h"
#include "platform/services/PlayerPrefs.h"
#include "platform/services/RecordingAnalytics.h"
#include "platform/services/RecordingDevice.h"
#include "platform/ui/Button.h"
#include "platform/ui/Text.h"
#include "platform/ui/UiQuery.h"
#include "services/PrefKeys.h"

class GamePlaySceneRun : public EngineTest {
 protected:
  static constexpr const char* kScene = "Ball Balancing";
  static constexpr double kFrame = 1.0 / 60.0;

  // Loads the scene to play `level` (zero-based) and runs its first frame.
  GamePlay& Load(int level = 0) {
    rw::PlayerPrefs::SetInt(PrefKeys::kSaveLevelValue, level);
    return LoadAsStored();
  }
  // Loads the scene with the prefs as they stand.
  GamePlay& LoadAsStored() {
    LoadGameplayScene(engine);
    engine.RunFrame();
    EXPECT_TRUE(GamePlay::Instance);
    return *GamePlay::Instance;
  }
  GamePlay& game() { return *GamePlay::Instance; }

  // The level's countdown; one is added when the level carries none yet.
  TimerGame& Countdown() {
    if (!TimerGame::Instance) {
      Make("TestCountdown")->AddComponent<TimerGame>();
      engine.RunFrame();
    }
    return *TimerGame::Instance;
  }
  // The level failed as the countdown fails it: its flag set, then the failure call.
  void TimeRunsOut() {
    Countdown().LevelFailedCheck = true;
    game().LevelFailedAction();
  }

  // Taps the first clickable, uncovered button calling `op`, as a script's press does; false when none can be.
  bool Press(const std::string& op) {
    rw::Button* button = rw::FindButtonFor(engine.scene(), op, nullptr);
    return button != nullptr && button->Click();
  }
  rw::Button& ButtonOf(const rw::Ref<rw::GameObject>& holder) { return *holder->GetComponent<rw::Button>(); }
  bool Shown(const rw::Ref<rw::GameObject>& object) const { return object && object->activeInHierarchy(); }

  void RunRealSeconds(double seconds) { engine.RunSeconds(seconds); }

  // Completes the level as the finish does and waits for its panel (5 s of game time).
  void Complete() {
    game().LevelComplete_CutScene();
    RunGameSeconds(5.05);
    ASSERT_TRUE(Shown(game().LevelComplete));
  }
  // Waits out the 2 s from a failure to its panel.
  void AwaitFailurePanel() {
    RunGameSeconds(2.05);
    ASSERT_TRUE(Shown(game().GameOver));
  }

  // The ads answer with `outcome`; a video plays for its length in real time before its callback.
  void AdsWill(rw::AdOutcome outcome) {
    rw::ActiveServices().ads->Initialize();
    rw::ActiveServices().ads->SetOutcome(outcome);
  }
  static constexpr double kVideoSeconds = 3.2;

  void SetOnline(bool online) { rw::ActiveServices().device->SetInternetReachable(online); }
  static int Pref(const char* key) { return rw::PlayerPrefs::GetInt(key); }
  static void SetPref(const char* key, int value) { rw::PlayerPrefs::SetInt(key, value); }

  rw::RecordingAnalytics& analytics() { return dynamic_cast<rw::RecordingAnalytics&>(*services.set().analytics); }
  rw::RecordingDevice& device() { return dynamic_cast<rw::RecordingDevice&>(*services.set().device); }
  rw::InGameRatingPrompt& rating() { return dynamic_cast<rw::InGameRatingPrompt&>(*services.set().rating); }
  // The values sent under one event key, in order ("None" for the forms without a parameter).
  std::vector<std::string> Reported(const std::string& event) {
    std::vector<std::string> values;
    for (const rw::AnalyticsEvent& e : analytics().Sent()) {
      if (auto it = e.data.find(event); it != e.data.end()) values.push_back(it->second);
    }
    return values;
  }

  rw::ScopedServices services;
  rw::LogCapture log;
};

// The level's outcome on the shipped gameplay scene: completion after 5 s with 100 coins counted up, failure after
// 2 s with its reason, the settings' say on jingles and vibration, the coin text, the final level's panel, and one
// outcome per attempt.
#include <algorithm>
#include <string>
#include <vector>

#include "GamePlaySceneRun.h"
#include "GamePlayWorld.h"
#include "frontend/EconomySystem.h"
#include "gameplay/CoinFlight.h"
#include "platform/audio/AudioListener.h"

namespace {

// Adds nothing to the scene fixture; the name groups the tests that play an attempt to its end.
class GamePlayOutcomeTest : public GamePlaySceneRun {};

TEST_F(GamePlayOutcomeTest, CompletionTakesFiveSecondsAndCountsTheHundredCoinsUpOneValueAFrame) {
  SetPref(PrefKeys::kCoins, 250);
  GamePlay& gp = Load(2);
  engine.RunFrames(5);
  rating().CountCustomEvent();
  rating().CountCustomEvent();  // the completion's own count is the third, which lets the prompt show

  gp.LevelComplete_CutScene();
  EXPECT_TRUE(Shown(gp.LevelCompleteCutScene));
  for (const auto* control : {&gp.PauseButton, &gp.LevelNumber, &gp.TimerUI, &gp.Timer, &gp.LivesGameObject,
                              &gp.StandardCamera}) {
    EXPECT_FALSE(Shown(*control)) << (*control)->Path();
  }
  // 3 s of cut-scene and 2 s of delay make 5 s, so at 4.95 s neither the panel nor the payment may
  // have happened.
  RunGameSeconds(4.95);
  EXPECT_FALSE(Shown(gp.LevelComplete)) << "3 s of cut-scene and 2 s of delay";
  EXPECT_EQ(Pref(PrefKeys::kCoins), 250);

  // Frame by frame from here: the panel, then the count one value a frame, 0.1 s of real time in.
  std::vector<std::string> labels;
  int panelFrame = -1;
  // Ninety frames leave room for everything: a few until the panel, about six for the 0.1 s wait
  // and 51 for the count itself.
  for (int frame = 0; frame < 90; ++frame) {
    engine.RunFrame();
    if (panelFrame < 0 && Shown(gp.LevelComplete)) panelFrame = frame;
    // Recorded once a frame from the panel's first frame, repeats included, because the later
    // check needs the exact frame of each value.
    if (panelFrame >= 0) labels.push_back(gp.LevelCompleteCoinsText->text);
  }
  ASSERT_GE(panelFrame, 0);
  EXPECT_LE(panelFrame, 4);
  // Game time is stopped while the label keeps changing, so the count has to run on real time.
  EXPECT_EQ(rw::Time::TimeScale(), 0.0f);
  EXPECT_FALSE(Shown(gp.LevelCompleteCutScene));
  EXPECT_TRUE(Shown(gp.UiCamera));
  // The whole reward is stored: 250 + 100 = 350.
  EXPECT_EQ(Pref(PrefKeys::kCoins), 350);
  EXPECT_EQ(Reported("LevelCompleted"), std::vector<std::string>{"3"});
  EXPECT_TRUE(Reported("LevelFailed").empty());
  EXPECT_EQ(device().Vibrations(), std::vector<int>{300});
  EXPECT_EQ(rating().CountedEvents(), 3);
  EXPECT_TRUE(rating().IsShowing()) << "the completion asks the prompt to show";
  EXPECT_TRUE(rw::AudioListener::pause());
  EXPECT_TRUE(gp.musicSource->mute);
  EXPECT_TRUE(gp.LevelCompleteSound->isPlaying());
  // The listener is paused at this point, and the jingle is heard only because its source is
  // exempt from that.
  EXPECT_TRUE(gp.LevelCompleteSound->ignoreListenerPause);

  // The count: the label as it was before, then +00, +02 ... +98 on 50 consecutive frames, +100 on the next.
  std::vector<std::string> counted;
  for (const std::string& label : labels) {
    // Drops what the label showed before the count, then joins repeats, leaving the sequence of
    // distinct values.
    if (counted.empty() ? label.starts_with("+00") : label != counted.back()) counted.push_back(label);
  }
  std::vector<std::string> expected;
  // Counting to 100 goes in steps of 2, which gives 50 values from +00 to +98, padded to two
  // digits. The full amount is then written on its own.
  for (int i = 0; i < 100; i += 2) expected.push_back(std::string("+") + (i < 10 ? "0" : "") + std::to_string(i));
  expected.push_back("+100");
  EXPECT_EQ(counted, expected);
  const auto first = std::find(labels.begin(), labels.end(), "+00");
  ASSERT_NE(first, labels.end());
  // The joined list above would hide a value shown for two frames. Finding +98 exactly 49 frames
  // after +00 and +100 one frame later rules that out.
  EXPECT_EQ(*(first + 49), "+98");
  EXPECT_EQ(*(first + 50), "+100");
  EXPECT_EQ(labels.back(), "+100");
  EXPECT_FALSE(gp.coinTickSound->isPlaying());
  EXPECT_TRUE(gp.coinCountEndSound->isPlaying());
}

// countdown picks the cause of the failure, and with it which of the two reason texts the panel
// must show.
struct ReasonCase {
  const char* name;
  bool countdown;
};

class GamePlayFailureTest : public GamePlaySceneRun, public ::testing::WithParamInterface<ReasonCase> {};

TEST_P(GamePlayFailureTest, ShowsItsPanelTwoSecondsLaterWithItsReason) {
  GamePlay& gp = Load(4);
  engine.RunFrames(5);
  Countdown();
  if (GetParam().countdown) {
    TimeRunsOut();
  } else {
    // Without lives the failure is called directly, whereas the other case goes through the
    // countdown; both must end in the same panel after the same delay.
    gp.rules().SetLives(0);
    gp.LevelFailedAction();
  }
  EXPECT_FALSE(Shown(gp.touchControls));
  EXPECT_TRUE(log.Contains("Level Failed Called By Function"));
  // 1.95 s is just before the 2 s delay ends, and the further 0.1 s takes it to 2.05 s.
  RunGameSeconds(1.95);
  EXPECT_FALSE(Shown(gp.GameOver));
  RunGameSeconds(0.1);
  EXPECT_TRUE(Shown(gp.GameOver));
  // The two checks are opposites, so exactly one reason is shown in either case.
  EXPECT_EQ(Shown(gp.TimerOverText), GetParam().countdown);
  EXPECT_EQ(Shown(gp.LevelFailedText), !GetParam().countdown);
  EXPECT_TRUE(log.Contains("Level Failed Called From Gameplay Script"));
  EXPECT_EQ(rw::Time::TimeScale(), 0.0f);
  EXPECT_FALSE(Shown(gp.TimerUI));
  EXPECT_EQ(Reported("LevelFailed"), std::vector<std::string>{"5"});
  EXPECT_EQ(device().Vibrations(), std::vector<int>{300});
  EXPECT_TRUE(gp.GameOverFailed->isPlaying());
  EXPECT_TRUE(gp.musicSource->mute);
  EXPECT_TRUE(gp.countdownWarningSound->mute);
  EXPECT_EQ(Pref(PrefKeys::kCoins), 0) << "a failure pays nothing";
}

INSTANTIATE_TEST_SUITE_P(Reasons, GamePlayFailureTest,
                         ::testing::Values(ReasonCase{"LivesUsedUp", false}, ReasonCase{"TimeRanOut", true}),
                         [](const auto& info) { return std::string(info.param.name); });

// As stored, 0 means on and 1 means off for both settings.
struct SettingsCase {
  const char* name;
  int sound;
  int vibrate;
};

class GamePlayResultSettingsTest : public GamePlaySceneRun, public ::testing::WithParamInterface<SettingsCase> {};

TEST_P(GamePlayResultSettingsTest, SoundDecidesTheJinglesAndCountSoundsAndVibrateTheBuzz) {
  const SettingsCase& c = GetParam();
  SetPref(PrefKeys::kSound, c.sound);
  SetPref(PrefKeys::kVibrate, c.vibrate);
  GamePlay& gp = Load();
  engine.RunFrames(3);
  Complete();
  const bool soundOn = c.sound == 0;
  EXPECT_EQ(gp.LevelCompleteSound->isPlaying(), soundOn);
  // The exemption from the listener's pause is granted only with sound on. Given regardless, it
  // would let the jingle through a pause that stands for the sound setting.
  EXPECT_EQ(gp.LevelCompleteSound->ignoreListenerPause, soundOn);
  // Ten frames land inside the count, which begins about six frames in and lasts some fifty, so
  // the tick should be sounding.
  engine.RunFrames(10);
  EXPECT_EQ(gp.coinTickSound->isPlaying(), soundOn) << "the tick of the count";
  // Seventy frames in all are past the end of the count, when the tick has given way to the
  // closing sound.
  engine.RunFrames(60);
  EXPECT_EQ(gp.LevelCompleteCoinsText->text, "+100") << "the count runs either way";
  EXPECT_EQ(gp.coinCountEndSound->isPlaying(), soundOn);
  EXPECT_EQ(device().Vibrations().size(), c.vibrate == 0 ? 1u : 0u);
}

INSTANTIATE_TEST_SUITE_P(Settings, GamePlayResultSettingsTest,
                         ::testing::Values(SettingsCase{"SoundAndVibrationOn", 0, 0},
                                           SettingsCase{"SoundOff", 1, 0}, SettingsCase{"VibrationOff", 0, 1}),
                         [](const auto& info) { return std::string(info.param.name); });

class GamePlayCoinTextTest : public GamePlayWorld {};

TEST_F(GamePlayCoinTextTest, CoinsShowTwoDigitsAtLeastAndCommasBetweenThousands) {
  Build();
  engine.RunFrame();
  // The rows cover the padding below 10, the first comma at 1,234, the second at 1,234,567 and the
  // largest int. Without the plus the label takes its other form, with the word in front.
  const struct {
    int amount;
    bool plus;
    const char* shown;
  } cases[] = {{0, true, "+00"},        {7, true, "+07"},        {42, true, "+42"},       {100, true, "+100"},
               {1234, true, "+1,234"},  {999999, true, "+999,999"}, {1234567, true, "+1,234,567"},
               {2147483647, true, "+2,147,483,647"}, {50, false, "Coins: 50"}};
  for (const auto& c : cases) {
    EXPECT_EQ(ResultPanels::CoinsLabel(c.amount, c.plus), c.shown) << c.amount;
  }
}

TEST_F(GamePlayCoinTextTest, FiftyIsShownAtOnceAndFiftyOneCounted) {
  Build();
  engine.RunFrame();
  rw::Text& label = *Make("Label")->AddComponent<rw::Text>();
  // Stopped on purpose, as it is behind a result panel, so the routines below must measure their
  // wait in real time.
  rw::Time::SetTimeScale(0);

  gp->StartRoutine(gp->panels().CountCoins(&label, 50, true));
  // At about a sixtieth of a second a frame, five frames make 0.083 s and the sixth reaches 0.1 s,
  // so the label is still empty here.
  engine.RunFrames(5);
  EXPECT_EQ(label.text, "");
  engine.RunFrame();
  EXPECT_EQ(label.text, "+50") << "0.1 s of real time, at a stopped time scale";
  EXPECT_FALSE(gp->coinTickSound->isPlaying());

  rw::Text& counted = *Make("Counted")->AddComponent<rw::Text>();
  // One coin more than the amount shown at once, and the count appears, in steps of 1: 0 to 50 and
  // then the exact total, 52 labels in all.
  gp->StartRoutine(gp->panels().CountCoins(&counted, 51, true));
  std::vector<std::string> shown;
  // Six frames of waiting and 52 of counting need about 58, so 70 see the end.
  for (int frame = 0; frame < 70; ++frame) {
    engine.RunFrame();
    if (!counted.text.empty() && (shown.empty() || counted.text != shown.back())) shown.push_back(counted.text);
  }
  std::vector<std::string> expected;
  for (int i = 0; i <= 50; ++i) expected.push_back(std::string("+") + (i < 10 ? "0" : "") + std::to_string(i));
  expected.push_back("+51");
  EXPECT_EQ(shown, expected);
}

// mark and stored are the two values a load reads to choose its level: the restart mark and the
// saved level. finalPanel says whether the level played is index 24, the last.
struct FinalLevelCase {
  const char* name;
  int mark;
  int stored;
  bool finalPanel;
};

class GamePlayFinalLevelTest : public GamePlaySceneRun, public ::testing::WithParamInterface<FinalLevelCase> {};

TEST_P(GamePlayFinalLevelTest, ReportsItselfOnceAndOffersNoNextLevel) {
  const FinalLevelCase& c = GetParam();
  SetPref(PrefKeys::kRestartButtonClicked, c.mark);
  SetPref(PrefKeys::kSaveLevelValue, c.stored);
  // Loads from the two stored values as they stand. With the mark set, 25 means a replay of 24;
  // without it, 25 is past the list and is held to 24, so both end on the final level.
  GamePlay& gp = LoadAsStored();
  // Thirty frames give a report repeated in each frame the chance to show itself.
  engine.RunFrames(30);
  EXPECT_EQ(Reported("LastLevel"), c.finalPanel ? std::vector<std::string>{"None"} : std::vector<std::string>{})
      << "once per load, not every frame";
  Complete();
  engine.RunFrames(3);
  // The ordinary controls and the final ones are expected to be exact opposites, so a panel that
  // mixes them or shows neither set fails.
  for (const auto* ordinary : {&gp.nextButtonGO, &gp.MainMenuSimple, &gp.RestartSimple, &gp.LevelCompleteImage}) {
    EXPECT_EQ(Shown(*ordinary), !c.finalPanel) << (*ordinary)->name;
  }
  for (const auto* final : {&gp.LastLevelMainMenu, &gp.RestartLastlevel, &gp.WellDoneImage}) {
    EXPECT_EQ(Shown(*final), c.finalPanel) << (*final)->name;
  }
  // Completing the level and opening its panel must not send the report a second time.
  EXPECT_LE(Reported("LastLevel").size(), 1u);
}

INSTANTIATE_TEST_SUITE_P(
    Levels, GamePlayFinalLevelTest,
    ::testing::Values(FinalLevelCase{"TheOneBefore", 0, 23, false}, FinalLevelCase{"TheFinalLevel", 0, 24, true},
                      // Played as the final level, whatever the stored value says.
                      FinalLevelCase{"ReplayOfTheFinalLevel", 1, 25, true},
                      FinalLevelCase{"StoredPastTheListPlaysTheFinalLevel", 0, 25, true}),
    [](const auto& info) { return std::string(info.param.name); });

// ---- one outcome per attempt ----

// The balance at the top follows the panel's count: the old balance as the panel opens, rising with the count and
// the new total once it ends, while the stored total holds the reward from the first frame.
TEST_F(GamePlayOutcomeTest, TheShownBalanceRisesWithTheCountUpWhileTheStoredOneHoldsTheRewardAtOnce) {
  SetPref(PrefKeys::kCoins, 250);
  Load(2);
  ASSERT_TRUE(EconomySystem::Instance && EconomySystem::Instance->CoinsText);
  const rw::Text& balance = *EconomySystem::Instance->CoinsText;
  Complete();
  const CoinFlight& flight = *engine.scene().FindByPath("/PanelsCanvas/FlyingCoins")->GetComponent<CoinFlight>();
  std::vector<int> shown;
  int framesFlying = 0;
  for (int frame = 0; frame < 70; ++frame) {
    engine.RunFrame();
    EXPECT_EQ(Pref(PrefKeys::kCoins), 350);
    // The balance stays between 250 and 350, so the text holds no thousands comma at which the
    // conversion would stop early.
    shown.push_back(std::stoi(balance.text));
    // Flying coins are counted only on frames where the balance is strictly between the old and
    // the new total, which ties the animation to the rise.
    if (shown.back() > 250 && shown.back() < 350) framesFlying += flight.flying() ? 1 : 0;
  }
  EXPECT_FALSE(flight.flying()) << "the coins have landed with the count";
  EXPECT_GE(framesFlying, 40) << "coins fly while the balance rises";
  EXPECT_EQ(shown.front(), 250) << "not the new total before the count";
  EXPECT_EQ(shown.back(), 350);
  EXPECT_TRUE(std::is_sorted(shown.begin(), shown.end()));
  const auto between = std::count_if(shown.begin(), shown.end(), [](int b) { return b > 250 && b < 350; });
  // Following the count in steps of 2, the balance passes 252 to 348, which is 49 values. Asking
  // for 40 leaves some slack, yet a jump straight to the total fails.
  EXPECT_GE(between, 40) << "one step a frame with the count";
}

TEST_F(GamePlayOutcomeTest, TimeRunningOutAsTheBallFinishesGivesOneFailureAndNoCoins) {
  GamePlay& gp = Load();
  engine.RunFrames(3);
  TimeRunsOut();
  // The failure came first, so this completion is refused at once and not even its cut-scene
  // starts.
  gp.LevelComplete_CutScene();
  EXPECT_FALSE(Shown(gp.LevelCompleteCutScene));
  AwaitFailurePanel();
  rw::Time::SetTimeScale(1);  // as a failed video would, behind the panel
  // Six seconds of running time exceed the 5 s a completion takes, so one that was merely
  // postponed would have shown its panel and paid by now.
  RunGameSeconds(6);
  EXPECT_FALSE(Shown(gp.LevelComplete));
  EXPECT_EQ(Pref(PrefKeys::kCoins), 0);
  EXPECT_TRUE(Reported("LevelCompleted").empty());
  EXPECT_EQ(Reported("LevelFailed").size(), 1u);
}

TEST_F(GamePlayOutcomeTest, TheCountdownEndingDuringTheCutSceneLeavesTheCompletionAlone) {
  GamePlay& gp = Load();
  engine.RunFrames(3);
  gp.LevelComplete_CutScene();
  RunGameSeconds(1);
  TimeRunsOut();
  // This brings the attempt to 4 s, past the 3 s cut-scene and inside the 2 s delay. The two
  // failures thus hit both stages of the completion.
  RunGameSeconds(3);
  gp.LevelFailedAction();  // the last life lost in the delay
  // 1 + 3 + 1.1 = 5.1 s, so the panel must arrive on its original schedule, neither held back nor
  // restarted by the failures.
  RunGameSeconds(1.1);
  ASSERT_TRUE(Shown(gp.LevelComplete));
  EXPECT_FALSE(Shown(gp.GameOver));
  EXPECT_TRUE(Shown(gp.touchControls)) << "no failure hid the controls";
  engine.RunFrames(10);
  EXPECT_EQ(Pref(PrefKeys::kCoins), 100);
  EXPECT_EQ(Reported("LevelCompleted").size(), 1u);
  EXPECT_TRUE(Reported("LevelFailed").empty());
  EXPECT_EQ(device().Vibrations().size(), 1u);
}

TEST_F(GamePlayOutcomeTest, ALastLifeLostDuringTheFailureDelayGivesOnePanelWithTheFirstReason) {
  GamePlay& gp = Load();
  engine.RunFrames(3);
  TimeRunsOut();
  RunGameSeconds(1);
  gp.rules().SetLives(0);
  gp.LevelFailedAction();
  // That is 2.05 s after the first failure and only 1.05 s after the second. The panel is already
  // due, which shows that the second call did not restart the delay.
  RunGameSeconds(1.05);
  ASSERT_TRUE(Shown(gp.GameOver));
  // The lives are at 0 by now, but the reason was fixed by the first failure, when time ran out.
  EXPECT_TRUE(Shown(gp.TimerOverText));
  EXPECT_FALSE(Shown(gp.LevelFailedText));
  // The panel stopped game time. It is set running again so that a second delayed panel, if one
  // were pending, would open within the next 3 s and be counted.
  rw::Time::SetTimeScale(1);
  RunGameSeconds(3);
  EXPECT_EQ(Reported("LevelFailed").size(), 1u);
  EXPECT_EQ(device().Vibrations().size(), 1u);
  EXPECT_EQ(log.Count("GamePlay: LevelFailedAction ignored; this attempt has already ended"), 1);
}

}  // namespace

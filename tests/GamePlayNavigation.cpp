// Leaving and pausing a level on the shipped gameplay scene: what restart and next level store for the next load
// (the final level included), the menu's waits, the loading screen that nothing can freeze, pause and resume by
// button, P and the back key, held input let go, the controls hidden for a second, and the quit report.
#include <SDL.h>

#include <algorithm>
#include <string>
#include <vector>

#include "GamePlaySceneRun.h"
#include "actors/TutorialScripts.h"
#include "platform/audio/AudioListener.h"
#include "platform/input/InputDevices.h"
#include "platform/ui/Joystick.h"

namespace {

// Shared by the tests that leave a level. Its helpers detect a load from outside, by watching the
// scene and the registered controller, so the same wait serves a reload of gameplay and a move to
// the menu.
class GamePlayNavigationTest : public GamePlaySceneRun {
 protected:
  // Runs frames until the scene is replaced (a load), at most `seconds` of real time.
  bool RunUntilLoad(double seconds) {
    // Both marks are needed: going to the menu changes the scene's name, while a restart loads the
    // same scene again and only replaces the controller. The old pointer is compared and never
    // followed, since its object may be gone by then.
    const GamePlay* before = GamePlay::Instance.get();
    const std::string scene = engine.scene().name();
    // Measured in real time, so the wait still ends when game time is stopped.
    const double until = rw::Time::RealNow() + seconds;
    while (rw::Time::RealNow() < until) {
      engine.RunFrame();
      if (engine.scene().name() != scene || GamePlay::Instance.get() != before) return true;
    }
    return false;
  }
  int Played() {
    // One frame runs after the load before the index is read from the new controller.
    engine.RunFrame();
    return game().levelIndex;
  }
};

TEST_F(GamePlayNavigationTest, RestartAfterACompletionReplaysTheLevelAndSoDoesALaterRestart) {
  // Level 7 stands for an ordinary level and 24 is the last index, where completing stores 25, one
  // past the list.
  for (const int level : {7, 24}) {
    SCOPED_TRACE(level);
    // The reports below are compared as whole lists, so those of the previous round must not
    // remain.
    analytics().Clear();
    Load(level);
    Complete();
    ASSERT_TRUE(Press("Restart"));
    // Completing level 7 stores 8, and the restart keeps that value and sets the mark instead. The
    // next load reads the two together, plays 7, clears the mark and stores 7.
    EXPECT_EQ(Pref(PrefKeys::kSaveLevelValue), level + 1);
    EXPECT_EQ(Pref(PrefKeys::kRestartButtonClicked), 1);
    EXPECT_EQ(Reported("LevelRestarted"), std::vector<std::string>{std::to_string(level + 1)});
    EXPECT_EQ(rw::Time::TimeScale(), 1.0f);
    // A second tap before the reload reports again and writes nothing.
    game().Restart();
    EXPECT_EQ(Pref(PrefKeys::kSaveLevelValue), level + 1);
    // A restart has no waiting time, unlike next level and the menu, so a tenth of a second is
    // enough.
    ASSERT_TRUE(RunUntilLoad(0.1));

    EXPECT_EQ(Played(), level);
    EXPECT_EQ(Pref(PrefKeys::kRestartButtonClicked), 0);
    EXPECT_EQ(Pref(PrefKeys::kSaveLevelValue), level) << "the replay stores the level it plays";
    // Reports count levels from one. The load reports the stored value before correcting it, so
    // for level 7 it sends 8 + 1 = 9 although level 7 is played.
    EXPECT_EQ(Reported("CurrentLevel").back(), std::to_string(level + 2)) << "reported before it is stored";
    EXPECT_EQ(game().rules().lives(), 3);

    // Restarted again from the pause panel: the same level, not the next one (nor one past the list).
    ASSERT_TRUE(Press("PauseButtonHit"));
    ASSERT_TRUE(Press("RestartForPausedAndLevelFailed"));
    ASSERT_TRUE(RunUntilLoad(0.1));
    EXPECT_EQ(Played(), level);
    EXPECT_EQ(rw::Time::TimeScale(), 1.0f);
  }
}

TEST_F(GamePlayNavigationTest, RestartFromTheFailurePanelReplaysTheLevelWithFreshLives) {
  Load(5);
  engine.RunFrames(3);
  // The lives are set to 0 before the failure is called, so that the attempt ends for lack of
  // lives and the fresh 3 after the reload means something.
  game().rules().SetLives(0);
  game().LevelFailedAction();
  // The restart button belongs to the failure panel, which opens only after its delay, so pressing
  // it earlier would find nothing to press.
  AwaitFailurePanel();
  ASSERT_TRUE(Press("RestartForPausedAndLevelFailed"));
  EXPECT_EQ(rw::Time::TimeScale(), 1.0f);
  ASSERT_TRUE(RunUntilLoad(0.1));
  EXPECT_EQ(Played(), 5);
  EXPECT_EQ(game().rules().lives(), 3);
  // A failure does not advance the stored level, so 5 is kept and no mark is needed for the
  // replay.
  EXPECT_EQ(Pref(PrefKeys::kSaveLevelValue), 5);
  EXPECT_EQ(Pref(PrefKeys::kRestartButtonClicked), 0);
}

TEST_F(GamePlayNavigationTest, NextLevelLoadsTheNextAfterTwoSecondsBehindTheLoadingScreen) {
  Load(7);
  Complete();
  ASSERT_TRUE(Press("NextButtonMain"));
  EXPECT_EQ(Reported("NextLevelClicked"), std::vector<std::string>{"None"});
  EXPECT_EQ(rw::Time::TimeScale(), 1.0f);
  EXPECT_TRUE(Shown(game().LoadingScreenPanel));
  EXPECT_FALSE(Shown(game().LevelComplete));
  EXPECT_FALSE(Shown(game().PausePanel));
  // The load is due at 2 s. Checking at 1.9 s and then allowing 0.2 s more holds it between 1.9
  // and about 2.1 s.
  RunRealSeconds(1.9);
  EXPECT_EQ(Pref(PrefKeys::kSaveLevelValue), 7);
  ASSERT_TRUE(RunUntilLoad(0.2));
  // The tap reports without a level at once, and the second report, carrying the new level,
  // arrives with the load. The stored value moves from 7 to 8 at that same late moment.
  EXPECT_EQ(Reported("NextLevelClicked"), (std::vector<std::string>{"None", "8"}));
  EXPECT_EQ(Pref(PrefKeys::kSaveLevelValue), 8);
  EXPECT_EQ(Played(), 8);
  EXPECT_EQ(Reported("LevelCompleted").size(), 1u) << "the delay started on the way out never shows its result";
}

// op is the operation pressed, seconds the expected real wait, and stored the level value right
// after the press: 8 when level 7 was completed first, still 7 when it was left from the pause.
struct MenuCase {
  const char* name;
  const char* op;
  bool fromPause;
  bool online;
  double seconds;
  int stored;
};

class GamePlayMenuTest : public GamePlayNavigationTest, public ::testing::WithParamInterface<MenuCase> {};

TEST_P(GamePlayMenuTest, TheMenuLoadsAfterTwoSecondsOrFourWithInternet) {
  const MenuCase& c = GetParam();
  SetOnline(c.online);
  Load(7);
  engine.RunFrames(3);
  if (c.fromPause) {
    ASSERT_TRUE(Press("PauseButtonHit"));
  } else {
    Complete();
  }
  // Both ways in stop game time. Asserting it here gives weight to the next check, that the press
  // sets time running again.
  ASSERT_EQ(rw::Time::TimeScale(), 0.0f);
  ASSERT_TRUE(Press(c.op));
  EXPECT_EQ(rw::Time::TimeScale(), 1.0f);
  EXPECT_TRUE(Shown(game().LoadingScreenPanel));
  EXPECT_TRUE(Shown(game().LoadingImage));
  EXPECT_FALSE(Shown(game().PausePanel));
  EXPECT_FALSE(Shown(game().LevelComplete));
  // The menu stores the next level at the press itself, before the wait, whereas the next-level
  // button stores it only when the load comes.
  EXPECT_EQ(Pref(PrefKeys::kSaveLevelValue), c.stored);
  // Leaving from the pause is reported under this name, and leaving from the completion panel is
  // not.
  EXPECT_EQ(Reported("MovedToMainMenuFromGameplay").size(), std::string(c.op) == "GameplayToMainMenu" ? 1u : 0u);
  // Brackets the wait as for the next level: with internet the scene must still be gameplay at 3.9
  // s and must be replaced by about 4.1 s.
  RunRealSeconds(c.seconds - 0.1);
  EXPECT_EQ(engine.scene().name(), kScene);
  ASSERT_TRUE(RunUntilLoad(0.2));
  EXPECT_EQ(engine.scene().name(), "MainMenu");
}

INSTANTIATE_TEST_SUITE_P(
    Ways, GamePlayMenuTest,
    ::testing::Values(MenuCase{"FromThePanelOffline", "MainMenuButtonHit", false, false, 2, 8},
                      MenuCase{"FromThePanelOnline", "MainMenuButtonHit", false, true, 4, 8},
                      MenuCase{"FromThePauseOffline", "GameplayToMainMenu", true, false, 2, 7},
                      MenuCase{"FromThePauseOnline", "GameplayToMainMenu", true, true, 4, 7}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(GamePlayNavigationTest, NothingBehindTheLoadingScreenCanFailTheLevelOrHoldTheLoadBack) {
  // The two ways out reach the loading screen differently, one from the pause and one from the
  // completion panel, so both are tried. Without internet the menu waits 2 s, the same as next
  // level, and one set of times fits both rounds.
  for (const char* op : {"GameplayToMainMenu", "NextButtonMain"}) {
    SCOPED_TRACE(op);
    SetOnline(false);
    GamePlay& gp = Load(3);
    engine.RunFrames(3);
    TimerGame& countdown = Countdown();
    if (std::string(op) == "NextButtonMain") {
      Complete();
    } else {
      ASSERT_TRUE(Press("PauseButtonHit"));
    }
    ASSERT_TRUE(Press(op));
    EXPECT_FALSE(countdown.isActiveAndEnabled()) << "the countdown stops with the loading screen";
    EXPECT_EQ(rw::FindWithTag("Player"), nullptr) << "and the ball leaves the level";
    // Were the level still failed behind it, nothing would show and game time would not stop.
    countdown.LevelFailedCheck = true;
    gp.LevelFailedAction();
    EXPECT_EQ(log.Count("GamePlay: LevelFailedAction ignored; this attempt has already ended"), 1);
    // Emptied so that the count of exactly one ignored failure holds in the second round too.
    log.Clear();
    RunRealSeconds(1);
    EXPECT_EQ(rw::Time::TimeScale(), 1.0f);
    // Even with game time stopped by anything else, the load comes on time.
    rw::Time::SetTimeScale(0);
    // One second has already passed, so the limit is about 2.2 s after the press for a load due at
    // 2 s. It can only arrive if the wait runs on real time.
    ASSERT_TRUE(RunUntilLoad(1.2));
    EXPECT_TRUE(Reported("LevelFailed").empty());
    // Put back by hand, because the next round plays frames of its own and needs game time to run.
    rw::Time::SetTimeScale(1);
  }
}

TEST_F(GamePlayNavigationTest, ATutorialStopDueBehindTheLoadingScreenLeavesGameTimeRunning) {
  SetOnline(false);
  // The stored value counts from zero, so 0 selects level 1.
  rw::PlayerPrefs::SetInt(PrefKeys::kSaveLevelValue, 0);
  LoadGameplayScene(engine, /*withTutorial=*/true);
  // Half a second is played before leaving, so the first card's stop at 2 s falls about 1.5 s into
  // the 2 s wait, while the loading screen is still up.
  RunGameSeconds(0.5);
  ASSERT_NE(rw::FindObjectOfType<TutorialScripts>(), nullptr) << "level 1 carries the tutorial";
  // Left through the pause panel before the first card's stop, due 2 s of game time in.
  ASSERT_TRUE(Press("PauseButtonHit"));
  ASSERT_TRUE(Press("GameplayToMainMenu"));
  // Keeps the lowest time scale seen over the whole wait. Looking only at the end would miss a
  // stop that the load had since undone.
  float slowest = 1;
  const double until = rw::Time::RealNow() + 3;
  while (engine.scene().name() != "MainMenu" && rw::Time::RealNow() < until) {
    engine.RunFrame();
    slowest = std::min(slowest, rw::Time::TimeScale());
  }
  ASSERT_EQ(engine.scene().name(), "MainMenu");
  EXPECT_EQ(slowest, 1.0f) << "game time stopped behind the loading screen";
  // Proves that the stop was really asked for and refused; without it the test would also pass if
  // the tutorial had never got that far.
  EXPECT_TRUE(log.Contains("GamePlay: the level is being left; its request to stop game time is ignored"));
  EXPECT_EQ(rw::Time::TimeScale(), 1.0f);
}

// ---- pause and resume ----

TEST_F(GamePlayNavigationTest, PauseStopsTimeAndMutesTheMusicAndResumeBringsBothBack) {
  GamePlay& gp = Load(2);
  RunGameSeconds(1.2);
  ASSERT_FALSE(gp.musicSource->mute);
  ASSERT_TRUE(Press("PauseButtonHit"));
  EXPECT_TRUE(Shown(gp.PausePanel));
  EXPECT_EQ(rw::Time::TimeScale(), 0.0f);
  EXPECT_TRUE(gp.musicSource->mute);
  EXPECT_EQ(Reported("PauseClicked"), std::vector<std::string>{"3"});
  // Press acts only on a button that can be reached, so a false result here means a second pause
  // cannot be tapped through the panel.
  EXPECT_FALSE(Press("PauseButtonHit")) << "the panel covers the pause button";

  // Silences the click of the pause press, so that a playing click afterwards comes from the
  // resume.
  gp.clickSound->Stop();
  ASSERT_TRUE(Press("ResumeButtonHit"));
  EXPECT_FALSE(Shown(gp.PausePanel));
  EXPECT_EQ(rw::Time::TimeScale(), 1.0f);
  EXPECT_FALSE(gp.musicSource->mute);
  EXPECT_TRUE(gp.clickSound->isPlaying());
  EXPECT_EQ(Reported("ResumedFromPause"), std::vector<std::string>{"3"});

  // Resumed with sound off: the click stays silent and the sound-off setting holds.
  SetPref(PrefKeys::kSound, 1);
  gp.clickSound->Stop();
  ASSERT_TRUE(Press("PauseButtonHit"));
  ASSERT_TRUE(Press("ResumeButtonHit"));
  EXPECT_FALSE(gp.clickSound->isPlaying());
  // Resuming must not simply switch the listener on again: with sound off it stays paused at
  // volume 0, as the setting left it.
  EXPECT_TRUE(rw::AudioListener::pause());
  EXPECT_EQ(rw::AudioListener::volume(), 0.0f);
  EXPECT_EQ(Pref(PrefKeys::kSound), 1);
}

// Builds a key event with just the type and the scancode, which is what these tests use to tell
// keys apart.
SDL_Event Key(Uint32 type, SDL_Scancode code) {
  SDL_Event e{};
  e.type = type;
  e.key.keysym.scancode = code;
  return e;
}

TEST_F(GamePlayNavigationTest, PAndTheBackKeyEachPauseAndResumeWhileHeldKeysAreLetGo) {
  rw::InputDevices& devices = rw::InputDevices::Install(engine, nullptr);
  // The keys are tied to the same operations that the on-screen buttons call, so the reports and
  // panel changes below come from the buttons' own handlers.
  devices.SetPauseOperations("PauseButtonHit", "ResumeButtonHit");
  GamePlay& gp = Load();
  RunGameSeconds(1.2);
  // Hands over all the events before running a single frame. A tap therefore goes down and up
  // within one frame and must still be noticed.
  const auto send = [&](std::initializer_list<SDL_Event> events) {
    for (const SDL_Event& e : events) devices.HandleEvent(e);
    engine.RunFrame();
  };
  const auto tap = [&](SDL_Scancode code) { send({Key(SDL_KEYDOWN, code), Key(SDL_KEYUP, code)}); };

  struct Case {
    const char* name;
    SDL_Scancode pause;
    SDL_Scancode resume;
  };
  const Case cases[] = {{"P, then P", SDL_SCANCODE_P, SDL_SCANCODE_P},
                        {"Escape, then Escape", SDL_SCANCODE_ESCAPE, SDL_SCANCODE_ESCAPE},
                        {"P, then Escape", SDL_SCANCODE_P, SDL_SCANCODE_ESCAPE},
                        {"Escape, then P", SDL_SCANCODE_ESCAPE, SDL_SCANCODE_P}};
  size_t round = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ++round;
    // The earlier pause let W go although the key was never released, so a key-up has to precede
    // the key-down for it to count as a new press.
    send({Key(SDL_KEYUP, SDL_SCANCODE_W), Key(SDL_KEYDOWN, SDL_SCANCODE_W)});
    ASSERT_EQ(rw::Input::GetAxis("Vertical"), 1);
    tap(c.pause);
    EXPECT_TRUE(Shown(gp.PausePanel));
    EXPECT_EQ(rw::Time::TimeScale(), 0.0f);
    // The reports add up over the rounds, so the third round expects three. A key that acted twice
    // in one tap would break the match.
    EXPECT_EQ(Reported("PauseClicked").size(), round);
    EXPECT_EQ(rw::Input::GetAxis("Vertical"), 0) << "the pause lets W go";
    engine.RunFrames(3);
    EXPECT_TRUE(Shown(gp.PausePanel)) << "nothing resumes by itself";

    tap(c.resume);
    EXPECT_FALSE(Shown(gp.PausePanel));
    EXPECT_EQ(rw::Time::TimeScale(), 1.0f);
    EXPECT_EQ(Reported("ResumedFromPause").size(), round) << "the resume button's own handlers";
    EXPECT_EQ(rw::Input::GetAxis("Vertical"), 0) << "W, still down, counts again only once pressed anew";
  }

  // On a result panel the pause button is gone, so neither key pauses.
  gp.LevelFailedAction();
  EXPECT_EQ(rw::Input::GetAxis("Vertical"), 0) << "a failure lets go too";
  // Runs past the 2 s failure delay, so the result panel is open when the two keys are tried.
  RunGameSeconds(2.05);
  send({Key(SDL_KEYUP, SDL_SCANCODE_W)});
  tap(SDL_SCANCODE_P);
  tap(SDL_SCANCODE_ESCAPE);
  EXPECT_FALSE(Shown(gp.PausePanel));
}

TEST_F(GamePlayNavigationTest, NothingHeldCarriesIntoTheNextLoad) {
  rw::InputDevices& devices = rw::InputDevices::Install(engine, nullptr);
  Load();
  devices.HandleEvent(Key(SDL_KEYDOWN, SDL_SCANCODE_D));
  engine.RunFrame();
  ASSERT_EQ(rw::Input::GetAxis("Horizontal"), 1);
  // Called directly because no panel is open to press the button on. No key-up is sent, so the
  // devices, which outlive the scene, must drop D themselves.
  game().RestartForPausedAndLevelFailed();
  ASSERT_TRUE(RunUntilLoad(0.1));
  engine.RunFrames(2);
  EXPECT_EQ(rw::Input::GetAxis("Horizontal"), 0) << "D, still down, was let go with the old scene";
}

// ---- the on-screen controls ----

TEST_F(GamePlayNavigationTest, HiddenControlsComeBackAfterARealSecondOnlyWhileTheLevelIsPlayed) {
  GamePlay& gp = Load();
  engine.RunFrames(3);
  gp.HideTouchControlsForAWhile();
  EXPECT_FALSE(Shown(gp.touchControls));
  rw::Time::SetTimeScale(0);  // real time: a stopped game still brings them back
  // 0.95 s is just short of the one-second wait, and the 0.1 s that follows carries it to 1.05 s.
  RunRealSeconds(0.95);
  EXPECT_FALSE(Shown(gp.touchControls));
  RunRealSeconds(0.1);
  EXPECT_TRUE(Shown(gp.touchControls));
  rw::Time::SetTimeScale(1);

  // Paused meanwhile: back once play goes on.
  gp.HideTouchControlsForAWhile();
  ASSERT_TRUE(Press("PauseButtonHit"));
  // The hiding time runs out during the pause. The controls must remember to return, so they
  // appear after the resume without another full second.
  RunRealSeconds(1.5);
  EXPECT_FALSE(Shown(gp.touchControls));
  ASSERT_TRUE(Press("ResumeButtonHit"));
  engine.RunFrames(2);
  EXPECT_TRUE(Shown(gp.touchControls));

  // The level ended meanwhile: they stay hidden behind its panel.
  gp.HideTouchControlsForAWhile();
  gp.LevelComplete_CutScene();
  // Long enough for the hiding second to pass while the cut-scene is still running, so it is the
  // ended level that keeps the controls hidden.
  RunRealSeconds(1.5);
  EXPECT_FALSE(Shown(gp.touchControls));
  EXPECT_FALSE(rw::Joystick::AnyShown());
}

TEST_F(GamePlayNavigationTest, BackToGameplayRestoresTheListenerVolumeAndQuittingIsReported) {
  GamePlay& gp = Load();
  rw::AudioListener::SetVolume(0);
  gp.BackToGameplay();
  EXPECT_EQ(rw::AudioListener::volume(), 1.0f);
  // The report is expected as soon as Quit returns, with no frame run in between.
  engine.Quit();
  EXPECT_EQ(Reported("QuitedGame"), std::vector<std::string>{"None"});
}

}  // namespace

// Start-up of the gameplay controller: the stored level (restart mark and out-of-range values), the stored ball
// (out of range: the first) and its rig placed twice, the fade-in, the lives label, the controls, the time scale,
// the sky and the registered instance.
#include <climits>
#include <cmath>
#include <string>

#include "GamePlayWorld.h"
#include "platform/ui/Joystick.h"
#include "platform/ui/RectTransform.h"
#include "services/Catalogue.h"

namespace {

// Drives one GamePlay controller from creation through its first seconds and checks what it leaves
// in the scene objects, prefs, log and analytics. Prefs go in before Build, because Build wakes
// the controller and its creation step already reads some of them; RunFrame then gives the
// first-frame step, and RunGameSeconds reaches the timed work such as the fade. The level and ball
// tests run from tables whose rows pair a stored value with the one played. Small reader
// components record whether the controller can be found from another component's first-frame step.
struct LevelCase {
  const char* name;
  int restartMark;
  int stored;
  int played;
  const char* reported;  // the CurrentLevel parameter: the stored value + 1
  bool warns;
  int storedAfter;  // a replay stores the level it plays; anything else leaves the stored value as it was
};

class GamePlayLevelTest : public GamePlayWorld, public ::testing::WithParamInterface<LevelCase> {};

// The mark and the stored level are combined before the range check. With mark 1 and stored 5 the
// controller plays 5 - 1 = 4, reports "6" and stores 4. With mark 1 and stored 25 it plays 24
// without a warning, because the subtraction brings the value back into range first.
TEST_P(GamePlayLevelTest, PlaysTheStoredLevelWithCountdownAndFadeIn) {
  const LevelCase& c = GetParam();
  SetPref(PrefKeys::kRestartButtonClicked, c.restartMark);
  SetPref(PrefKeys::kSaveLevelValue, c.stored);
  Build();
  engine.RunFrame();

  EXPECT_EQ(gp->levelIndex, c.played);
  EXPECT_EQ(ActiveLevel(), c.played);
  EXPECT_TRUE(gp->TimerUI->activeSelf());
  // The mark is used up by the start, so the next load doesn't step back a level again.
  EXPECT_EQ(Pref(PrefKeys::kRestartButtonClicked), 0);
  EXPECT_EQ(Pref(PrefKeys::kSaveLevelValue), c.storedAfter);
  // The final level also reports itself, once.
  ASSERT_EQ(analytics().Sent().size(), c.played == Catalogue::kLevelCount - 1 ? 2u : 1u);
  EXPECT_EQ(analytics().Sent()[0].name, "GamePlay");
  // The whole map is compared, so an extra parameter fails as well as a wrong one. For INT_MAX the
  // text is "2147483648", one more than an int holds, so the sum has to be made in a wider type.
  EXPECT_EQ(analytics().Sent()[0].data, (std::map<std::string, std::string>{{"CurrentLevel", c.reported}}));

  // Looks for a fragment of the warning on any line, so the row needs to say just whether a
  // warning came, not its wording.
  bool warned = false;
  for (const std::string& line : log.Lines()) warned = warned || line.find("stored level index") != std::string::npos;
  EXPECT_EQ(warned, c.warns);

  // One frame has already run, so this ends slightly past 0.1 s. Alpha is still 1 then: the fade
  // begins fully opaque and clears from there.
  RunGameSeconds(0.1);
  EXPECT_TRUE(gp->hud().fading()) << "the fade-in starts 0.1 s in on every level";
  EXPECT_FLOAT_EQ(gp->FadeCanvasGroup->alpha, 1.0f);
}

INSTANTIATE_TEST_SUITE_P(
    StoredLevel, GamePlayLevelTest,
    ::testing::Values(LevelCase{"RestartMarkPlaysOneLess", 1, 5, 4, "6", false, 4},
                      LevelCase{"FirstLevel", 0, 0, 0, "1", false, 0},
                      LevelCase{"LastLevelLikeTheFirst", 0, 24, 24, "25", false, 24},
                      LevelCase{"RestartMarkOnTheLastLevel", 1, 25, 24, "26", false, 24},
                      LevelCase{"PastTheLastIsClamped", 0, 25, 24, "26", true, 25},
                      LevelCase{"FarPastIsClamped", 0, 1000, 24, "1001", true, 1000},
                      LevelCase{"NegativeIsClamped", 0, -3, 0, "-2", true, -3},
                      LevelCase{"RestartMarkOnZeroIsClamped", 1, 0, 0, "1", true, 0},
                      // Arithmetic on a stored value saturates: the lowest int with the mark set plays level 0.
                      LevelCase{"RestartMarkOnTheLowestIntIsClamped", 1, INT_MIN, 0, "-2147483647", true, 0},
                      LevelCase{"HighestIntIsClamped", 0, INT_MAX, 24, "2147483648", true, INT_MAX}),
    [](const auto& info) { return std::string(info.param.name); });

// A ball out of range falls back to the first one, unlike a level, which goes to the nearest end:
// stored ball 9 shows ball 0, while stored level 1000 plays level 24.
struct BallCase {
  const char* name;
  int stored;
  int shown;
  bool warns;
};

class GamePlayBallTest : public GamePlayWorld, public ::testing::WithParamInterface<BallCase> {};

// Proves the two placings separately: the first is checked after one frame, then the rig is moved
// away so that the second can be seen to happen.
TEST_P(GamePlayBallTest, ShowsOneBallAndPlacesItsRigTwice) {
  const BallCase& c = GetParam();
  SetPref(PrefKeys::kSaveBikeValue, c.stored);
  Build();
  EXPECT_EQ(gp->ballIndex, c.shown) << "the creation step already picks the ball the first frame shows";
  engine.RunFrame();

  // Checks all balls and rigs, not just the chosen one, so a ball left visible beside the right
  // one fails too.
  for (int i = 0; i < Catalogue::kBallCount; ++i) {
    EXPECT_EQ(balls[i]->activeSelf(), i == c.shown) << "Ball" << i + 1;
    EXPECT_EQ(rigs[i]->activeSelf(), i == c.shown) << "allCar[" << i << "]";
  }
  EXPECT_EQ(gp->CurrentBall.get(), balls[c.shown]);
  EXPECT_EQ(gp->ballIndex, c.shown);
  EXPECT_EQ(log.Count("GamePlay: ball index " + std::to_string(c.shown)), 1);
  // For stored 4 this reads: stored ball index 4 ("SaveBikeValue") is outside 0..3; playing ball
  // 0. The range is written out here, so it must change along with the number of balls.
  const std::string warning = "GamePlay: stored ball index " + std::to_string(c.stored) +
                              " (\"SaveBikeValue\") is outside 0..3; playing ball " + std::to_string(c.shown);
  EXPECT_EQ(log.Count(warning), c.warns ? 1 : 0);
  // The exact count above would also be 0 for a warning worded differently; this looser search
  // makes sure that in-range rows warn in no form.
  EXPECT_EQ(log.Contains("stored ball index"), c.warns);

  rw::Transform& rig = rigs[c.shown]->transform();
  const rw::Quat spawnRotation = spawn->transform().rotation();
  EXPECT_LT(glm::distance(rig.position(), kSpawnPosition), 1e-5f) << "placed at once";
  // A quaternion and its negative are the same rotation, so the absolute dot product is compared
  // with 1 instead of the components.
  EXPECT_GT(std::abs(glm::dot(rig.rotation(), spawnRotation)), 1 - 1e-5f);

  // Without this move the later position check would pass on the first placing alone.
  rig.SetPosition({50, 0, 50});
  rig.SetEulerAngles({0, 0, 0});
  // Steps frame by frame up to the one where the fade begins. The rig must stay where it was put
  // on each earlier frame, and the small margins on 0.1 s absorb rounding in the summed frame
  // times.
  while (!gp->hud().fading()) {
    EXPECT_LT(rw::Time::Now(), 0.1 + 1e-6);
    EXPECT_GT(glm::distance(rig.position(), kSpawnPosition), 1.0f) << "not placed again before the fade begins";
    engine.RunFrame();
  }
  EXPECT_GE(rw::Time::Now(), 0.1 - 1e-6);
  EXPECT_LT(glm::distance(rig.position(), kSpawnPosition), 1e-5f) << "placed again as the fade begins";
  EXPECT_GT(std::abs(glm::dot(rig.rotation(), spawnRotation)), 1 - 1e-5f);
}

INSTANTIATE_TEST_SUITE_P(StoredBall, GamePlayBallTest,
                         ::testing::Values(BallCase{"First", 0, 0, false}, BallCase{"Third", 2, 2, false},
                                           BallCase{"Fourth", 3, 3, false}, BallCase{"PastTheLast", 4, 0, true},
                                           BallCase{"FarPast", 9, 0, true}, BallCase{"Negative", -1, 0, true},
                                           BallCase{"FarNegative", -7, 0, true}),
                         [](const auto& info) { return std::string(info.param.name); });

using GamePlayStartupTest = GamePlayWorld;

TEST_F(GamePlayStartupTest, CreationKeepsTheScreenAwakeAndFirstFrameShowsMarkerAndLives) {
  Build();
  EXPECT_TRUE(device().ScreenNeverSleeps());
  EXPECT_FALSE(gp->startMarker->activeSelf()) << "shown by the first-frame step, not before";
  engine.RunFrame();
  EXPECT_TRUE(gp->startMarker->activeSelf());
  EXPECT_EQ(gp->rules().lives(), 3);
  EXPECT_EQ(gp->LivesText->text, "3");
  // The label isn't written by SetLives itself as far as this test requires; it has to agree after
  // the next frame.
  gp->rules().SetLives(1);
  engine.RunFrame();
  EXPECT_EQ(gp->LivesText->text, "1");
}

TEST_F(GamePlayStartupTest, DraggingTheStickHidesTheStartMarker) {
  Build();
  rw::GameObject* stick = Make("Joystick", gp->touchControls);
  stick->AddComponent<rw::RectTransform>();
  auto* joystick = stick->AddComponent<rw::Joystick>();
  // The marker must survive some frames with the stick untouched, so that its hiding below can be
  // put down to the press.
  engine.RunFrames(3);
  EXPECT_TRUE(gp->startMarker->activeSelf());
  // A press is enough: the pointer never moves, and one frame later the marker is gone.
  ASSERT_TRUE(joystick->PointerDown(1, {0, 0}));
  engine.RunFrame();
  EXPECT_FALSE(gp->startMarker->activeSelf());
}

// FadeSetup restarts a fade already under way from full opacity, and the fade then runs on game
// time. A paused game therefore holds the screen opaque until the time scale returns.
TEST_F(GamePlayStartupTest, FadeStartedAtTimeScaleZeroWaitsForTheScaleThenClearsInTwoSeconds) {
  Build();
  RunGameSeconds(0.2);
  ASSERT_TRUE(gp->hud().fading());
  rw::Time::SetTimeScale(0);
  gp->FadeSetup();
  EXPECT_TRUE(fadeImage->enabled());
  // RunSeconds counts real time. RunGameSeconds would wait on a clock that stands still at scale
  // 0.
  engine.RunSeconds(3);
  EXPECT_FLOAT_EQ(gp->FadeCanvasGroup->alpha, 1.0f);
  EXPECT_TRUE(gp->hud().fading());

  rw::Time::SetTimeScale(1);
  // After 1.9 of 2 seconds alpha is 1 - 1.9 / 2 = 0.05. The tolerance of 0.02 equals 0.04 s of
  // fading, which leaves room for frame steps.
  RunGameSeconds(1.9);
  EXPECT_TRUE(gp->hud().fading());
  EXPECT_TRUE(fadeImage->enabled());
  EXPECT_NEAR(gp->FadeCanvasGroup->alpha, 0.05f, 0.02f);
  // Brings the total to 2.05 s, just past the end. The image must be switched off as well, and
  // alpha may land slightly below zero on the last step.
  RunGameSeconds(0.15);
  EXPECT_FALSE(gp->hud().fading());
  EXPECT_FALSE(fadeImage->enabled());
  EXPECT_LE(gp->FadeCanvasGroup->alpha, 0.0f);
}

// The angle is total game time times speed and isn't wrapped at 360: 12.5 s at the default 50
// degrees per second gives 625.
TEST_F(GamePlayStartupTest, SkyTurnsWithGameTimeAndStandsStillAtScaleZero) {
  Build();
  engine.SetFixedFrameTime(1.0 / 64);  // exact in binary, so 800 frames make 12.5 s
  RunGameSeconds(12.5);
  ASSERT_NEAR(rw::Time::Now(), 12.5, 1e-6);
  EXPECT_NEAR(rw::RenderSettings::Skybox().GetFloat("_Rotation"), 625.0f, 1e-3f);

  rw::Time::SetTimeScale(0);
  engine.RunSeconds(1);
  EXPECT_NEAR(rw::RenderSettings::Skybox().GetFloat("_Rotation"), 625.0f, 1e-3f);

  rw::Time::SetTimeScale(1);
  // At 13 s in total the new speed gives 13 * 10 = 130. Adding up the turn of each frame would
  // give 625 + 5 = 630 instead, so changing the speed makes the sky jump.
  gp->SkyBoxRotationSpeed = 10;
  RunGameSeconds(0.5);
  EXPECT_NEAR(rw::RenderSettings::Skybox().GetFloat("_Rotation"), 130.0f, 1e-3f);
}

TEST_F(GamePlayStartupTest, ControlsActiveTogglesTheInLevelControlsOnly) {
  Build();
  engine.RunFrame();
  // The world is built with the offer hidden, so it is shown first to make the hiding observable.
  gp->extraLivesOffer->SetActive(true);
  gp->ControlsActive(false);
  for (rw::GameObject* o : {gp->LevelNumber.get(), gp->Timer.get(), gp->TimerUI.get(), gp->PauseButton.get(),
                            gp->ResetButton.get(), gp->LivesGameObject.get(), gp->StandardCamera.get()}) {
    EXPECT_FALSE(o->activeSelf()) << o->name;
  }
  EXPECT_TRUE(gp->touchControls->activeSelf());
  EXPECT_FALSE(gp->extraLivesOffer->activeSelf()) << "extra lives go with the in-level controls";
  gp->ControlsActive(true);
  for (rw::GameObject* o : {gp->LevelNumber.get(), gp->Timer.get(), gp->TimerUI.get(), gp->PauseButton.get(),
                            gp->ResetButton.get(), gp->LivesGameObject.get(), gp->StandardCamera.get()}) {
    EXPECT_TRUE(o->activeSelf()) << o->name;
  }
  EXPECT_FALSE(gp->extraLivesOffer->activeSelf()) << "a checkpoint brings it back, not the controls";
}

// StopGameTime takes a flag, where true means scale 0, while SettingTimeScale takes the scale
// itself; the same stop is written as true in one and 0 in the other.
TEST_F(GamePlayStartupTest, TimeScaleOperations) {
  Build();
  gp->StopGameTime(true);
  EXPECT_EQ(rw::Time::TimeScale(), 0.0f);
  gp->StopGameTime(false);
  EXPECT_EQ(rw::Time::TimeScale(), 1.0f);
  gp->SettingTimeScale(0);
  EXPECT_EQ(rw::Time::TimeScale(), 0.0f);
  gp->SettingTimeScale(1);
  EXPECT_EQ(rw::Time::TimeScale(), 1.0f);
}

// Reads the controller in its own first-frame step, as the level label and the background picture do.
class InstanceReader : public rw::Component {
 public:
  void Start() override { seen = GamePlay::Instance.get(); }
  GamePlay* seen = nullptr;
};

// The same, with a first-frame step that runs before the controller's own.
class EarlyInstanceReader : public InstanceReader {};

}  // namespace

// Lower orders run first, which is what puts this reader's Start ahead of the controller's.
RW_COMPONENT(EarlyInstanceReader) { t.Order(-1000); }

namespace {

// Both readers are made before Build, so neither scene order nor step order favours the
// controller. They can find it just because registration happens in its creation step, not in
// Start.
TEST_F(GamePlayStartupTest, InstanceIsRegisteredAtCreationBeforeAnyFirstFrameStepAndOnlyOnce) {
  // Earlier in scene order than the controller.
  auto* reader = Make("Reader")->AddComponent<InstanceReader>();
  auto* early = Make("EarlyReader")->AddComponent<EarlyInstanceReader>();
  Build();
  EXPECT_EQ(GamePlay::Instance.get(), gp) << "registered at creation";
  engine.RunFrame();
  EXPECT_EQ(reader->seen, gp);
  EXPECT_EQ(early->seen, gp) << "a first-frame step ahead of the controller's finds it too";

  // Kept inactive until its levels are set, since activation runs the creation step, the moment at
  // which it could take the registration.
  rw::GameObject* second = Make("SecondController");
  second->SetActive(false);
  auto* other = second->AddComponent<GamePlay>();
  other->levels = gp->levels;
  second->SetActive(true);
  engine.RunFrame();
  EXPECT_EQ(GamePlay::Instance.get(), gp) << "a live controller keeps the registration";

  rw::Destroy(gp->gameObject());
  // The frame lets the destruction take effect. The second controller must not take over the
  // registration, which ends up empty.
  engine.RunFrame();
  EXPECT_FALSE(GamePlay::Instance);
}

// Builds a controller with no references at all instead of calling Build. Each missing one must
// produce a log line and be skipped, and the frames and calls must get through without a crash.
TEST_F(GamePlayStartupTest, MissingReferencesAreNamedNotFollowed) {
  rw::GameObject* holder = Make("GamePlay");
  holder->SetActive(false);
  gp = holder->AddComponent<GamePlay>();
  holder->SetActive(true);
  engine.RunFrames(10);
  // These calls reach the controls, fade and sound references directly, whatever the frames above
  // have touched.
  gp->ControlsActive(false);
  gp->FadeSetup();
  gp->SoundOff();
  // Each named after its field, as the registry knows it.
  for (const char* line : {"GamePlay: 'StartTeleportPoint' is not set", "GamePlay: 'Ball1' is not set",
                           "GamePlay: 'Ball4' is not set", "GamePlay: 'Levels_Container' has no level 0 (it holds 0)",
                           "GamePlay: 'allCar' has no rig 0 (it holds 0)", "GamePlay: 'TimerUI' is not set",
                           "GamePlay: 'StandardCamera' is not set", "GamePlay: 'FadeCanvasGroup' is not set",
                           "GamePlay: audio source 'GamePlaySound' is not set",
                           "GamePlay: audio source 'GameOverFailed' is not set"}) {
    // At least once, not exactly once: the same reference can be met by several steps and calls.
    EXPECT_GE(log.Count(line), 1) << line;
  }
}

}  // namespace

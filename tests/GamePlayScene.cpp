// The gameplay scene as shipped: every reference of the controller set and named after its field, the start state
// of the HUD, controls and panels, the buttons wired so far, the instance of each load, and the direct start
// from the command line.
#include <nlohmann/json.hpp>
#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "EngineFixture.h"
#include "tests/GameBinary.h"
#include "tests/ServicesTestUtil.h"
#include "gameplay/BallUserControl.h"
#include "gameplay/GamePlay.h"
#include "platform/audio/AudioListener.h"
#include "platform/audio/AudioSource.h"
#include "platform/core/Log.h"
#include "platform/services/ActiveServices.h"
#include "platform/services/PlayerPrefs.h"
#include "platform/ui/Button.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/Joystick.h"
#include "platform/ui/JumpButton.h"
#include "platform/ui/Text.h"
#include "services/PrefKeys.h"
#include "services/Catalogue.h"

namespace {

// Loads the shipped scene by name and checks what its content and its controller make of it,
// mostly through the controller that the load registers. Saved preferences choose the level and
// the ball, so a test sets them before it loads. Time is then stepped by frames or seconds, as
// much of the state settles only after the load. The last test stands apart: it runs the game as a
// process of its own and reads the state it dumps.
class GamePlaySceneTest : public EngineTest {
 protected:
  GamePlay& Load() {
    // The build list comes first, because the scene is then loaded by its name.
    engine.LoadBuildList();
    engine.LoadNow("Ball Balancing");
    EXPECT_TRUE(GamePlay::Instance);
    // The reference belongs to the scene just loaded, so a test that loads again has to fetch the
    // new controller.
    return *GamePlay::Instance;
  }
  rw::GameObject& Find(const std::string& path) {
    rw::GameObject* o = rw::FindByPath(path);
    EXPECT_NE(o, nullptr) << path;
    return *o;
  }

  // A new fixture object is built for each test, so services and captured log are set up anew each
  // time.
  rw::ScopedServices services;
  rw::LogCapture log;
};

// Walks the controller's own field list, so a reference added later is checked without a change
// here. The rule is that the object a field points to carries the field's name.
TEST_F(GamePlaySceneTest, EveryReferenceIsSetAndNamedAfterItsField) {
  GamePlay& gp = Load();
  const rw::TypeInfo& type = gp.type();
  for (const rw::FieldInfo& field : type.fields) {
    const rw::Json value = field.write(&gp);
    // Numbers and flags are passed over, since only strings, arrays and nulls can stand for
    // references. Nulls are let through on purpose: an unset reference has to reach the check
    // below and fail there. CurrentBall is exempt.
    if (field.name == "CurrentBall" || (!value.is_string() && !value.is_array() && !value.is_null())) continue;
    SCOPED_TRACE(field.name);
    if (value.is_array()) {
      // An array field other than Levels_Container is expected to have one entry per ball, so a
      // new array of another length needs its own case here.
      const size_t expected = field.name == "Levels_Container" ? Catalogue::kLevelCount : Catalogue::kBallCount;
      ASSERT_EQ(value.size(), expected);
      for (const rw::Json& entry : value) EXPECT_TRUE(entry.is_string()) << entry.dump();
      continue;
    }
    ASSERT_TRUE(value.is_string()) << "not set";
    const std::string path = value.get<std::string>();
    // Keeps what follows the last slash: "/PanelsCanvas/LevelComplete" has it at 13, which leaves
    // "LevelComplete". Without a slash, npos + 1 wraps to 0 and the whole string is compared.
    EXPECT_EQ(path.substr(path.rfind('/') + 1), field.name);
  }
}

TEST_F(GamePlaySceneTest, StartShowsHudAndControlsAndHidesPanelsAndPopUps) {
  // The second level: the first one opens on its tutorial, with the game stopped.
  rw::PlayerPrefs::SetInt(PrefKeys::kSaveLevelValue, 1);
  GamePlay& gp = Load();
  engine.RunFrames(10);
  for (const rw::GameObject* o :
       {gp.TimerUI.get(), gp.Timer.get(), gp.LivesGameObject.get(), gp.LevelNumber.get(), gp.PauseButton.get(),
        gp.ResetButton.get(), gp.touchControls.get(), gp.startMarker.get(), gp.StandardCamera.get(),
        // The ball starts inside the checkpoint around the spawn point, and the first checkpoint shows the offer.
        gp.extraLivesOffer.get()}) {
    // Tests the whole chain of parents, so an object that is switched on under a hidden parent
    // fails.
    EXPECT_TRUE(o->activeInHierarchy()) << o->Path();
  }
  for (const rw::GameObject* o :
       {gp.LevelComplete.get(), gp.GameOver.get(), gp.PausePanel.get(),
        gp.watchAnotherOffer.get(), gp.noVideoNotice.get(), gp.noInternetNotice.get(),
        gp.doubleCoinsOffer.get(), gp.continueCover.get(), gp.LoadingScreenPanel.get(),
        gp.LevelCompleteCutScene.get(), gp.UiCamera.get()}) {
    EXPECT_FALSE(o->activeInHierarchy()) << o->Path();
  }
  EXPECT_EQ(gp.LivesText->text, "3");
  // The saved value counts from 0 and the label from 1, so the 1 saved above reads as level 2.
  EXPECT_EQ(gp.LevelNumber->transform().GetChild(0)->gameObject().GetComponent<rw::Text>()->text, "Level No: 2");
  EXPECT_NE(gp.touchControls->GetComponentInChildren<rw::Joystick>(), nullptr);
  EXPECT_NE(gp.touchControls->GetComponentInChildren<rw::JumpButton>(), nullptr);
  EXPECT_NE(rw::FindWithTag("MainCamera"), nullptr);
  EXPECT_TRUE(gp.hud().fading());
  EXPECT_TRUE(gp.musicSource->isPlaying()) << "the level music starts with the scene";

  // The HUD was still fading after the first ten frames, and by now the fade must be over.
  engine.RunSeconds(2.1);
  EXPECT_FALSE(gp.hud().fading());
}

TEST_F(GamePlaySceneTest, RespawnTemplatesAreCompleteBallsKeptOutOfPlay) {
  GamePlay& gp = Load();
  for (const rw::GameObject* t :
       {gp.Ball1DontDestroy.get(), gp.Ball2DontDestroy.get(), gp.Ball3DontDestroy.get(), gp.Ball4DontDestroy.get()}) {
    // The templates are switched on themselves but sit under an inactive parent. That keeps them
    // out of play, while a clone placed elsewhere is active at once.
    EXPECT_TRUE(t->activeSelf()) << t->Path() << ": a clone keeps the template's own flag";
    EXPECT_FALSE(t->activeInHierarchy()) << t->Path();
    EXPECT_EQ(t->tag, "Player");
    EXPECT_NE(t->GetComponentByTypeName("Ball"), nullptr) << t->Path();
  }
}

// The start's disc lies on the floor the ball rests on: the ball sits on it, and it does not cut through the ball.
TEST_F(GamePlaySceneTest, TheStartDiscLiesUnderTheRestingBall) {
  GamePlay& gp = Load();
  // Gives the ball time to drop and come to rest, as the heights below mean nothing while it
  // moves.
  engine.RunSeconds(1.5);
  ASSERT_TRUE(gp.startMarker->activeSelf());
  const float ballBottom = gp.Ball1->transform().position().y - 0.5f;  // the first ball's radius
  const float discTop = gp.startMarker->transform().position().y + 0.01f;  // half the disc's height
  // The top of the disc may be 0.03 above or below the lowest point of the ball. With the ball's
  // centre at 0.5 that point is 0, and the disc's centre may lie from -0.04 to 0.02.
  EXPECT_LE(discTop, ballBottom + 0.03f) << "the disc would show through the ball";
  EXPECT_GE(discTop, ballBottom - 0.03f) << "the disc would float off the floor";
}

// Takes the camera out of a copy of the scene, so that every ball that wakes logs a warning.
// Exactly one warning per load then means that only the chosen ball woke.
TEST_F(GamePlaySceneTest, OnlyTheChosenRigWakesSoAMissingCameraIsReportedOnce) {
  // The shipped scene without its follow camera.
  std::string text = rw::testing::ReadWhole(std::string(ROLLWAY_CONTENT_DIR) + "/scenes/BallBalancing.json");
  // Matched letter by letter, so this text has to follow the scene file if its entry is written
  // differently. The comma belongs to it, or the list would be left with an empty place.
  const std::string camera = "{\"prefab\": \"prefabs/CameraRig.json\"},";
  const size_t at = text.find(camera);
  // Stops the test when the entry isn't found. Otherwise the scene would keep its camera and the
  // missing warning would point to the wrong cause.
  ASSERT_NE(at, std::string::npos);
  text.erase(at, camera.size());
  rw::testing::TempDir dir;
  rw::testing::WriteWhole(dir / "NoCamera.json", text);
  engine.LoadBuildList();
  const char* const warning =
      "Warning: no main camera found. Ball needs a Camera tagged \"MainCamera\", for camera-relative controls.";

  for (int chosen = 0; chosen < Catalogue::kBallCount; ++chosen) {
    SCOPED_TRACE(chosen);
    rw::PlayerPrefs::SetInt(PrefKeys::kSaveBikeValue, chosen);
    log.Clear();
    // Cleared so that the controller read after the load can't be the one from the round before.
    GamePlay::Instance = nullptr;
    engine.LoadSceneFile(dir / "NoCamera.json", "Ball Balancing", 2);
    engine.RunFrames(3);
    EXPECT_EQ(log.Count(warning), 1);
    const GamePlay& gp = *GamePlay::Instance;
    // Listed in the order of the saved ball value, since the index is compared with the chosen one
    // below.
    const rw::GameObject* ballObjects[] = {gp.Ball1.get(), gp.Ball2.get(), gp.Ball3.get(), gp.Ball4.get()};
    for (int i = 0; i < Catalogue::kBallCount; ++i) {
      const auto* control = ballObjects[i]->GetComponent<BallUserControl>();
      ASSERT_NE(control, nullptr);
      // The control's reference to its ball serves as the sign of having woken: set for the chosen
      // rig, empty for the others.
      EXPECT_EQ(static_cast<bool>(control->ball), i == chosen) << ballObjects[i]->Path() << " woke";
    }
  }
}

TEST_F(GamePlaySceneTest, AmbienceWaitsForItsHookAndThenLoops) {
  GamePlay& gp = Load();
  engine.RunSeconds(3);
  EXPECT_FALSE(gp.GraveYardAmbienceSound->isPlaying()) << "silent until something calls for it";
  gp.PlayGraveyardAmbience();
  EXPECT_TRUE(gp.GraveYardAmbienceSound->isPlaying());
  EXPECT_TRUE(gp.GraveYardAmbienceSound->IsHeard());
  // Runs past the end of the clip, as a sound played once would have stopped by then.
  engine.RunSeconds(gp.GraveYardAmbienceSound->clipLength() + 1);
  EXPECT_TRUE(gp.GraveYardAmbienceSound->isPlaying()) << "a loop";
}

TEST_F(GamePlaySceneTest, PauseAndResumeButtonsStopAndRestartTime) {
  rw::PlayerPrefs::SetInt(PrefKeys::kSaveLevelValue, 1);  // past the first level's tutorial
  GamePlay& gp = Load();
  engine.RunSeconds(1.2);
  ASSERT_TRUE(gp.PauseButton->GetComponent<rw::Button>()->Click());
  EXPECT_TRUE(gp.PausePanel->activeSelf());
  EXPECT_EQ(rw::Time::TimeScale(), 0.0f);
  EXPECT_TRUE(gp.clickSound->isPlaying());
  // The click has to work at time scale 0, or a paused game could not be resumed.
  ASSERT_TRUE(Find("/PanelsCanvas/PausePanel/Window/ResumeButton").GetComponent<rw::Button>()->Click());
  EXPECT_FALSE(gp.PausePanel->activeSelf());
  EXPECT_EQ(rw::Time::TimeScale(), 1.0f);
}

TEST_F(GamePlaySceneTest, RatingPopUpFollowsThePromptAndSilencesTheCoinCount) {
  GamePlay& gp = Load();
  engine.RunFrames(2);
  rw::GameObject& popup = Find("/PanelsCanvas/RateUsPopUp");
  EXPECT_FALSE(popup.activeSelf());
  rw::ActiveServices().rating->CountCustomEvent();
  rw::ActiveServices().rating->CountCustomEvent();
  rw::ActiveServices().rating->CountCustomEvent();
  // The prompt is asked for only after three counted events, and the assertion makes sure that it
  // really opened before the pop-up is checked.
  rw::ActiveServices().rating->RequestShow();
  ASSERT_TRUE(rw::ActiveServices().rating->IsShowing());
  // The pop-up isn't part of the request itself: the scene follows the state of the prompt and is
  // given frames to catch up, here and after the Later button.
  engine.RunFrames(2);
  EXPECT_TRUE(popup.activeSelf());
  EXPECT_TRUE(gp.coinTickSound->mute);
  EXPECT_TRUE(log.Contains("PopUp Activate"));
  ASSERT_TRUE(Find("/PanelsCanvas/RateUsPopUp/Window/LaterButton").GetComponent<rw::Button>()->Click());
  engine.RunFrames(2);
  EXPECT_FALSE(popup.activeSelf());
  EXPECT_FALSE(gp.coinTickSound->mute);
  EXPECT_FALSE(gp.coinCountEndSound->mute);
}

TEST_F(GamePlaySceneTest, EachLoadRegistersItsOwnControllerAndConsumesTheRestartMark) {
  GamePlay& first = Load();
  engine.RunFrames(3);
  // With the mark set, the load takes one off the saved level: 5 gives index 4, as checked below.
  // The mark must go back to 0, or the next load would step back once more.
  rw::PlayerPrefs::SetInt(PrefKeys::kRestartButtonClicked, 1);
  rw::PlayerPrefs::SetInt(PrefKeys::kSaveLevelValue, 5);
  // Only asks for the load, which happens in the next frame. Until then the old controller stays
  // registered.
  engine.RequestLoad("Ball Balancing");
  EXPECT_EQ(GamePlay::Instance.get(), &first) << "the old controller until the load";
  engine.RunFrame();
  ASSERT_TRUE(GamePlay::Instance);
  // The old controller is used for its address alone, since its scene has been replaced.
  EXPECT_NE(GamePlay::Instance.get(), &first);
  engine.RunFrame();
  GamePlay& second = *GamePlay::Instance;
  EXPECT_EQ(second.levelIndex, 4);
  EXPECT_TRUE(second.levels[4]->activeSelf());
  EXPECT_FALSE(second.levels[5]->activeSelf());
  EXPECT_EQ(rw::PlayerPrefs::GetInt(PrefKeys::kRestartButtonClicked), 0);
}

// Runs the real program without a window and without the fixture, because the command line is read
// only there.
TEST(GamePlayDirectStart, LevelAndBallOptionsStartThatLevelWithThatBall) {
  // The process id in the name keeps test runs at the same time out of each other's files.
  const auto dir = std::filesystem::temp_directory_path() / ("rollway-direct-" + std::to_string(::getpid()));
  std::filesystem::create_directories(dir);
  const auto dump = dir / "state.json";
  // The options count from 1 and the dumped indices from 0, so level 3 and ball 2 come out as 2
  // and 1. The 120 frames of 0.016667 s make two seconds of play before the dump.
  const GameRun run = RunGameBinary("--headless --fixed-dt 0.016667 --data-dir " + (dir / "data").string() +
                                    " --level 3 --ball 2 --frames 120 --dump-state " + dump.string());
  // Checked before the dump is opened, so a failed run shows its own output instead of a parse
  // error.
  ASSERT_EQ(run.status, 0) << run.output;
  std::ifstream in(dump);
  const rw::Json state = rw::Json::parse(in);
  EXPECT_EQ(state["scene"], "Ball Balancing");
  EXPECT_EQ(state["gameplay"]["currentLevelIndex"], 2);
  EXPECT_EQ(state["gameplay"]["currentCarIndex"], 1);
  EXPECT_EQ(state["gameplay"]["shownLevels"], rw::Json::array({2}));
  const auto& objects = state["objects"];
  const auto visible = [&](const std::string& name) {
    return std::any_of(objects.begin(), objects.end(), [&](const rw::Json& p) {
      const std::string path = p.get<std::string>();
      // Matches the last part of a path: for "Ball2", "/Rig/Ball2" is compared from position 4,
      // where "/Ball2" starts. The slash keeps "/Rig/MyBall2" from matching, and the length check
      // keeps the subtraction from wrapping on short paths.
      return path.size() >= name.size() + 1 && path.compare(path.size() - name.size() - 1, std::string::npos,
                                                            "/" + name) == 0;
    });
  };
  EXPECT_TRUE(visible("Ball2"));
  EXPECT_FALSE(visible("Ball1"));
  EXPECT_FALSE(visible("Ball3"));
  std::filesystem::remove_all(dir);
}

}  // namespace

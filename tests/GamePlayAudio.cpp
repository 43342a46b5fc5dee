// The gameplay audio: the stored sound and music settings on the sources and the global listener, the first-second
// click mute, the click exemptions, the one-shot hooks and the rating pop-up's guard of the coin-count sounds.
#include <algorithm>
#include <set>

#include "GamePlayWorld.h"
#include "gameplay/GamePlayRelay.h"
#include "actors/StartEvents.h"
#include "frontend/RateUsSoundIssue.h"

namespace {

using Field = rw::Ref<rw::AudioSource> GamePlay::*;

// Sources governed by the sound setting, the unmuted rest, and the music.
const Field kEffects[] = {&GamePlay::BallFallingDown, &GamePlay::countdownWarningSound, &GamePlay::CheckpointSound,
                          &GamePlay::LevelCompleteSound, &GamePlay::GameOverFailed};
// The five sources here are not told apart from kEffects by what is heard, only by how: SoundOff
// mutes the first group itself, while these fall silent through the paused listener at volume 0.
const Field kOthers[] = {&GamePlay::BallJump, &GamePlay::coinTickSound, &GamePlay::coinCountEndSound,
                         &GamePlay::finishPortalSound, &GamePlay::GraveYardAmbienceSound};

// For both stored settings 0 means on and 1 means off. paused and volume are the global listener's
// expected state after the build, and the two Heard flags are checked on sources that have been
// started.
struct SettingsCase {
  const char* name;
  int sound;
  int music;
  bool paused;
  float volume;
  bool effectsHeard;
  bool musicHeard;
  std::vector<std::string> lines;  // the diagnostic lines of the settings, in order
};

class GamePlaySettingsTest : public GamePlayWorld, public ::testing::WithParamInterface<SettingsCase> {};

TEST_P(GamePlaySettingsTest, StoredSettingsDecideWhatIsHeard) {
  const SettingsCase& c = GetParam();
  SetPref(PrefKeys::kSound, c.sound);
  SetPref(PrefKeys::kMusic, c.music);
  // The stored values must be in place before this call, because the checks below follow it
  // without running a frame.
  Build();

  EXPECT_EQ(rw::AudioListener::pause(), c.paused);
  EXPECT_FLOAT_EQ(rw::AudioListener::volume(), c.volume);
  EXPECT_EQ(gp->audio().listenerPausedAtStart(), c.paused);
  EXPECT_EQ(Pref(PrefKeys::kSound), c.sound) << "stored again by the toggle";
  std::vector<std::string> lines;
  // Only the four lines written by the settings are kept, so other log output cannot disturb the
  // comparison, and their order still counts.
  for (const std::string& line : log.Lines()) {
    if (line == "Sound On Func Called" || line == "Sound Off Func Called" || line == "Music On Again" ||
        line == "Ignore hoo gya hai") {
      lines.push_back(line);
    }
  }
  EXPECT_EQ(lines, c.lines);

  // Every source is started first, so a false IsHeard below points to a mute or to the listener
  // and not to a source that was never played.
  for (Field f : kEffects) (gp->*f)->Play();
  for (Field f : kOthers) (gp->*f)->Play();
  gp->musicSource->Play();
  for (Field f : kEffects) EXPECT_EQ((gp->*f)->IsHeard(), c.effectsHeard) << (gp->*f)->name();
  for (Field f : kOthers) EXPECT_EQ((gp->*f)->IsHeard(), c.effectsHeard) << (gp->*f)->name();
  EXPECT_EQ(gp->musicSource->IsHeard(), c.musicHeard);
}

// Sound off with music on is the row to watch: the listener is paused at volume 0 and yet the
// music is heard, so the music source has to be exempt from both. That row alone logs the
// exemption line.
INSTANTIATE_TEST_SUITE_P(
    SoundAndMusic, GamePlaySettingsTest,
    ::testing::Values(
        SettingsCase{"SoundOnMusicOn", 0, 0, false, 1, true, true, {"Sound On Func Called", "Music On Again"}},
        SettingsCase{"SoundOnMusicOff", 0, 1, false, 1, true, false, {"Sound On Func Called"}},
        SettingsCase{"SoundOffMusicOn", 1, 0, true, 0, false, true, {"Sound Off Func Called", "Ignore hoo gya hai"}},
        SettingsCase{"SoundOffMusicOff", 1, 1, true, 0, false, false, {"Sound Off Func Called"}}),
    [](const auto& info) { return std::string(info.param.name); });

using GamePlayAudioTest = GamePlayWorld;

// The listener starts paused at volume 0.25, which neither setting would leave behind: sound on
// gives unpaused at 1, sound off gives paused at 0. A stray write from either branch therefore
// shows up in the checks.
TEST_F(GamePlayAudioTest, SoundValueOtherThanZeroOrOneChangesNothing) {
  for (const int sound : {2, -1, 7}) {
    SCOPED_TRACE(sound);
    SetPref(PrefKeys::kSound, sound);
    SetPref(PrefKeys::kMusic, 5);
    rw::AudioListener::SetPause(true);
    rw::AudioListener::SetVolume(0.25f);
    GamePlay& controller = Build();
    for (Field f : kEffects) EXPECT_FALSE((controller.*f)->mute);
    EXPECT_FALSE(controller.musicSource->mute);
    EXPECT_FALSE(controller.musicSource->ignoreListenerPause);
    EXPECT_TRUE(rw::AudioListener::pause());
    EXPECT_FLOAT_EQ(rw::AudioListener::volume(), 0.25f);
    EXPECT_EQ(Pref(PrefKeys::kSound), sound);
    EXPECT_FALSE(log.Contains("Sound On Func Called"));
    EXPECT_FALSE(log.Contains("Sound Off Func Called"));
    // The next round builds another controller, so the old one is destroyed and a frame is run
    // first. The fixture's lists are emptied as well, or they would still hold the entries of the
    // previous round.
    rw::Destroy(controller.gameObject());
    engine.RunFrame();
    levels.clear();
    balls.clear();
    rigs.clear();
  }
}

TEST_F(GamePlayAudioTest, SoundOffAppliedTwiceIsTheSameAsOnce) {
  SetPref(PrefKeys::kSound, 1);
  Build();
  // Takes a snapshot of ten flags: two for the listener, the mutes of the five effects, and the
  // music's mute with its two listener exemptions. Comparing whole snapshots catches a toggle that
  // flips something on the second call.
  const auto state = [this] {
    std::vector<bool> flags{rw::AudioListener::pause(), rw::AudioListener::volume() == 0};
    for (Field f : kEffects) flags.push_back((gp->*f)->mute);
    flags.push_back(gp->musicSource->mute);
    flags.push_back(gp->musicSource->ignoreListenerPause);
    flags.push_back(gp->musicSource->ignoreListenerVolume);
    return flags;
  };
  gp->SoundOff();
  const std::vector<bool> once = state();
  gp->SoundOff();
  EXPECT_EQ(state(), once);
  EXPECT_EQ(Pref(PrefKeys::kSound), 1);
}

// isPlaying and IsHeard are separate: MusicOn starts the source without touching the mute that the
// stored setting put on it, so it plays unheard.
TEST_F(GamePlayAudioTest, MusicOnPlaysTheMusicWhichStaysMutedWithMusicOff) {
  SetPref(PrefKeys::kMusic, 1);
  Build();
  gp->MusicOn();
  EXPECT_TRUE(gp->musicSource->isPlaying());
  EXPECT_FALSE(gp->musicSource->IsHeard());
  gp->MusicOff();
  EXPECT_FALSE(gp->musicSource->isPlaying());
}

TEST_F(GamePlayAudioTest, ClicksAreSilentForTheFirstSecond) {
  struct Case {
    int sound;
    bool mutedAfter;
  };
  // Each round needs a newly built controller because the mute is timed from its creation. The
  // first tap comes at 0.5 s, the second at 0.5 + 0.55 = 1.05 s, just past the one-second limit;
  // with sound off the mute remains after it.
  for (const Case c : {Case{0, false}, Case{1, true}}) {
    SCOPED_TRACE(c.sound);
    SetPref(PrefKeys::kSound, c.sound);
    GamePlay& controller = Build();
    EXPECT_TRUE(controller.clickSound->mute) << "muted at creation";
    RunGameSeconds(0.5);
    controller.TapSound();
    EXPECT_FALSE(controller.clickSound->IsHeard()) << "a click in the first second is silent";
    RunGameSeconds(0.55);
    EXPECT_EQ(controller.clickSound->mute, c.mutedAfter);
    controller.TapSound();
    EXPECT_EQ(controller.clickSound->IsHeard(), c.sound == 0);
    rw::Destroy(controller.gameObject());
    engine.RunFrame();
    levels.clear();
    balls.clear();
    rigs.clear();
  }
}

TEST_F(GamePlayAudioTest, ClickExemptions) {
  Build();
  // Waits out the click mute of the first second, which would otherwise make the IsHeard checks
  // fail for the wrong reason.
  RunGameSeconds(1.1);
  rw::AudioListener::SetPause(true);
  gp->TapSound();
  EXPECT_TRUE(gp->clickSound->ignoreListenerPause);
  EXPECT_FALSE(gp->clickSound->ignoreListenerVolume);
  EXPECT_TRUE(gp->clickSound->IsHeard()) << "heard through the pause";
  rw::AudioListener::SetVolume(0);
  EXPECT_FALSE(gp->clickSound->IsHeard()) << "but not through a zero volume";

  // Muted by hand to show that TapSoundOverVolume clears the mute itself, besides adding the
  // volume exemption that TapSound leaves off.
  gp->clickSound->mute = true;
  gp->TapSoundOverVolume();
  EXPECT_TRUE(gp->clickSound->ignoreListenerVolume);
  EXPECT_FALSE(gp->clickSound->mute);
  EXPECT_TRUE(gp->clickSound->IsHeard()) << "heard through pause and volume";

  // The click is stopped so that isPlaying can only come from the two taps below. The setting
  // changes after the build, which shows that the taps read the stored value when they are called.
  gp->clickSound->Stop();
  SetPref(PrefKeys::kSound, 1);
  gp->TapSound();
  gp->TapSoundOverVolume();
  EXPECT_FALSE(gp->clickSound->isPlaying()) << "no click with sound off";
}

TEST_F(GamePlayAudioTest, HooksPlayTheirSourceWhateverTheSetting) {
  SetPref(PrefKeys::kSound, 1);
  Build();
  struct Hook {
    void (GamePlay::*op)();
    Field source;
  };
  // Pairs a controller operation with the source it must start, both as member pointers. Playing
  // does not depend on being heard, so the hooks work with sound off too.
  const Hook hooks[] = {
      {&GamePlay::PlayCompletionSound, &GamePlay::LevelCompleteSound},
      {&GamePlay::PlayFailureSound, &GamePlay::GameOverFailed},
      {&GamePlay::PlayMusic, &GamePlay::musicSource},
      {&GamePlay::PlayCountdownWarning, &GamePlay::countdownWarningSound},
      {&GamePlay::PlayGraveyardAmbience, &GamePlay::GraveYardAmbienceSound},
  };
  GamePlay& controller = *gp;
  for (const Hook& hook : hooks) {
    rw::AudioSource& source = *(controller.*hook.source);
    // Since the hooks run in turn on one controller, this also shows that no earlier hook started
    // this source.
    EXPECT_FALSE(source.isPlaying());
    (controller.*hook.op)();
    EXPECT_TRUE(source.isPlaying()) << source.name();
  }
}

// A level's own content starts the graveyard's ambience: its start events call the relay on its root, which
// reaches the controller; a level still hidden calls nothing, and a relay with no controller says so.
TEST_F(GamePlayAudioTest, ALevelsStartEventsStartTheAmbienceThroughTheRelay) {
  Build();
  engine.RunFrame();
  rw::GameObject* level = Make("Level25", levels[0]);
  // Hidden before the components are added, so the start events have no active frame in which to
  // run until the level is shown.
  level->SetActive(false);
  level->AddComponent<GamePlayRelay>();
  auto* start = level->AddComponent<StartEvents>();
  // The event names its target by object, component and method. The relay is found by that text,
  // so renaming the class or the method breaks the link without a compile error.
  start->onStart.push_back({level, "GamePlayRelay", "GraveYardZombieSound_Func", nullptr});
  engine.RunFrames(3);
  EXPECT_FALSE(gp->GraveYardAmbienceSound->isPlaying()) << "hidden: not started";

  level->SetActive(true);
  engine.RunFrame();
  EXPECT_TRUE(gp->GraveYardAmbienceSound->isPlaying());
  EXPECT_FALSE(log.Contains("GamePlayRelay"));

  // With the controller gone the relay is called directly, and it has to answer with a log line
  // that carries its own path instead of reaching for a missing object.
  rw::Destroy(gp->gameObject());
  engine.RunFrame();
  level->GetComponent<GamePlayRelay>()->GraveYardZombieSound_Func();
  EXPECT_TRUE(log.Contains(level->Path() + ": GamePlayRelay.GraveYardZombieSound_Func: no GamePlay is registered"));
}

TEST_F(GamePlayAudioTest, RatingPopUpSilencesTheCoinCountWhileShown) {
  Build();
  engine.RunFrame();
  rw::GameObject* popup = Make("RateUsPopUp");
  popup->SetActive(false);
  popup->AddComponent<RateUsSoundIssue>();
  engine.RunFrame();
  EXPECT_EQ(log.Count("PopUp Activate"), 0) << "nothing while hidden";

  popup->SetActive(true);
  // Three frames give three log lines, one from each frame's run of the guard.
  engine.RunFrames(3);
  EXPECT_TRUE(gp->coinTickSound->mute);
  EXPECT_TRUE(gp->coinCountEndSound->mute);
  EXPECT_EQ(log.Count("PopUp Activate"), 3) << "once a frame while shown";
  // Undoes the mute by hand, as other code might, to show that the guard sets it again on the next
  // frame and does not rely on having done it once.
  gp->coinTickSound->mute = false;
  engine.RunFrame();
  EXPECT_TRUE(gp->coinTickSound->mute) << "muted again every frame";

  // No frame runs between hiding the pop-up and the checks, so the mutes must be lifted during the
  // SetActive call itself.
  popup->SetActive(false);
  EXPECT_FALSE(gp->coinTickSound->mute);
  EXPECT_FALSE(gp->coinCountEndSound->mute);
  gp->coinTickSound->Play();
  EXPECT_TRUE(gp->coinTickSound->IsHeard());
}

}  // namespace

// What is heard: the listener's pause and volume against each source's exemptions and mute, pause and resume,
// disabled and inactive sources, start-by-itself, one-shot ends, restarts, bad clips and scene loads.
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>
#include <unistd.h>

#include <cmath>
#include <filesystem>
#include <fstream>

#include "platform/audio/AudioListener.h"
#include "platform/audio/AudioSource.h"
#include "platform/audio/AudioSystem.h"
#include "tests/EngineFixture.h"

namespace {

using rw::AudioListener;
using rw::AudioSource;

// Drives audio sources and the shared listener through short scenarios and reads back what is
// playing, what is heard, how far playback has moved and what was logged. The listener's pause and
// volume are static, so one call affects every source. Tests of explicit playback build sources
// with MakeSource and call Play() themselves, while tests of activation deactivate the object
// first, set the fields, then activate it. Several checks run straight after a call, before any
// frame, so those state changes must show at once. Others step the engine to move playback time.
class AudioTest : public EngineTest {
 protected:
  // The object is already active when the component is added, so clip and loop arrive only after
  // that. Use an inactive object instead when a test needs fields to be in place at activation.
  // The name and parent also fix the path seen in log messages, such as /Panel/Click.
  AudioSource* MakeSource(const std::string& name, const std::string& clip, bool loop = false,
                          rw::GameObject* parent = nullptr) {
    rw::GameObject* go = Make(name, parent);
    auto* source = go->AddComponent<AudioSource>();
    source->clip = clip;
    source->loop = loop;
    return source;
  }
};

TEST_F(AudioTest, HeardFollowsPauseVolumeExemptionsAndMute) {
  struct Case {
    bool paused;
    float listenerVolume;
    bool ignorePause;
    bool ignoreVolume;
    bool mute;
  };
  std::vector<Case> cases;
  // Each of the five bits sets one field, so 0 to 31 covers every combination. For example 9 is 8
  // + 1: paused, listener volume 1, exempt from volume but not from pause, not muted, and so
  // expected silent.
  for (int bits = 0; bits < 32; ++bits) {
    cases.push_back(
        {(bits & 1) != 0, (bits & 2) != 0 ? 0.0f : 1.0f, (bits & 4) != 0, (bits & 8) != 0, (bits & 16) != 0});
  }
  // One looping source serves all 32 cases: it cannot run out between frames, and each case also
  // tests the change from the one before.
  AudioSource* source = MakeSource("Music", "coin_tick", true);
  source->Play();
  for (const Case& c : cases) {
    AudioListener::SetPause(c.paused);
    AudioListener::SetVolume(c.listenerVolume);
    source->ignoreListenerPause = c.ignorePause;
    source->ignoreListenerVolume = c.ignoreVolume;
    source->mute = c.mute;
    engine.RunFrame();
    // Each exemption cancels only its own cause of silence, and mute overrides both.
    const bool expected = !c.mute && (!c.paused || c.ignorePause) && (c.listenerVolume > 0 || c.ignoreVolume);
    SCOPED_TRACE(::testing::Message() << "pause " << c.paused << ", volume " << c.listenerVolume << ", ignore pause "
                                      << c.ignorePause << ", ignore volume " << c.ignoreVolume << ", mute " << c.mute);
    EXPECT_EQ(source->IsHeard(), expected);
    EXPECT_TRUE(source->isPlaying()) << "neither pause nor volume nor mute stops a source";
  }
}

TEST_F(AudioTest, EffectiveVolumeScalesByTheListenerUnlessExempt) {
  AudioSource* source = MakeSource("Tick", "coin_tick", true);
  source->volume = 0.5f;
  AudioListener::SetVolume(0.4f);
  // 0.5 of its own times 0.4 from the listener gives 0.2; the exemption below drops the 0.4 and
  // leaves 0.5.
  EXPECT_FLOAT_EQ(source->EffectiveVolume(), 0.2f);
  source->ignoreListenerVolume = true;
  EXPECT_FLOAT_EQ(source->EffectiveVolume(), 0.5f);
  source->mute = true;
  EXPECT_FLOAT_EQ(source->EffectiveVolume(), 0.0f);
  source->mute = false;
  // Mute is off again and the listener exemption still on, so only the source's own volume can
  // explain the silence.
  source->volume = 0;
  source->Play();
  EXPECT_FALSE(source->IsHeard()) << "a source at volume 0 plays silently";
}

TEST_F(AudioTest, PausedSourcesHoldTheirPlaceAndResumeWhenThePauseLifts) {
  AudioSource* held = MakeSource("Fall", "fall");
  // Same one-shot clip as the held source, so the exemption is the only difference between them.
  AudioSource* exempt = MakeSource("Jingle", "fall");
  exempt->ignoreListenerPause = true;
  held->Play();
  exempt->Play();
  engine.RunFrames(10);
  const double before = held->time();
  ASSERT_GT(before, 0.0);

  AudioListener::SetPause(true);
  engine.RunFrames(6);
  EXPECT_TRUE(held->isPlaying());
  EXPECT_TRUE(held->IsHeldByPause());
  EXPECT_FALSE(held->IsHeard());
  EXPECT_DOUBLE_EQ(held->time(), before) << "a held source does not move on";
  EXPECT_TRUE(exempt->IsHeard());
  EXPECT_GT(exempt->time(), before) << "an exempt source plays on through the pause";
  // Held far past its clip's end, it still does not end.
  engine.RunSeconds(held->clipLength() * 2);
  EXPECT_TRUE(held->isPlaying());
  EXPECT_FALSE(exempt->isPlaying()) << "the exempt one-shot ended meanwhile";

  AudioListener::SetPause(false);
  // Checked before a frame runs: lifting the pause is enough, with no new Play().
  EXPECT_TRUE(held->isPlaying());
  EXPECT_TRUE(held->IsHeard());
  engine.RunFrame();
  // The lower bound rules out a restart, which would be at most one frame in; the upper bound
  // rules out counting the time spent paused.
  EXPECT_GT(held->time(), before);
  EXPECT_LT(held->time(), before + 0.05) << "resumed where it was, not from the start";
}

TEST_F(AudioTest, DisabledOrInactiveSourcesStopAndCannotPlay) {
  rw::LogCapture log;
  rw::GameObject* parent = Make("Panel");
  AudioSource* source = MakeSource("Click", "coin_tick", true, parent);
  source->Play();
  ASSERT_TRUE(source->IsHeard());

  source->SetEnabled(false);
  EXPECT_FALSE(source->isPlaying());
  EXPECT_FALSE(source->IsHeard());
  source->Play();
  EXPECT_FALSE(source->isPlaying());
  EXPECT_TRUE(log.Contains("/Panel/Click: cannot play a disabled audio source"));

  source->SetEnabled(true);
  source->Play();
  ASSERT_TRUE(source->IsHeard());
  parent->SetActive(false);
  EXPECT_FALSE(source->isPlaying()) << "deactivating an ancestor stops the source";
  EXPECT_FALSE(source->IsHeard());
  parent->SetActive(true);
  EXPECT_FALSE(source->isPlaying()) << "without playOnAwake it stays stopped";
}

TEST_F(AudioTest, PlayOnAwakeStartsFromTheBeginningOnEveryActivation) {
  rw::GameObject* go = Make("Lobby");
  // Inactive first, so that playOnAwake and the clip are set before the activation that reads
  // them.
  go->SetActive(false);
  auto* music = go->AddComponent<AudioSource>();
  music->clip = "coin_tick";
  music->loop = true;
  music->playOnAwake = true;
  EXPECT_FALSE(music->isPlaying()) << "not while the object is inactive";

  go->SetActive(true);
  EXPECT_TRUE(music->isPlaying());
  EXPECT_EQ(music->time(), 0.0);
  // Moves playback off zero, so that the second check for 0.0 proves a restart.
  engine.RunFrames(3);
  go->SetActive(false);
  EXPECT_FALSE(music->isPlaying());
  go->SetActive(true);
  EXPECT_TRUE(music->isPlaying());
  EXPECT_EQ(music->time(), 0.0);

  // Enabling the component counts as activation too: stop it, disable, re-enable.
  music->SetEnabled(false);
  music->SetEnabled(true);
  EXPECT_TRUE(music->isPlaying());

  // The flag is consulted at each enabling, so clearing it later stops the next automatic start.
  music->playOnAwake = false;
  music->SetEnabled(false);
  music->SetEnabled(true);
  EXPECT_FALSE(music->isPlaying());
}

TEST_F(AudioTest, OneShotsEndByThemselvesInRealTimeAndLoopsGoOn) {
  AudioSource* click = MakeSource("Click", "click");
  AudioSource* loop = MakeSource("Loop", "click", true);
  click->Play();
  loop->Play();
  ASSERT_GT(click->clipLength(), 0.0);
  // Audio runs on real time: stopped game time does not hold a clip.
  rw::Time::SetTimeScale(0);
  engine.RunSeconds(click->clipLength() + 0.1);
  EXPECT_FALSE(click->isPlaying());
  EXPECT_FALSE(click->IsHeard());
  EXPECT_TRUE(loop->isPlaying());
  // More than a full clip length has passed, so a time below the length shows that the loop
  // wrapped.
  EXPECT_LT(loop->time(), loop->clipLength());
}

TEST_F(AudioTest, PlayRestartsFromTheStart) {
  AudioSource* source = MakeSource("Fall", "fall");
  source->Play();
  engine.RunFrames(20);
  // Confirms that playback has really advanced, or the return to 0.0 below would prove nothing.
  ASSERT_GT(source->time(), 0.2);
  source->Play();
  EXPECT_TRUE(source->isPlaying());
  EXPECT_EQ(source->time(), 0.0);
  source->Stop();
  EXPECT_FALSE(source->isPlaying());
  EXPECT_FALSE(source->IsHeard());
}

TEST_F(AudioTest, UnknownOrMissingClipsWarnAndStaySilent) {
  rw::LogCapture log;
  rw::GameObject* go = Make("Horn");
  go->SetActive(false);
  auto* source = go->AddComponent<AudioSource>();
  source->clip = "trumpet";
  go->SetActive(true);
  // Logged by activation alone, before any Play(); the two calls below must not add to the count.
  EXPECT_EQ(log.Count("/Horn: no audio clip named 'trumpet'; the source stays silent"), 1);
  source->Play();
  source->Play();
  EXPECT_FALSE(source->isPlaying());
  EXPECT_FALSE(source->IsHeard());
  EXPECT_EQ(log.Count("/Horn: no audio clip named 'trumpet'; the source stays silent"), 1) << "warned once";

  AudioSource* empty = MakeSource("Empty", "");
  empty->Play();
  EXPECT_FALSE(empty->isPlaying());
  EXPECT_TRUE(log.Contains("/Empty: AudioSource has no clip; the source stays silent"));

  // Assigned with no reactivation: the earlier failed lookup must not stick to the source.
  source->clip = "jump";
  source->Play();
  EXPECT_TRUE(source->isPlaying()) << "a corrected clip plays";
}

TEST_F(AudioTest, BadVolumesAreWarnedAboutAndClamped) {
  rw::LogCapture log;
  AudioListener::SetVolume(2.0f);
  EXPECT_EQ(AudioListener::volume(), 1.0f);
  // A value other than 0 or 1, so that keeping it can be told apart from clamping the NaN to
  // either end.
  AudioListener::SetVolume(0.5f);
  AudioListener::SetVolume(std::nanf(""));
  EXPECT_EQ(AudioListener::volume(), 0.5f) << "a NaN keeps the volume it had";
  EXPECT_TRUE(log.Contains("audio listener volume 2 is outside 0..1; using 1"));

  rw::GameObject* go = Make("Loud");
  go->SetActive(false);
  auto* source = go->AddComponent<AudioSource>();
  source->clip = "jump";
  // Assigned while inactive; activation does the check and writes the clamped 1 back into the
  // field.
  source->volume = 3;
  go->SetActive(true);
  EXPECT_EQ(source->volume, 1.0f);
  EXPECT_TRUE(log.Contains("/Loud: AudioSource volume 3 is outside 0..1; using 1"));
}

TEST_F(AudioTest, ListenerStateOutlivesASceneLoadAndNewSourcesObeyIt) {
  // The process id keeps test processes running side by side out of each other's directory.
  const auto dir = std::filesystem::temp_directory_path() / ("rollway_audio_" + std::to_string(::getpid()));
  std::filesystem::create_directories(dir);
  const auto file = dir / "Tiny.json";
  // The temporary stream closes at the end of this statement, so the file is complete before it is
  // loaded.
  std::ofstream(file) << R"({"scene": "Tiny", "objects": [
    {"name": "Music", "components": [{"type": "AudioSource", "clip": "coin_tick", "loop": true,
                                       "playOnAwake": true}]},
    {"name": "Exempt", "components": [{"type": "AudioSource", "clip": "coin_tick", "loop": true,
                                        "playOnAwake": true, "ignoreListenerPause": true,
                                        "ignoreListenerVolume": true}]}]})";
  // Set before the load, so the sources that start with the scene meet a listener already paused.
  AudioListener::SetPause(true);
  AudioListener::SetVolume(0.25f);
  engine.LoadSceneFile(file, "Tiny", 0);
  engine.RunFrame();
  EXPECT_TRUE(AudioListener::pause());
  EXPECT_EQ(AudioListener::volume(), 0.25f);

  auto* music = engine.scene().FindByPath("/Music")->GetComponent<AudioSource>();
  auto* exempt = engine.scene().FindByPath("/Exempt")->GetComponent<AudioSource>();
  EXPECT_TRUE(music->isPlaying()) << "playOnAwake started it with the scene";
  EXPECT_FALSE(music->IsHeard()) << "held by the pause that came through the load";
  EXPECT_TRUE(exempt->IsHeard());
  EXPECT_FLOAT_EQ(exempt->EffectiveVolume(), 1.0f);

  const rw::Json dump = engine.DumpState();
  EXPECT_EQ(dump["audio"]["paused"], true);
  // Only the exempt source is listed, as path and clip; the held one is playing but not heard.
  EXPECT_EQ(dump["audio"]["heard"], rw::Json::array({"/Exempt (coin_tick)"}));
  std::filesystem::remove_all(dir);
}

}  // namespace

// The device path through SDL_mixer (the dummy driver under ctest): channels follow volume, mute and the
// listener's pause; with no usable driver the game carries on silent and keeps the same state.
#include <SDL_mixer.h>
#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <condition_variable>
#include <cstdlib>
#include <mutex>
#include <numbers>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "platform/audio/AudioListener.h"
#include "platform/audio/AudioSource.h"
#include "platform/audio/AudioSystem.h"
#include "platform/audio/ClipRecipes.h"
#include "tests/EngineFixture.h"

namespace {

using rw::AudioListener;
using rw::AudioSource;
using rw::AudioSystem;

// Sets an environment variable for the test's length.
class ScopedEnv {
 public:
  // The old value is copied into a string before setenv runs, because the pointer from getenv may
  // not stay valid once the variable changes.
  ScopedEnv(const char* name, const char* value) : name_(name) {
    if (const char* old = std::getenv(name)) old_ = old;
    setenv(name, value, 1);
  }
  // An unset variable and one set to an empty value are different states, so the first is removed
  // again instead of being set to nothing.
  ~ScopedEnv() {
    if (old_) {
      setenv(name_, old_->c_str(), 1);
    } else {
      unsetenv(name_);
    }
  }
  // A copy would restore the variable a second time, perhaps over a newer value.
  ScopedEnv(const ScopedEnv&) = delete;
  ScopedEnv& operator=(const ScopedEnv&) = delete;

 private:
  // Only the pointer is kept, so the name must outlive the object. The tests pass string literals.
  const char* name_;
  std::optional<std::string> old_;
};

class AudioDeviceTest : public EngineTest {
 protected:
  // Does not start the source, so a test can still change its fields before Play.
  AudioSource* MakeSource(const std::string& name, const std::string& clip, bool loop) {
    auto* source = Make(name)->AddComponent<AudioSource>();
    source->clip = clip;
    source->loop = loop;
    return source;
  }
};

TEST_F(AudioDeviceTest, MixerChannelsFollowVolumeMuteAndTheListenersPause) {
  // Must come before OpenDevice, as SDL reads the variable when it opens audio.
  ScopedEnv driver("SDL_AUDIODRIVER", "dummy");
  AudioSystem& audio = AudioSystem::Get();
  ASSERT_TRUE(audio.OpenDevice());
  // With the clips rendered, Play gets a mixer channel at once, and the states read below exist
  // without running a frame.
  audio.WaitForClips();
  AudioSource* music = MakeSource("Music", "coin_tick", true);
  AudioSource* click = MakeSource("Click", "coin_tick", true);
  click->ignoreListenerPause = true;
  music->volume = 0.5f;
  music->Play();
  click->Play();
  auto m = audio.MixerState(*music);
  auto c = audio.MixerState(*click);
  ASSERT_TRUE(m && c);
  EXPECT_NE(m->channel, c->channel);
  // SDL_mixer counts volume from 0 to 128, so a source at 0.5 gives 64.
  EXPECT_EQ(m->volume, MIX_MAX_VOLUME / 2);
  EXPECT_FALSE(m->paused);

  AudioListener::SetVolume(0.5f);
  // Source and listener volumes multiply: 0.5 times 0.5 of 128 is 32. No frame is run first, so
  // the listener's setters must reach the mixer at once.
  EXPECT_EQ(audio.MixerState(*music)->volume, MIX_MAX_VOLUME / 4);
  AudioListener::SetPause(true);
  EXPECT_TRUE(audio.MixerState(*music)->paused);
  EXPECT_FALSE(audio.MixerState(*click)->paused) << "exempt from the pause";
  AudioListener::SetPause(false);
  EXPECT_FALSE(audio.MixerState(*music)->paused);

  music->mute = true;
  // mute is a plain field, so the mixer learns of the change only when a frame updates the source.
  // The muted source keeps its channel at volume 0.
  engine.RunFrame();
  EXPECT_EQ(audio.MixerState(*music)->volume, 0);
  music->Stop();
  EXPECT_FALSE(audio.MixerState(*music).has_value());

  AudioSource* oneShot = MakeSource("Tick", "coin_tick", false);
  oneShot->Play();
  ASSERT_TRUE(audio.MixerState(*oneShot).has_value());
  // The extra 0.1 seconds carries the run past the clip's end, after which the channel must be
  // given back.
  engine.RunSeconds(oneShot->clipLength() + 0.1);
  EXPECT_FALSE(oneShot->isPlaying());
  EXPECT_FALSE(audio.MixerState(*oneShot).has_value());
  audio.CloseDevice();
  EXPECT_TRUE(click->isPlaying()) << "closing the device keeps the sources' state";
}

// A recipe that renders only once the test lets it, so what happens while a clip is synthesised can be seen.
class Gate {
 public:
  // GatedClip takes no arguments, so the test and the thread that renders the clip meet through
  // this one shared gate.
  static Gate& Get() {
    static Gate gate;
    return gate;
  }
  void Close() {
    const std::lock_guard lock(mutex_);
    open_ = false;
  }
  // The flag changes under the lock, and waiters are woken after its release so they can take it
  // straight away. notify_all frees every render that is waiting.
  void Open() {
    {
      const std::lock_guard lock(mutex_);
      open_ = true;
    }
    changed_.notify_all();
  }
  // The predicate covers false wake-ups and also a gate opened before anyone waits, in which case
  // this returns at once.
  void Pass() {
    std::unique_lock lock(mutex_);
    changed_.wait(lock, [this] { return open_; });
  }

 private:
  std::mutex mutex_;
  std::condition_variable changed_;
  bool open_ = true;
};

// Half a second of samples at a constant level, which is why the tests expect a clipLength of 0.5.
// The gate comes first, so no part of the clip exists until it opens.
rw::PcmClip GatedClip() {
  Gate::Get().Pass();
  rw::PcmClip clip;
  clip.sampleRate = rw::synth::kSampleRate;
  clip.samples.assign(rw::synth::kSampleRate / 2, 1000);
  return clip;
}

TEST_F(AudioDeviceTest, ALoopAskedForWhileItsClipIsSynthesisedStartsOnceReadyAndAOneShotIsSkipped) {
  ScopedEnv driver("SDL_AUDIODRIVER", "dummy");
  // Closed before the recipe is added and the device opened, so rendering cannot finish before the
  // test looks.
  Gate::Get().Close();
  ASSERT_TRUE(rw::ClipRecipes::Add("gated test clip", &GatedClip));
  AudioSystem& audio = AudioSystem::Get();
  ASSERT_TRUE(audio.OpenDevice());
  AudioSource* music = MakeSource("Music", "gated test clip", true);
  AudioSource* tap = MakeSource("Tap", "gated test clip", false);
  music->Play();
  tap->Play();
  engine.RunSeconds(0.2);
  EXPECT_TRUE(music->isPlaying()) << "the loop waits for its clip";
  EXPECT_FALSE(music->IsHeard());
  EXPECT_EQ(music->time(), 0.0) << "from its start, once it sounds";
  EXPECT_FALSE(audio.MixerState(*music).has_value());
  EXPECT_FALSE(tap->isPlaying()) << "a tap heard late would be heard wrong";

  // The gate must open before WaitForClips, which would otherwise wait for a render that cannot
  // finish.
  Gate::Get().Open();
  audio.WaitForClips();
  ASSERT_TRUE(audio.MixerState(*music).has_value()) << "handed to the mixer once ready";
  EXPECT_TRUE(music->IsHeard());
  EXPECT_DOUBLE_EQ(music->clipLength(), 0.5);
  engine.RunSeconds(0.1);
  EXPECT_GT(music->time(), 0.0);
  // The tap skipped earlier is not kept for later; it has to be played again.
  tap->Play();
  EXPECT_TRUE(tap->isPlaying()) << "ready now";
  EXPECT_TRUE(audio.MixerState(*tap).has_value());
  audio.CloseDevice();
}

// A pure 441 Hz tone, a whole number of periods long, so it loops without a seam.
rw::PcmClip ToneClip() {
  rw::PcmClip clip;
  clip.sampleRate = rw::synth::kSampleRate;
  clip.loopable = true;
  for (int i = 0; i < clip.sampleRate / 10; ++i) {
    clip.samples.push_back(static_cast<int16_t>(12000 * std::sin(2 * std::numbers::pi * 441 * i / clip.sampleRate)));
  }
  return clip;
}

// What the device mixed, as its post-mix hook hands it over on the audio thread.
struct Capture {
  std::mutex mutex;
  std::vector<int16_t> samples;
  static void Hook(void* data, Uint8* stream, int length) {
    auto& capture = *static_cast<Capture*>(data);
    const std::lock_guard lock(capture.mutex);
    const auto* s = reinterpret_cast<const int16_t*>(stream);
    capture.samples.insert(capture.samples.end(), s, s + length / 2);
  }
  // The tone's frequency in what was mixed since the last call, from its rising zero crossings.
  double Frequency(int channels, int rate) {
    const std::lock_guard lock(mutex);
    int rising = 0;
    for (size_t i = static_cast<size_t>(channels); i < samples.size(); i += static_cast<size_t>(channels)) {
      if (samples[i - static_cast<size_t>(channels)] < 0 && samples[i] >= 0) ++rising;
    }
    const double seconds = static_cast<double>(samples.size() / static_cast<size_t>(channels)) / rate;
    samples.clear();
    return seconds > 0 ? rising / seconds : 0;
  }
};

// The device plays a loop at its pitch: the tone an octave up at 2, down at 0.5, and as rendered at 1.
TEST_F(AudioDeviceTest, ALoopsPitchSetsTheFrequencyTheDevicePlays) {
  ScopedEnv driver("SDL_AUDIODRIVER", "dummy");
  rw::ClipRecipes::Add("tone test clip", &ToneClip);
  AudioSystem& audio = AudioSystem::Get();
  ASSERT_TRUE(audio.OpenDevice());
  audio.WaitForClips();
  int rate = 0;
  int channels = 0;
  Uint16 format = 0;
  ASSERT_NE(Mix_QuerySpec(&rate, &format, &channels), 0);
  ASSERT_EQ(format, AUDIO_S16SYS);
  Capture capture;
  Mix_SetPostMix(&Capture::Hook, &capture);
  AudioSource* tone = MakeSource("Tone", "tone test clip", true);
  tone->Play();
  auto heardAt = [&](float pitch) {
    tone->pitch = pitch;
    engine.RunFrame();
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    capture.Frequency(channels, rate);  // what was mixed before the change took hold
    std::this_thread::sleep_for(std::chrono::milliseconds(400));
    return capture.Frequency(channels, rate);
  };
  EXPECT_NEAR(heardAt(1), 441, 25);
  EXPECT_NEAR(heardAt(2), 882, 45);
  EXPECT_NEAR(heardAt(0.5f), 220.5, 15);
  tone->Stop();
  tone->Play();
  EXPECT_NEAR(heardAt(0.5f), 220.5, 15) << "a replay keeps the pitch";
  Mix_SetPostMix(nullptr, nullptr);
  audio.CloseDevice();
}

// A silent run renders ahead too, but a clip asked for before it is ready is waited for: its length and loop are
// known at once, as when rendered on demand, so the run goes the same way.
TEST_F(AudioDeviceTest, WithoutADeviceAClipRenderedAheadIsWaitedForWhenAskedFor) {
  Gate::Get().Close();
  ASSERT_TRUE(rw::ClipRecipes::Add("gated ahead clip", &GatedClip));
  AudioSystem& audio = AudioSystem::Get();
  audio.RenderClipsAhead();
  // Play blocks this thread until the clip is ready, so another thread has to open the gate. The
  // 50 ms delay gives Play time to arrive while the gate is still closed.
  std::thread opener([] {
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    Gate::Get().Open();
  });
  AudioSource* tap = MakeSource("Tap", "gated ahead clip", false);
  tap->Play();
  // A std::thread destroyed while joinable ends the program, so it is joined before the checks.
  opener.join();
  EXPECT_TRUE(tap->isPlaying()) << "a one-shot is not skipped when nothing is heard";
  EXPECT_DOUBLE_EQ(tap->clipLength(), 0.5);
  engine.RunSeconds(0.6);
  EXPECT_FALSE(tap->isPlaying()) << "and it ends after its length";
  EXPECT_FALSE(audio.deviceOpen());
}

TEST_F(AudioDeviceTest, NoUsableDriverLogsOneLineAndKeepsTheState) {
  ScopedEnv driver("SDL_AUDIODRIVER", "no_such_driver");
  rw::LogCapture log;
  AudioSystem& audio = AudioSystem::Get();
  EXPECT_FALSE(audio.OpenDevice());
  // Counted by hand because Contains would also pass if the message were repeated.
  int lines = 0;
  for (const std::string& line : log.Lines()) lines += line.find("no audio device") != std::string::npos ? 1 : 0;
  EXPECT_EQ(lines, 1);
  EXPECT_TRUE(log.Contains("the game carries on silent"));

  AudioSource* music = MakeSource("Music", "coin_tick", true);
  music->Play();
  // IsHeard follows the rules for pause, volume and mute, not the presence of a device. It is true
  // here although no mixer channel exists.
  EXPECT_TRUE(music->IsHeard());
  EXPECT_FALSE(audio.MixerState(*music).has_value());
  AudioListener::SetPause(true);
  EXPECT_FALSE(music->IsHeard());
}

}  // namespace

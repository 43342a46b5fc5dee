// The device path through SDL_mixer (the dummy driver under ctest): channels follow volume, mute and the
// listener's pause; with no usable driver the game carries on silent and keeps the same state.
#include <SDL_mixer.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>
#include <string>

#include "platform/audio/AudioListener.h"
#include "platform/audio/AudioSource.h"
#include "platform/audio/AudioSystem.h"
#include "tests/EngineFixture.h"

namespace {

using rw::AudioListener;
using rw::AudioSource;
using rw::AudioSystem;

// Sets an environment variable for the test's length.
class ScopedEnv {
 public:
  ScopedEnv(const char* name, const char* value) : name_(name) {
    if (const char* old = std::getenv(name)) old_ = old;
    setenv(name, value, 1);
  }
  ~ScopedEnv() {
    if (old_) {
      setenv(name_, old_->c_str(), 1);
    } else {
      unsetenv(name_);
    }
  }
  ScopedEnv(const ScopedEnv&) = delete;
  ScopedEnv& operator=(const ScopedEnv&) = delete;

 private:
  const char* name_;
  std::optional<std::string> old_;
};

class AudioDeviceTest : public EngineTest {
 protected:
  AudioSource* MakeSource(const std::string& name, const std::string& clip, bool loop) {
    auto* source = Make(name)->AddComponent<AudioSource>();
    source->clip = clip;
    source->loop = loop;
    return source;
  }
};

TEST_F(AudioDeviceTest, MixerChannelsFollowVolumeMuteAndTheListenersPause) {
  ScopedEnv driver("SDL_AUDIODRIVER", "dummy");
  AudioSystem& audio = AudioSystem::Get();
  ASSERT_TRUE(audio.OpenDevice());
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
  EXPECT_EQ(m->volume, MIX_MAX_VOLUME / 2);
  EXPECT_FALSE(m->paused);

  AudioListener::SetVolume(0.5f);
  EXPECT_EQ(audio.MixerState(*music)->volume, MIX_MAX_VOLUME / 4);
  AudioListener::SetPause(true);
  EXPECT_TRUE(audio.MixerState(*music)->paused);
  EXPECT_FALSE(audio.MixerState(*click)->paused) << "exempt from the pause";
  AudioListener::SetPause(false);
  EXPECT_FALSE(audio.MixerState(*music)->paused);

  music->mute = true;
  engine.RunFrame();
  EXPECT_EQ(audio.MixerState(*music)->volume, 0);
  music->Stop();
  EXPECT_FALSE(audio.MixerState(*music).has_value());

  AudioSource* oneShot = MakeSource("Tick", "coin_tick", false);
  oneShot->Play();
  ASSERT_TRUE(audio.MixerState(*oneShot).has_value());
  engine.RunSeconds(oneShot->clipLength() + 0.1);
  EXPECT_FALSE(oneShot->isPlaying());
  EXPECT_FALSE(audio.MixerState(*oneShot).has_value());
  audio.CloseDevice();
  EXPECT_TRUE(click->isPlaying()) << "closing the device keeps the sources' state";
}

TEST_F(AudioDeviceTest, NoUsableDriverLogsOneLineAndKeepsTheState) {
  ScopedEnv driver("SDL_AUDIODRIVER", "no_such_driver");
  rw::LogCapture log;
  AudioSystem& audio = AudioSystem::Get();
  EXPECT_FALSE(audio.OpenDevice());
  int lines = 0;
  for (const std::string& line : log.Lines()) lines += line.find("no audio device") != std::string::npos ? 1 : 0;
  EXPECT_EQ(lines, 1);
  EXPECT_TRUE(log.Contains("the game carries on silent"));

  AudioSource* music = MakeSource("Music", "coin_tick", true);
  music->Play();
  EXPECT_TRUE(music->IsHeard());
  EXPECT_FALSE(audio.MixerState(*music).has_value());
  AudioListener::SetPause(true);
  EXPECT_FALSE(music->IsHeard());
}

}  // namespace

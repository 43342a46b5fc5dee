// The audio subsystem: the listener's state, the clip cache, the sources' play positions and, when a device is
// open, the SDL_mixer channels that sound them. Without a device the same state is kept, silently.
#pragma once

#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/audio/ClipSynthesis.h"
#include "platform/audio/SoundSynth.h"
#include "platform/core/Engine.h"

struct Mix_Chunk;

namespace rw {

class AudioSource;

struct AudioClip {
  std::string name;
  // Null while the clip is still being synthesised (length 0 then).
  std::shared_ptr<const PcmClip> pcm;
  double length = 0;
  // The samples in the device's format, while a device is open.
  Mix_Chunk* chunk = nullptr;
};

class AudioSystem : public Subsystem {
 public:
  AudioSystem();
  ~AudioSystem() override;
  AudioSystem(const AudioSystem&) = delete;
  AudioSystem& operator=(const AudioSystem&) = delete;

  // The running engine's audio system, created on first use.
  static AudioSystem& Get();

  // Opens the default device through SDL_mixer and starts rendering every clip for it on worker threads; each
  // clip is handed to the device as it is ready. Without one (no driver, no sound card) it logs one line and
  // returns false; the game carries on silent.
  bool OpenDevice();
  void CloseDevice();
  // Starts rendering every clip on worker threads (OpenDevice does it too). Without a device, a clip asked for
  // before it is ready is rendered by the caller, or waited for while a worker has it, so its length and loop are
  // known at once, as when rendered on demand.
  void RenderClipsAhead();
  bool deviceOpen() const { return deviceOpen_; }

  // A clip by name, rendered on first use, or still being synthesised (pcm null) while the workers hold it; null
  // for a name without a recipe.
  const AudioClip* FindClip(std::string_view name);
  // Blocks until the workers have rendered every clip and hands them over.
  void WaitForClips();
  static bool HasClip(std::string_view name);

  bool listenerPaused() const { return listenerPaused_; }
  float listenerVolume() const { return listenerVolume_; }
  void SetListenerPause(bool paused);
  void SetListenerVolume(float volume);
  // The player's levels for music sources and for all others (0 .. 1).
  float musicVolume() const { return musicVolume_; }
  float soundVolume() const { return soundVolume_; }
  void SetMusicVolume(float volume);
  void SetSoundVolume(float volume);

  // What the mixer was told for a source, while the device plays it (for tests of the device path).
  struct ChannelState {
    int channel = -1;
    bool paused = false;
    int volume = 0;  // 0 .. MIX_MAX_VOLUME
  };
  std::optional<ChannelState> MixerState(const AudioSource& source) const;

  // End of one-shot clips, play positions, and the mixer following mute, volume and pause changes.
  void Tick(double realDelta) override;

 private:
  friend class AudioSource;
  void Register(AudioSource& source);
  void Unregister(AudioSource& source);
  void StartChannel(AudioSource& source, const AudioClip& clip);
  void StopChannel(AudioSource& source);
  void SyncChannel(AudioSource& source);
  void SyncAllChannels();
  void SyncPitch(AudioSource& source);
  Mix_Chunk* MakeChunk(const PcmClip& pcm) const;
  float CheckedVolume(float volume, float current, const char* what) const;
  void AdoptFinishedClips();
  nlohmann::json Dump() const;

  std::vector<AudioSource*> sources_;
  std::map<std::string, std::unique_ptr<AudioClip>, std::less<>> clips_;
  std::vector<AudioSource*> channelOwners_;
  bool listenerPaused_ = false;
  float listenerVolume_ = 1;
  float musicVolume_ = 1;
  float soundVolume_ = 1;
  bool deviceOpen_ = false;
  // The device takes our mono 16-bit samples as they are, so its chunks share them instead of copying.
  bool deviceTakesPcm_ = false;
  int deviceRate_ = 44100;
  int deviceChannelCount_ = 1;
  std::unique_ptr<ClipSynthesis> synthesis_;
};

}  // namespace rw

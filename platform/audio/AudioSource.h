// A sound emitter on a scene object: which clip, how loud, and whether the global listener's pause and volume
// govern it. Its state is kept with or without an audio device, so tests can ask what would be heard.
#pragma once

#include <optional>
#include <string>

#include "platform/core/Component.h"

namespace rw {

class AudioSystem;
struct AudioClip;
struct PitchShift;

class AudioSource : public Component {
 public:
  AudioSource();
  ~AudioSource() override;

  RW_FIELDS(AudioSource);
  // The name of a clip recipe; see ClipRecipes::Names().
  RW_FIELD(std::string, clip);
  RW_FIELD(bool, loop, false);
  RW_FIELD(float, volume, 1);  // 0 .. 1
  RW_FIELD(bool, mute, false);
  // Plays from the start whenever the component becomes enabled on an active object.
  RW_FIELD(bool, playOnAwake, false);
  RW_FIELD(bool, ignoreListenerPause, false);
  RW_FIELD(bool, ignoreListenerVolume, false);
  // Music follows the player's music volume; every other source the sound volume.
  RW_FIELD(bool, music, false);
  // Playback speed of a loop, and so its pitch: 1 as rendered, 2 an octave up (0.25 .. 4). One-shots play as
  // rendered.
  RW_FIELD(float, pitch, 1);

  // From the start; refused with a warning while the component is disabled or its object inactive.
  void Play();
  void Stop();
  // True from Play() until Stop(), the end of a one-shot clip, or the component being disabled. A source held by
  // the listener's pause is still playing: it resumes where it was; so is a loop whose clip is still being
  // synthesised: it starts once the clip is ready.
  bool isPlaying() const { return playing_; }
  // Playing a ready clip, enabled, not muted, and neither held by the listener's pause nor silenced by its
  // volume, unless exempt from them.
  bool IsHeard() const;
  // Held where it is by the listener's pause.
  bool IsHeldByPause() const;
  // Source volume × listener volume (unless exempt) × the player's music or sound volume, 0 when muted.
  float EffectiveVolume() const;
  // The pitch in use: the field kept within 0.25 .. 4, 1 when it is not a number.
  float EffectivePitch() const;
  // Seconds into the clip, in real time: audio runs on while the game's time scale is 0.
  double time() const { return position_; }
  // Of the resolved clip; 0 when the clip is unknown or not resolved yet.
  double clipLength() const;

  void Awake() override;
  void OnEnable() override;
  void OnDisable() override;

 private:
  friend class AudioSystem;
  const AudioClip* Resolve();

  AudioSystem* system_ = nullptr;
  const AudioClip* resolved_ = nullptr;
  std::string resolvedName_;
  std::optional<std::string> warnedName_;
  bool playing_ = false;
  double position_ = 0;
  // The mixer channel while the device plays this source, and what it was last told.
  int channel_ = -1;
  bool channelPaused_ = false;
  int channelVolume_ = -1;
  // The device's resampling of this loop for its pitch, while one is registered on its channel (owned by the
  // mixer's effect, freed when the channel stops).
  PitchShift* channelPitch_ = nullptr;
};

}  // namespace rw

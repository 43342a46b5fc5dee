// Audio sources: play, stop, the listener's rules and the start-by-itself flag.
#include "platform/audio/AudioSource.h"

#include <algorithm>
#include <cmath>

#include "platform/audio/AudioSystem.h"
#include "platform/core/Log.h"

namespace rw {

RW_COMPONENT(AudioSource) {
  t.Op("Play", &AudioSource::Play);
  t.Op("Stop", &AudioSource::Stop);
}

AudioSource::AudioSource() {
  // Made here rather than on the first Play, so the system is never added while the engine walks its subsystems.
  if (Engine::Current() != nullptr) {
    system_ = &AudioSystem::Get();
    system_->Register(*this);
  }
}

AudioSource::~AudioSource() {
  if (system_ == nullptr) return;
  system_->StopChannel(*this);
  system_->Unregister(*this);
}

void AudioSource::Awake() {
  if (!std::isfinite(volume) || volume < 0 || volume > 1) {
    const float fixed = std::isfinite(volume) ? std::clamp(volume, 0.0f, 1.0f) : 1.0f;
    Log::Warn("{}: AudioSource volume {} is outside 0..1; using {}", gameObject().Path(), volume, fixed);
    volume = fixed;
  }
  if (!clip.empty() && !AudioSystem::HasClip(clip)) {
    Log::Warn("{}: no audio clip named '{}'; the source stays silent", gameObject().Path(), clip);
    warnedName_ = clip;
  }
}

void AudioSource::OnEnable() {
  if (playOnAwake) Play();
}

void AudioSource::OnDisable() { Stop(); }

const AudioClip* AudioSource::Resolve() {
  if (system_ == nullptr) return nullptr;
  if (resolved_ != nullptr && resolvedName_ == clip) return resolved_;
  resolvedName_ = clip;
  resolved_ = clip.empty() ? nullptr : system_->FindClip(clip);
  if (resolved_ == nullptr && warnedName_ != clip) {
    warnedName_ = clip;
    if (clip.empty()) {
      Log::Warn("{}: AudioSource has no clip; the source stays silent", gameObject().Path());
    } else {
      Log::Warn("{}: no audio clip named '{}'; the source stays silent", gameObject().Path(), clip);
    }
  }
  return resolved_;
}

void AudioSource::Play() {
  if (!isActiveAndEnabled()) {
    Log::Warn("{}: cannot play a disabled audio source", gameObject().Path());
    return;
  }
  const AudioClip* c = Resolve();
  // A tap heard late would be heard wrong: a one-shot asked for while its clip is still being synthesised is
  // skipped. A loop (music, ambience) plays from its start once the clip is ready.
  if (c == nullptr || (!c->pcm && !loop)) {
    Stop();
    return;
  }
  playing_ = true;
  position_ = 0;
  system_->StartChannel(*this, *c);
}

void AudioSource::Stop() {
  playing_ = false;
  position_ = 0;
  if (system_ != nullptr) system_->StopChannel(*this);
}

bool AudioSource::IsHeldByPause() const {
  return system_ != nullptr && system_->listenerPaused() && !ignoreListenerPause;
}

float AudioSource::EffectiveVolume() const {
  if (mute || !std::isfinite(volume)) return 0;
  const float own = std::clamp(volume, 0.0f, 1.0f);
  if (system_ == nullptr) return own;
  const float player = music ? system_->musicVolume() : system_->soundVolume();
  return ignoreListenerVolume ? own * player : own * player * system_->listenerVolume();
}

bool AudioSource::IsHeard() const {
  return playing_ && resolved_ != nullptr && resolved_->pcm && isActiveAndEnabled() && !IsHeldByPause() &&
         EffectiveVolume() > 0;
}

float AudioSource::EffectivePitch() const {
  constexpr float kLowest = 0.25f;
  constexpr float kHighest = 4;
  return std::isfinite(pitch) ? std::clamp(pitch, kLowest, kHighest) : 1.0f;
}

double AudioSource::clipLength() const { return resolved_ != nullptr ? resolved_->length : 0.0; }

}  // namespace rw

/*
 * Applies the stored sound and music settings to the level's audio sources and to the global
 * listener, and plays clicks, effects and result jingles over them. Loudness is decided in two
 * layers: each source's own mute, and the listener's pause and volume, which a source can be told
 * to ignore. The result flow saves the listener's pause, forces it on for the delay and later puts
 * it back. Sources are reached through references to the owner's fields, so the owner must outlive
 * this object.
 */
#include "gameplay/LevelAudio.h"

#include "platform/audio/AudioListener.h"
#include "platform/core/Log.h"
#include "services/GamePrefs.h"
#include "services/PrefKeys.h"

namespace {

constexpr double kClickMuteSeconds = 1.0;

// Heard over the global pause and volume that the result panels set.
void PlayOverListener(rw::AudioSource* jingle) {
  // The callers pass on what Get returned, so an unset jingle has already been warned about.
  if (jingle == nullptr) return;
  jingle->ignoreListenerPause = true;
  jingle->ignoreListenerVolume = true;
  jingle->Play();
}

}  // namespace

// A step that needs a source left unset names its field instead of failing.
rw::AudioSource* LevelAudio::Get(const Source& source) const {
  if (!source) rw::Log::Warn("GamePlay: audio source '{}' is not set", rw::FieldName(owner_, source));
  return source.get();
}

void LevelAudio::Play(const Source& source) const {
  if (auto* s = Get(source)) s->Play();
}

void LevelAudio::PlayIfSoundOn(const Source& source) const {
  if (source && GamePrefs::IsOn(PrefKeys::kSound)) source->Play();
}

// ---- the stored settings ----

void LevelAudio::ApplySettings() {
  // Sound goes first because SoundOn and SoundOff also set the music source's mute, which the
  // music setting below then corrects. With sound off and music on, SoundOff mutes the music and
  // lets it ignore the listener, then the second switch unmutes it, so music plays alone.
  switch (GamePrefs::ReadSetting(PrefKeys::kSound)) {
    case SettingState::On: SoundOn(); break;
    case SettingState::Off: SoundOff(); break;
    case SettingState::Other: break;
  }
  auto* music = Get(sources_.music);
  if (music == nullptr) return;
  switch (GamePrefs::ReadSetting(PrefKeys::kMusic)) {
    case SettingState::On: music->mute = false; break;
    case SettingState::Off: music->mute = true; break;
    case SettingState::Other: break;
  }
}

void LevelAudio::SetEffectsMuted(bool muted) {
  // Pointers rather than copies, so Get receives the owner's own field and can name it when it is
  // unset. One unset source does not stop the rest.
  const Source* effects[] = {&sources_.ballFalling,   &sources_.countdownWarning, &sources_.checkpoint,
                             &sources_.music,         &sources_.levelComplete,    &sources_.gameOver};
  for (const Source* source : effects) {
    if (auto* s = Get(*source)) s->mute = muted;
  }
}

void LevelAudio::SoundOn() {
  rw::Log::Info("Sound On Func Called");
  GamePrefs::StoreSetting(PrefKeys::kSound, true);
  SetEffectsMuted(false);
  rw::AudioListener::SetPause(false);
  rw::AudioListener::SetVolume(1);
  if (!GamePrefs::IsOn(PrefKeys::kMusic)) return;
  rw::Log::Info("Music On Again");
  // Undoes the exemption SoundOff gave the music, so it pauses with the listener again.
  if (auto* music = Get(sources_.music)) music->ignoreListenerPause = false;
}

void LevelAudio::SoundOff() {
  rw::Log::Info("Sound Off Func Called");
  GamePrefs::StoreSetting(PrefKeys::kSound, false);
  SetEffectsMuted(true);
  rw::AudioListener::SetPause(true);
  rw::AudioListener::SetVolume(0);
  if (!GamePrefs::IsOn(PrefKeys::kMusic)) return;
  // The listener is now paused and at zero volume, so music that is still wanted has to ignore
  // both.
  if (auto* music = Get(sources_.music)) {
    music->ignoreListenerPause = true;
    music->ignoreListenerVolume = true;
  }
  rw::Log::Info("Ignore hoo gya hai");
}

void LevelAudio::MusicOn() { Play(sources_.music); }

void LevelAudio::MusicOff() {
  if (auto* music = Get(sources_.music)) music->Stop();
}

void LevelAudio::MuteMusic() {
  if (auto* music = Get(sources_.music)) music->mute = true;
}

void LevelAudio::PauseListener(bool paused) { rw::AudioListener::SetPause(paused); }

rw::Routine LevelAudio::MuteClickAtStart() {
  listenerPausedAtStart_ = rw::AudioListener::pause();
  if (sources_.buttonClick) sources_.buttonClick->mute = true;
  co_await rw::WaitSeconds{kClickMuteSeconds};
  // Restores the mute from the pause noted at the start, not from the listener's present state,
  // which may have changed during the wait. The source is tested again because it may have gone
  // meanwhile.
  if (sources_.buttonClick) sources_.buttonClick->mute = listenerPausedAtStart_;
}

// ---- effects ----

void LevelAudio::Tap(bool overVolume) {
  if (!GamePrefs::IsOn(PrefKeys::kSound)) return;
  auto* click = Get(sources_.buttonClick);
  if (click == nullptr) return;
  click->ignoreListenerPause = true;
  // Without this flag the mute is left alone, so a tap during the silent first second stays
  // unheard; with it the mute is lifted.
  if (overVolume) {
    click->ignoreListenerVolume = true;
    click->mute = false;
  }
  click->Play();
}

void LevelAudio::ClickIfSoundOn() const {
  if (GamePrefs::IsOn(PrefKeys::kSound)) Play(sources_.buttonClick);
}

void LevelAudio::MuteWarning(bool muted) {
  if (auto* warning = Get(sources_.countdownWarning)) warning->mute = muted;
}

void LevelAudio::StopWarning() {
  if (auto* warning = Get(sources_.countdownWarning)) {
    warning->Stop();
    // Lifts the mute set when the result came, so the warning can sound in the next attempt. The
    // continue applies the settings afterwards, which mutes it again if sound is off.
    warning->mute = false;
  }
}

void LevelAudio::MuteCoinCount(bool muted) {
  // Reads the references directly, so an unset source is skipped without the warning Get would
  // log.
  if (auto* tick = sources_.coinTick.get()) tick->mute = muted;
  if (auto* end = sources_.coinCountEnd.get()) end->mute = muted;
}

// ---- results ----

void LevelAudio::HoldListenerPauseForResult() {
  // Must be read before the pause is forced, or the restore would always put back a paused
  // listener.
  listenerPausedBeforeResult_ = rw::AudioListener::pause();
  rw::AudioListener::SetPause(true);
}

void LevelAudio::RestoreListenerPause() { rw::AudioListener::SetPause(listenerPausedBeforeResult_); }

void LevelAudio::PlayFailureJingle() {
  MuteMusic();
  // No test of the sound setting: with sound off the jingle is muted by it and stays silent.
  PlayOverListener(Get(sources_.gameOver));
}

void LevelAudio::PlayCompletionJingle() {
  MuteMusic();
  rw::AudioSource* jingle = Get(sources_.levelComplete);
  switch (GamePrefs::ReadSetting(PrefKeys::kSound)) {
    case SettingState::On: PlayOverListener(jingle); break;
    // Nothing is played here; the jingle is only made subject to the listener's pause and volume
    // again.
    case SettingState::Off:
      if (jingle != nullptr) {
        jingle->ignoreListenerPause = false;
        jingle->ignoreListenerVolume = false;
      }
      break;
    case SettingState::Other: break;
  }
}

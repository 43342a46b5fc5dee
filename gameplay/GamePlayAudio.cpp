// The gameplay controller's audio: the stored sound and music settings applied to the level's sources and the
// global listener, and the one-shot hooks that buttons and animation events call.
#include "gameplay/GamePlay.h"

#include "platform/audio/AudioListener.h"
#include "platform/audio/AudioSource.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "services/GamePrefs.h"
#include "services/PrefKeys.h"

// A step that needs a source left unset names its field instead of failing.
rw::AudioSource* GamePlay::Source(const rw::Ref<rw::AudioSource>& source) const {
  // The warning does not stop the call: an unset source still comes back as null, so each caller
  // has to check before using it.
  if (!source) rw::Log::Warn("GamePlay: audio source '{}' is not set", rw::FieldName(*this, source));
  return source.get();
}

void GamePlay::PlaySource(const rw::Ref<rw::AudioSource>& source) const {
  if (auto* s = Source(source)) s->Play();
}

// The sound setting must be applied first, because SoundOn and SoundOff also change the music
// source's mute through SetEffectsMuted; the music setting then has the last word. With sound off
// and music on, the music is muted, then unmuted here, and is exempt from the listener's pause and
// zero volume.
void GamePlay::CheckAllSoundsWorking() {
  switch (GamePrefs::ReadSetting(PrefKeys::kSound)) {
    case SettingState::On: SoundOn(); break;
    case SettingState::Off: SoundOff(); break;
    case SettingState::Other: break;
  }
  auto* music = Source(GamePlaySound);
  if (music == nullptr) return;
  switch (GamePrefs::ReadSetting(PrefKeys::kMusic)) {
    case SettingState::On: music->mute = false; break;
    case SettingState::Off: music->mute = true; break;
    case SettingState::Other: break;
  }
}

// The music source is in this list too, so a call here overrides the mute that the music setting
// gave it. An unset source is skipped and the rest are still changed.
void GamePlay::SetEffectsMuted(bool muted) {
  const rw::Ref<rw::AudioSource>* effects[] = {&BallFallingDown, &TimerSound,         &CheckpointSound,
                                                &GamePlaySound,   &LevelCompleteSound, &GameOverFailed};
  for (const rw::Ref<rw::AudioSource>* source : effects) {
    if (auto* s = Source(*source)) s->mute = muted;
  }
}

void GamePlay::SoundOn() {
  rw::Log::Info("Sound On Func Called");
  GamePrefs::StoreSetting(PrefKeys::kSound, true);
  SetEffectsMuted(false);
  rw::AudioListener::SetPause(false);
  rw::AudioListener::SetVolume(1);
  if (!GamePrefs::IsOn(PrefKeys::kMusic)) return;
  rw::Log::Info("Music On Again");
  // Takes back the exemption SoundOff gave, so a later listener pause holds the music as well.
  if (auto* music = Source(GamePlaySound)) music->ignoreListenerPause = false;
}

void GamePlay::SoundOff() {
  rw::Log::Info("Sound Off Func Called");
  GamePrefs::StoreSetting(PrefKeys::kSound, false);
  SetEffectsMuted(true);
  rw::AudioListener::SetPause(true);
  rw::AudioListener::SetVolume(0);
  if (!GamePrefs::IsOn(PrefKeys::kMusic)) return;
  if (auto* music = Source(GamePlaySound)) {
    // The listener has just been paused at volume 0; without both flags the music would go silent
    // along with the effects.
    music->ignoreListenerPause = true;
    music->ignoreListenerVolume = true;
  }
  rw::Log::Info("Ignore hoo gya hai");
}

void GamePlay::MusicOn() { PlaySource(GamePlaySound); }

// Only playback changes here: the stored music setting and the source's mute stay as they are.
void GamePlay::MusicOff() {
  if (auto* music = Source(GamePlaySound)) music->Stop();
}

// The argument is the pause state: true pauses the listener, false lets it run.
void GamePlay::AudioListenerController(bool audio) { rw::AudioListener::SetPause(audio); }

void GamePlay::TapSound() {
  if (!GamePrefs::IsOn(PrefKeys::kSound)) return;
  auto* click = Source(ButtonHitSound);
  if (click == nullptr) return;
  // Lets the tap be heard while the listener is paused; it still follows the listener's volume,
  // unlike in OkaySoundSetup.
  click->ignoreListenerPause = true;
  click->Play();
}

void GamePlay::OkaySoundSetup() {
  if (!GamePrefs::IsOn(PrefKeys::kSound)) return;
  auto* click = Source(ButtonHitSound);
  if (click == nullptr) return;
  click->ignoreListenerPause = true;
  click->ignoreListenerVolume = true;
  click->mute = false;
  click->Play();
}

void GamePlay::LevelComplete_Func() { PlaySource(LevelCompleteSound); }

void GamePlay::GameOver_Func() { PlaySource(GameOverFailed); }

void GamePlay::GameplaySound_Func() { PlaySource(GamePlaySound); }

void GamePlay::TimerSound_Func() { PlaySource(TimerSound); }

// This source is not in SetEffectsMuted's list, so SoundOff silences it through the listener
// alone.
void GamePlay::GraveYardZombieSound_Func() { PlaySource(GraveYardAmbienceSound); }

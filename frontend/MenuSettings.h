// The three player settings as both menu scenes switch them: the same steps in the same order on the same five
// interface sources; the main menu also flips the on and off pictures of its toggles.
#pragma once

#include "platform/audio/AudioListener.h"
#include "platform/audio/AudioSource.h"
#include "platform/core/Log.h"
#include "platform/services/DeviceServices.h"
#include "platform/ui/Image.h"
#include "services/GamePrefs.h"
#include "services/PrefKeys.h"

namespace MenuSettings {

inline constexpr int kVibrationMs = 300;

// A controller that keeps the pictures of its toggles (SoundOnImage, SoundOffImage, ...).
template <class C>
concept HasPictures = requires(C& c) {
  c.SoundOnImage;
  c.SoundOffImage;
  c.MusicOnImage;
  c.MusicOffImage;
  c.VibrationOnImage;
  c.VibrationOffImage;
};

inline void Picture(const rw::Ref<rw::Image>& image, bool enabled) {
  if (image) image->SetEnabled(enabled);
}

inline void Mute(const rw::Ref<rw::AudioSource>& source, bool muted) {
  if (source) source->mute = muted;
}

inline void Play(const rw::Ref<rw::AudioSource>& source) {
  if (source) source->Play();
}

// Exempt from the listener's pause and volume, so taps stay audible without music.
inline void Exempt(const rw::Ref<rw::AudioSource>& source) {
  if (!source) return;
  source->ignoreListenerPause = true;
  source->ignoreListenerVolume = true;
}

inline void Pictures(const rw::Ref<rw::Image>& shown, const rw::Ref<rw::Image>& hidden) {
  Picture(hidden, false);
  Picture(shown, true);
}

template <class C>
void SoundOn(C& c) {
  rw::Log::Info("Sound On Func Called");
  rw::AudioListener::SetPause(false);
  rw::AudioListener::SetVolume(1);
  if constexpr (HasPictures<C>) Pictures(c.SoundOnImage, c.SoundOffImage);
  GamePrefs::StoreSetting(PrefKeys::kSound, true);
  Mute(c.NextBack, false);
  Mute(c.TapSound, false);
  Play(c.TapSound);
  Mute(c.BikeSelectSound, false);
  Mute(c.ChangeBikeSound, false);
}

// The listener and the music are left as they are.
template <class C>
void SoundOff(C& c) {
  rw::Log::Info("Sound Off Func Called");
  if constexpr (HasPictures<C>) Pictures(c.SoundOffImage, c.SoundOnImage);
  GamePrefs::StoreSetting(PrefKeys::kSound, false);
  Mute(c.NextBack, true);
  Mute(c.TapSound, true);
  Mute(c.BikeSelectSound, true);
  Mute(c.ChangeBikeSound, true);
}

template <class C>
void MusicOn(C& c) {
  rw::AudioListener::SetPause(false);
  rw::AudioListener::SetVolume(1);
  if (c.LobbySound) {
    c.LobbySound->playOnAwake = true;
    c.LobbySound->SetEnabled(true);
    c.LobbySound->Play();
  }
  rw::Log::Info("Music On Func Called");
  if constexpr (HasPictures<C>) Pictures(c.MusicOnImage, c.MusicOffImage);
  GamePrefs::StoreSetting(PrefKeys::kMusic, true);
}

// NextBack is left as it is.
template <class C>
void MusicOff(C& c) {
  if (c.LobbySound) {
    c.LobbySound->playOnAwake = false;
    c.LobbySound->SetEnabled(false);
    c.LobbySound->Stop();
  }
  rw::Log::Info("Music off Func Called");
  if constexpr (HasPictures<C>) Pictures(c.MusicOffImage, c.MusicOnImage);
  GamePrefs::StoreSetting(PrefKeys::kMusic, false);
  switch (GamePrefs::ReadSetting(PrefKeys::kSound)) {
    case SettingState::On:
      Exempt(c.TapSound);
      Exempt(c.BikeSelectSound);
      Exempt(c.ChangeBikeSound);
      break;
    case SettingState::Off:
      Mute(c.TapSound, true);
      Mute(c.BikeSelectSound, true);
      Mute(c.ChangeBikeSound, true);
      break;
    case SettingState::Other: break;
  }
}

// Switches vibration on, and buzzes as feedback. Content's buttons name it "VibrationOff", after the old toggle's
// picture rather than its effect; each scene's registry maps that name here.
template <class C>
void SwitchVibrationOn(C& c) {
  rw::Log::Info("Vibration On Func Called");
  GamePrefs::StoreSetting(PrefKeys::kVibrate, true);
  if constexpr (HasPictures<C>) Pictures(c.VibrationOnImage, c.VibrationOffImage);
  rw::DeviceServices::Vibrate(kVibrationMs);
}

// Switches vibration off.
template <class C>
void SwitchVibrationOff(C& c) {
  rw::Log::Info("Vibration off Func Called");
  if constexpr (HasPictures<C>) Pictures(c.VibrationOffImage, c.VibrationOnImage);
  GamePrefs::StoreSetting(PrefKeys::kVibrate, false);
}

// What a scene does with the stored settings as it opens: each value through its toggle, so the toggle's feedback
// (a tap, a buzz, the music starting) comes with it; a value other than on or off calls neither toggle.
template <class C>
void ApplyStored(C& c) {
  switch (GamePrefs::ReadSetting(PrefKeys::kSound)) {
    case SettingState::On: c.SoundOn(); break;
    case SettingState::Off: c.SoundOff(); break;
    case SettingState::Other: break;
  }
  switch (GamePrefs::ReadSetting(PrefKeys::kVibrate)) {
    case SettingState::On: c.SwitchVibrationOn(); break;
    case SettingState::Off: c.SwitchVibrationOff(); break;
    case SettingState::Other: break;
  }
  switch (GamePrefs::ReadSetting(PrefKeys::kMusic)) {
    case SettingState::On: c.MusicOn(); break;
    case SettingState::Off: c.MusicOff(); break;
    case SettingState::Other: break;
  }
}

}  // namespace MenuSettings

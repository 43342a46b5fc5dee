// The level's sound: the stored sound and music settings applied to the level's sources and the global listener,
// the effects the level's events call for, and the result jingles.
#pragma once

#include "platform/audio/AudioSource.h"
#include "platform/core/Component.h"
#include "platform/core/Routine.h"

class LevelAudio {
 public:
  using Source = rw::Ref<rw::AudioSource>;
  // The sources the content wired to the controller.
  struct Sources {
    const Source& graveyardAmbience;
    const Source& ballFalling;
    const Source& levelComplete;
    const Source& gameOver;
    const Source& music;
    const Source& ballJump;
    const Source& coinTick;
    const Source& coinCountEnd;
    const Source& countdownWarning;
    const Source& finishPortal;
    const Source& checkpoint;
    const Source& buttonClick;
  };

  LevelAudio(const rw::Component& owner, Sources sources) : owner_(owner), sources_(sources) {}
  const Sources& sources() const { return sources_; }

  // ---- the stored settings ----
  // Sound and music as stored: each on, off, or left as it is for another value.
  void ApplySettings();
  void SoundOn();
  void SoundOff();
  void MusicOn();
  void MusicOff();
  void MuteMusic();
  void PauseListener(bool paused);
  // At the level's start: the click stays silent for a second, so the menu's last tap is not heard twice.
  rw::Routine MuteClickAtStart();
  // Whether the listener was paused when the level was created (the sound setting off): the click's mute then.
  bool listenerPausedAtStart() const { return listenerPausedAtStart_; }

  // ---- effects ----
  // The source, or null with a warning naming its field.
  rw::AudioSource* Get(const Source& source) const;
  void Play(const Source& source) const;
  // Only with the sound setting on; an unset source is silently skipped.
  void PlayIfSoundOn(const Source& source) const;
  // The button click, heard over the listener's pause (and, for `overVolume`, its volume too).
  void Tap(bool overVolume);
  void ClickIfSoundOn() const;
  // The countdown's warning keeps quiet while a result is under way.
  void MuteWarning(bool muted);
  void StopWarning();
  // The coin count-up's tick and its end, muted while the rating pop-up is up.
  void MuteCoinCount(bool muted);

  // ---- results ----
  // The listener's pause as the result came, put back once its delay is over.
  void HoldListenerPauseForResult();
  void RestoreListenerPause();
  void PlayFailureJingle();
  void PlayCompletionJingle();

 private:
  // The six sources the sound setting mutes and unmutes.
  void SetEffectsMuted(bool muted);

  const rw::Component& owner_;
  Sources sources_;
  bool listenerPausedAtStart_ = false;
  bool listenerPausedBeforeResult_ = false;
};

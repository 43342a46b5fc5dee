// The one global listener: a pause flag and a volume for the whole application, kept across scene loads.
#pragma once

namespace rw {

class AudioListener {
 public:
  // Holds every playing source that does not ignore the pause where it is; lifting it resumes them.
  static void SetPause(bool paused);
  static bool pause();
  // 0 .. 1; sources that do not ignore the listener volume are scaled by it (0 silences them).
  static void SetVolume(float volume);
  static float volume();
  // 0 .. 1, the player's own levels: every music source is scaled by the first, every other source by the second,
  // exempt or not from the listener's volume (that one is the game's, for muting behind panels).
  static void SetMusicVolume(float volume);
  static float musicVolume();
  static void SetSoundVolume(float volume);
  static float soundVolume();
};

}  // namespace rw

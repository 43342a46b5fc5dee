// Typed reads and writes of the game's saved data, over the preferences store.
#pragma once

#include <string>

enum class SettingState {
  On,     // stored 0, or never stored
  Off,    // stored 1
  Other,  // any other value: the scenes then leave the setting as it is
};

// stored + delta, held at the ends of int: a stored value may be anything a damaged or edited file holds.
int SaturatingAdd(int stored, int delta);

class GamePrefs {
 public:
  // "Sound", "Music" or "Vibrate" with 0 = on, 1 = off.
  static SettingState ReadSetting(const char* key);
  // True only for a stored 0 (or none): what a one-shot sound or a vibration checks.
  static bool IsOn(const char* key) { return ReadSetting(key) == SettingState::On; }
  static void StoreSetting(const char* key, bool on);

  static int Coins();
  // One read, one addition, one write; the balance saturates instead of wrapping and never goes down.
  static void AddCoins(int amount);

  // The level and ball numbers as the analytics reports carry them: the stored index plus one, in digits.
  static std::string LevelNumberText();
  static std::string BallNumberText();

  static bool HasConsent();
  // Starts the advertising service once the player has consented; every scene asks as it starts, since a run may
  // begin in any of them, and the service ignores all but the first call.
  static void StartAdsIfConsented();
};

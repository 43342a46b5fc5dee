// The keys of the game's saved data and their defaults: the one list every scene names its keys from.
#pragma once

#include <array>
#include <string_view>

namespace PrefKeys {

// Player settings: 0 = on, 1 = off; absent reads as on.
inline constexpr const char* kSound = "Sound";
inline constexpr const char* kMusic = "Music";
inline constexpr const char* kVibrate = "Vibrate";
// Coin balance: never negative, only ever increased.
inline constexpr const char* kCoins = "Coins";
// Zero-based index of the level the gameplay scene plays when it next loads.
inline constexpr const char* kSaveLevelValue = "SaveLevelValue";
// 1 = "SaveLevelValue" already holds one more than the level being replayed.
inline constexpr const char* kRestartButtonClicked = "RestartButtonClicked";
// Zero-based index of the chosen ball, 0 to 3.
inline constexpr const char* kSaveBikeValue = "SaveBikeValue";
// 1 = a ball was just confirmed and the menu opens on the level select.
inline constexpr const char* kBallSelected = "BallSelected";
// 1 = the player accepted the privacy consent; anything else asks for non-personalised ads.
inline constexpr const char* kConsentSet = "ConsentSet";
// Non-zero = the consent was already given, so the menu skips the consent flow.
inline constexpr const char* kPrivacyPolicy = "PrivacyPolicy";

inline constexpr int kSettingOn = 0;
inline constexpr int kSettingOff = 1;

struct KeyDefault {
  const char* key;
  int defaultValue;
};

// Every key with the value it reads as before it was ever written.
inline constexpr std::array<KeyDefault, 10> kDefaults{{
    {kSound, kSettingOn},
    {kMusic, kSettingOn},
    {kVibrate, kSettingOn},
    {kCoins, 0},
    {kSaveLevelValue, 0},
    {kRestartButtonClicked, 0},
    {kSaveBikeValue, 0},
    {kBallSelected, 0},
    {kConsentSet, 0},
    {kPrivacyPolicy, 0},
}};

constexpr int DefaultOf(std::string_view key) {
  for (const KeyDefault& entry : kDefaults) {
    if (key == entry.key) return entry.defaultValue;
  }
  return 0;
}

}  // namespace PrefKeys

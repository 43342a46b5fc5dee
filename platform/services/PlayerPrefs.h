// The preferences as the game calls them: PlayerPrefs::GetInt("Coins"), forwarded to the active store.
#pragma once

#include <string>

#include "platform/services/ActiveServices.h"

namespace rw {

class PlayerPrefs {
 public:
  // 0 when the key was never written.
  static int GetInt(const std::string& key) { return ActiveServices().prefs->GetInt(key, 0); }
  static int GetInt(const std::string& key, int defaultValue) {
    return ActiveServices().prefs->GetInt(key, defaultValue);
  }
  static void SetInt(const std::string& key, int value) { ActiveServices().prefs->SetInt(key, value); }
  static bool HasKey(const std::string& key) { return ActiveServices().prefs->HasKey(key); }
};

}  // namespace rw

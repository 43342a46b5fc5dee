// Typed reads and writes of the game's saved data.
#include "services/GamePrefs.h"

#include <algorithm>
#include <climits>

#include "platform/core/Log.h"
#include "platform/services/Ads.h"
#include "platform/services/PlayerPrefs.h"
#include "platform/services/SimulatedAdvertising.h"
#include "services/PrefKeys.h"

// The advertising layer reads the consent under its own name; both must stay the same key.
static_assert(std::string_view(PrefKeys::kConsentSet) == rw::SimulatedAdvertising::kConsentKey);

int SaturatingAdd(int stored, int delta) {
  // The sum is taken in long long because adding two ints past their range is undefined:
  // 2147483647 + 5 is 2147483652 here, and the clamp brings it back to 2147483647.
  const long long sum = static_cast<long long>(stored) + delta;
  return static_cast<int>(std::clamp<long long>(sum, INT_MIN, INT_MAX));
}

SettingState GamePrefs::ReadSetting(const char* key) {
  // The key's own default goes in with the read, so a setting never stored comes back as
  // kSettingOn, not as Other.
  switch (rw::PlayerPrefs::GetInt(key, PrefKeys::DefaultOf(key))) {
    case PrefKeys::kSettingOn: return SettingState::On;
    case PrefKeys::kSettingOff: return SettingState::Off;
    default: return SettingState::Other;
  }
}

void GamePrefs::StoreSetting(const char* key, bool on) {
  rw::PlayerPrefs::SetInt(key, on ? PrefKeys::kSettingOn : PrefKeys::kSettingOff);
}

int GamePrefs::Coins() { return rw::PlayerPrefs::GetInt(PrefKeys::kCoins); }

void GamePrefs::AddCoins(int amount) {
  // Zero is refused along with negative amounts, so a refused call logs a warning and writes
  // nothing.
  if (amount <= 0) {
    rw::Log::Warn("coins: refused to add {}; the balance only grows", amount);
    return;
  }
  rw::PlayerPrefs::SetInt(PrefKeys::kCoins, SaturatingAdd(Coins(), amount));
}

namespace {

std::string IndexPlusOne(const char* key) {
  // Held as long long so that a stored 2147483647 reads "2147483648" instead of overflowing.
  const long long index = rw::PlayerPrefs::GetInt(key);
  return std::to_string(index + 1);
}

}  // namespace

std::string GamePrefs::LevelNumberText() { return IndexPlusOne(PrefKeys::kSaveLevelValue); }

std::string GamePrefs::BallNumberText() { return IndexPlusOne(PrefKeys::kSaveBikeValue); }

// Exactly 1 counts as consent; other non-zero values do not, so StartAdsIfConsented leaves the ads
// alone for them.
bool GamePrefs::HasConsent() { return rw::PlayerPrefs::GetInt(PrefKeys::kConsentSet) == 1; }

void GamePrefs::StartAdsIfConsented() {
  if (HasConsent()) rw::Ads::Initialize();
}

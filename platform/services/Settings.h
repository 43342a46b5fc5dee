// The game's settings file, content/settings.json: link addresses and how the outside services behave.
// A missing key keeps its default; a wrong one is an error naming the file and the JSON path.
#pragma once

#include <filesystem>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>

#include "platform/services/Services.h"

namespace rw {

// The addresses are the game's own and come only from its settings file: none is built in.
struct LinkSettings {
  std::string developerPage;
  std::string privacyPolicy;
  std::string website;
  std::string storePage;
};

struct AnalyticsSettings {
  bool initializeOnStartup = true;
};

struct AdSettings {
  double rewardedSeconds = 3;
  AdOutcome outcome = AdOutcome::Fill;
};

struct RatingSettings {
  int showAfterEvents = 3;
};

struct DeviceSettings {
  bool internetReachable = true;
};

class SettingsError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

struct Settings {
  LinkSettings links;
  AnalyticsSettings analytics;
  AdSettings ads;
  RatingSettings rating;
  DeviceSettings device;

  static std::filesystem::path DefaultPath();
  // Throws SettingsError listing every problem, each as "<file>:<line>:<column>: ..." or "<file>: <path>: ...".
  static Settings Load(const std::filesystem::path& path);
  static Settings Parse(std::string_view text, const std::string& fileName);
};

// "fill", "no-fill", "fail", as the --ads option and the settings file spell them.
std::optional<AdOutcome> ParseAdOutcome(std::string_view text);
const char* AdOutcomeName(AdOutcome outcome);

}  // namespace rw

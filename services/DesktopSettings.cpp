// The desktop settings of the running game: their file in the data directory, and handing them to the engine.
#include "services/DesktopSettings.h"

#include <algorithm>
#include <filesystem>

#include "platform/audio/AudioListener.h"
#include "platform/core/Engine.h"
#include "platform/core/FileIo.h"
#include "platform/core/JsonText.h"
#include "platform/core/Log.h"
#include "platform/render/Window.h"
#include "platform/services/FileOps.h"
#include "platform/ui/Canvas.h"

namespace {

constexpr int kFormatVersion = 1;
constexpr std::size_t kMaxFileBytes = 1 << 20;
constexpr int kMaxProblemsLogged = 20;

struct Store {
  std::filesystem::path path;
  std::filesystem::path lockPath;
  // The settings as this run last read or saved them: what differs from them is all it lays over the file.
  DesktopSettings saved;
  bool saveFailing = false;
};

Store& TheStore() { return *rw::EngineLocal<Store>(); }

class Reader {
 public:
  Reader(const rw::Json& json, const std::string& fileName, ParsedDesktopSettings& out)
      : json_(json), fileName_(fileName), out_(out) {}

  void Percent(const char* key, int& field, int lowest, int highest) {
    const rw::Json* value = Find(key);
    if (value == nullptr) return;
    if (!value->is_number_integer()) {
      Problem(key, rw::Format("expected a whole number {} to {}", lowest, highest));
      return;
    }
    // Read wide, so a huge number is clamped rather than wrapped.
    const double wide = value->get<double>();
    const int clamped = static_cast<int>(std::clamp(wide, static_cast<double>(lowest), static_cast<double>(highest)));
    if (wide != clamped) {
      out_.warnings.push_back(
          rw::Format("{}: /{}: {} is outside {} to {}; using {}", fileName_, key, value->dump(), lowest, highest, clamped));
    }
    field = clamped;
  }

  void Switch(const char* key, bool& field) {
    const rw::Json* value = Find(key);
    if (value == nullptr) return;
    if (!value->is_boolean()) {
      Problem(key, "expected true or false");
      return;
    }
    field = value->get<bool>();
  }

  void Problem(const std::string& key, const std::string& what) {
    out_.problems.push_back(rw::Format("{}: /{}: {}", fileName_, key, what));
  }

 private:
  const rw::Json* Find(const char* key) const {
    const auto it = json_.find(key);
    return it != json_.end() ? &*it : nullptr;
  }

  const rw::Json& json_;
  const std::string& fileName_;
  ParsedDesktopSettings& out_;
};

constexpr const char* kKeys[] = {"version",    "musicVolume", "soundVolume", "fullscreen", "vsync",
                                 "interfaceScale", "colourSafe", "ghost",    "controls"};

void LogParsed(const ParsedDesktopSettings& parsed) {
  for (const std::string& warning : parsed.warnings) rw::Log::Warn("settings: {}", warning);
  for (size_t i = 0; i < parsed.problems.size() && i < kMaxProblemsLogged; ++i) {
    rw::Log::Warn("settings: {}", parsed.problems[i]);
  }
}

// What a kept file's text or its size says, as the reader names it.
ParsedDesktopSettings ParseKept(const rw::KeptFile& file, const std::filesystem::path& path) {
  if (file.state == rw::KeptFile::State::Read) return ParseDesktopSettings(file.text, path.string());
  ParsedDesktopSettings parsed;
  if (file.state == rw::KeptFile::State::TooLarge) parsed.problems.push_back(rw::Format("{} {}", path.string(), file.problem));
  return parsed;
}

// Setting by setting (the controls count as one, so no key ends up on two actions): this run's where it changed
// one since it last read or saved the file, the file's where it did not, so another instance's change stays.
DesktopSettings Merge(const DesktopSettings& file, const DesktopSettings& saved, const DesktopSettings& mine) {
  const rw::Json before = rw::Json::parse(SerialiseDesktopSettings(saved));
  const rw::Json ours = rw::Json::parse(SerialiseDesktopSettings(mine));
  rw::Json merged = rw::Json::parse(SerialiseDesktopSettings(file));
  for (const auto& [key, value] : ours.items()) {
    if (before[key] != value) merged[key] = value;
  }
  return ParseDesktopSettings(merged.dump(), "").settings;
}

bool SaveFailed(Store& store, const std::string& why) {
  if (!store.saveFailing) {
    rw::Log::Error("settings: cannot save {}: {}; the settings hold for this run and saving is tried again with the "
                   "next change", store.path.string(), why);
  }
  store.saveFailing = true;
  return false;
}

// The settings as the file would hold them, and the interface scale in force, so a dump tells what a run kept.
[[maybe_unused]] const bool kSettingsDumped = rw::Engine::AddDumpSection("desktopSettings", [](rw::Engine&) {
  rw::Json out = rw::Json::parse(SerialiseDesktopSettings(ActiveDesktopSettings()));
  out["interfaceScaleInForce"] = rw::InterfaceScale();
  return out;
});

}  // namespace

DesktopSettings& ActiveDesktopSettings() { return *rw::EngineLocal<DesktopSettings>(); }

ParsedDesktopSettings ParseDesktopSettings(std::string_view text, const std::string& fileName) {
  ParsedDesktopSettings out;
  std::optional<rw::Json> parsed = rw::TryParseJsonText(text, fileName, out.problems);
  if (!parsed) return out;
  rw::Json json = std::move(*parsed);
  Reader read(json, fileName, out);
  if (!json.is_object()) {
    out.problems.push_back(rw::Format("{}: /: expected an object of settings", fileName));
    return out;
  }
  for (const auto& [key, value] : json.items()) {
    if (std::find(std::begin(kKeys), std::end(kKeys), key) == std::end(kKeys)) read.Problem(rw::Excerpt(key), "unknown key");
  }
  if (!json.contains("version") || json["version"] != kFormatVersion) read.Problem("version", rw::Format("expected {}", kFormatVersion));
  DesktopSettings& s = out.settings;
  read.Percent("musicVolume", s.musicVolume, 0, 100);
  read.Percent("soundVolume", s.soundVolume, 0, 100);
  read.Switch("fullscreen", s.fullscreen);
  read.Switch("vsync", s.vsync);
  read.Percent("interfaceScale", s.interfaceScale, kSmallestInterfaceScale, kLargestInterfaceScale);
  read.Switch("colourSafe", s.colourSafe);
  read.Switch("ghost", s.ghost);
  if (json.contains("controls")) s.controls = ParseControlBindings(json["controls"], fileName, out.problems);
  return out;
}

std::string SerialiseDesktopSettings(const DesktopSettings& s) {
  rw::OrderedJson json = {{"version", kFormatVersion},
                          {"musicVolume", s.musicVolume},
                          {"soundVolume", s.soundVolume},
                          {"fullscreen", s.fullscreen},
                          {"vsync", s.vsync},
                          {"interfaceScale", s.interfaceScale},
                          {"colourSafe", s.colourSafe},
                          {"ghost", s.ghost},
                          {"controls", rw::OrderedJson(SerialiseControlBindings(s.controls))}};
  return json.dump(1) + "\n";
}

void LoadDesktopSettings() {
  Store& store = TheStore();
  DesktopSettings& active = ActiveDesktopSettings();
  const rw::Engine* engine = rw::Engine::Current();
  store = Store{};
  if (engine != nullptr && !engine->options().dataDir.empty()) {
    const std::filesystem::path& dir = engine->options().dataDir;
    store.path = dir / kDesktopSettingsFileName;
    store.lockPath = dir / kDesktopSettingsLockFileName;
    rw::RemoveDeadWritersTemporaries(dir, kDesktopSettingsFileName);
  }
  const rw::KeptFile file =
      store.path.empty() ? rw::KeptFile{} : rw::ReadKeptFile(store.path, kMaxFileBytes);
  if (file.state == rw::KeptFile::State::Unreadable) {
    // Not damage: the settings in it are still the player's, so nothing is written over it.
    rw::Log::Error("settings: {} {}; it is left as it is, and this run starts on the default settings, kept in "
                   "memory until it can be read", store.path.string(), file.problem);
  }
  const ParsedDesktopSettings parsed = ParseKept(file, store.path);
  active = parsed.settings;
  store.saved = active;
  LogParsed(parsed);
  // The damaged file is kept whole for the player; what could be read goes on in its place.
  if (!parsed.problems.empty() && !rw::SetAsideDamaged(store.path, SerialiseDesktopSettings(active), "settings",
                                                       "the entries above start on their defaults")) {
    store.path.clear();
  }
  ApplyDesktopSettings();
}

bool SaveDesktopSettings() {
  Store& store = TheStore();
  if (store.path.empty()) return false;
  const rw::FileLock lock(store.lockPath);
  if (!lock) return SaveFailed(store, rw::Format("cannot lock {}: {}", store.lockPath.string(), lock.problem()));
  const rw::KeptFile file = rw::ReadKeptFile(store.path, kMaxFileBytes);
  if (file.state == rw::KeptFile::State::Unreadable) {
    return SaveFailed(store, rw::Format("it {}, and it is left as it is", file.problem));
  }
  const DesktopSettings& active = ActiveDesktopSettings();
  // With no file, this run's settings are all there is to keep.
  const ParsedDesktopSettings disk = file.state == rw::KeptFile::State::Absent
                                         ? ParsedDesktopSettings{active, {}, {}}
                                         : ParseKept(file, store.path);
  const std::string text = SerialiseDesktopSettings(Merge(disk.settings, store.saved, active));
  if (!disk.problems.empty()) {
    LogParsed(disk);
    if (!rw::SetAsideDamaged(store.path, text, "settings", "the entries above take this run's settings")) {
      store.saveFailing = true;
      return false;
    }
  } else if (const auto problem = rw::ReplaceFile(store.path, text)) {
    return SaveFailed(store, *problem);
  }
  if (store.saveFailing) rw::Log::Info("settings: saving to {} works again", store.path.string());
  store.saveFailing = false;
  store.saved = active;
  return true;
}

void ApplyDesktopSettings() {
  const DesktopSettings& s = ActiveDesktopSettings();
  rw::AudioListener::SetMusicVolume(static_cast<float>(std::clamp(s.musicVolume, 0, 100)) / 100);
  rw::AudioListener::SetSoundVolume(static_cast<float>(std::clamp(s.soundVolume, 0, 100)) / 100);
  rw::SetInterfaceScale(static_cast<float>(std::clamp(s.interfaceScale, kSmallestInterfaceScale, kLargestInterfaceScale)) / 100);
}

void FollowWindowFullscreen(rw::Window& window) {
  // The settings page sets the setting before it asks the window, so only F11 finds them differing here.
  window.AddFullscreenListener([](bool fullscreen) {
    DesktopSettings& s = ActiveDesktopSettings();
    if (s.fullscreen == fullscreen) return;
    s.fullscreen = fullscreen;
    SaveDesktopSettings();
  });
}

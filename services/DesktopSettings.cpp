// The desktop settings of the running game: their file in the data directory, and handing them to the engine.
#include "services/DesktopSettings.h"

#include <algorithm>
#include <filesystem>
#include <nlohmann/json.hpp>

#include "platform/audio/AudioListener.h"
#include "platform/core/Engine.h"
#include "platform/core/FileIo.h"
#include "platform/core/JsonText.h"
#include "platform/core/Log.h"
#include "platform/os/Window.h"
#include "platform/services/FileOps.h"
#include "platform/services/SharedFile.h"
#include "platform/ui/Canvas.h"

namespace {

constexpr int kFormatVersion = 1;
constexpr std::size_t kMaxFileBytes = 1 << 20;

struct Store {
  // None without a data directory, or when a damaged file could not be kept aside.
  std::optional<rw::SharedFile> file;
  // The settings as this run last read or saved them: what differs from them is all it lays over the file.
  DesktopSettings saved;
};

Store& TheStore() { return *rw::EngineLocal<Store>(); }

class Reader {
 public:
  Reader(const rw::Json& json, const std::string& fileName, ParsedDesktopSettings& out)
      : json_(json), fileName_(fileName), out_(out) {}

  // A fraction or a string is a problem and leaves the field alone, while a whole number out of
  // range is only a warning and is clamped. With 0 to 100, 250 is stored as 100 and 75.5 is
  // refused.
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

  void Edges(const char* key, rw::AntiAliasing& field) {
    const rw::Json* value = Find(key);
    if (value == nullptr) return;
    const auto mode = value->is_string() ? rw::AntiAliasingFromName(value->get<std::string>()) : std::nullopt;
    if (!mode) {
      Problem(key, "expected \"off\", \"fxaa\" or \"msaa\"");
      return;
    }
    field = *mode;
  }

  void Problem(const std::string& key, const std::string& what) {
    out_.problems.push_back(rw::Format("{}: /{}: {}", fileName_, key, what));
  }

 private:
  // Null stands for an absent key, which is not a problem: a file may leave settings out.
  const rw::Json* Find(const char* key) const {
    const auto it = json_.find(key);
    return it != json_.end() ? &*it : nullptr;
  }

  const rw::Json& json_;
  const std::string& fileName_;
  ParsedDesktopSettings& out_;
};

constexpr const char* kKeys[] = {"version",    "musicVolume", "soundVolume", "fullscreen", "vsync",
                                 "interfaceScale", "colourSafe", "ghost",    "antiAliasing", "controls"};

// What a kept file's text or its size says, as the reader names it.
ParsedDesktopSettings ParseKept(const rw::KeptFile& file, const std::filesystem::path& path) {
  return rw::ParseKeptFile<ParsedDesktopSettings>(file, path, ParseDesktopSettings);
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

// The settings as the file would hold them, and the interface scale in force, so a dump tells what a run kept.
[[maybe_unused]] const bool kSettingsDumped = rw::Engine::AddDumpSection("desktopSettings", [](rw::Engine&) {
  // Going through the text shows what a save would write. The extra key below exists only in the
  // dump; in the file it would count as unknown.
  rw::Json out = rw::Json::parse(SerialiseDesktopSettings(ActiveDesktopSettings()));
  out["interfaceScaleInForce"] = rw::InterfaceScale();
  return out;
});

}  // namespace

// Callers change the live object through this reference. A change reaches the audio and interface
// only through ApplyDesktopSettings, and the disk only through SaveDesktopSettings.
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
  read.Edges("antiAliasing", s.antiAliasing);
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
                          {"antiAliasing", rw::AntiAliasingName(s.antiAliasing)},
                          {"controls", rw::OrderedJson(SerialiseControlBindings(s.controls))}};
  return json.dump(1) + "\n";
}

void LoadDesktopSettings() {
  Store& store = TheStore();
  DesktopSettings& active = ActiveDesktopSettings();
  const rw::Engine* engine = rw::Engine::Current();
  store = Store{};
  if (engine == nullptr || engine->options().dataDir.empty()) {
    active = DesktopSettings{};
    ApplyDesktopSettings();
    return;
  }
  const std::filesystem::path& dir = engine->options().dataDir;
  store.file.emplace(dir / kDesktopSettingsFileName, "settings", kMaxFileBytes);
  rw::RemoveDeadWritersTemporaries(dir, kDesktopSettingsFileName);
  const ParsedDesktopSettings parsed = ParseKept(store.file->Read(), store.file->Path());
  active = parsed.settings;
  store.saved = active;
  for (const std::string& warning : parsed.warnings) rw::Log::Warn("settings: {}", warning);
  store.file->LogProblems(parsed.problems);
  // The damaged file is kept whole for the player; what could be read goes on in its place.
  if (!parsed.problems.empty() && !rw::SetAsideDamaged(store.file->Path(), SerialiseDesktopSettings(active),
                                                       "settings", "the entries above start on their defaults")) {
    store.file.reset();
  }
  ApplyDesktopSettings();
}

bool SaveDesktopSettings() {
  Store& store = TheStore();
  if (!store.file) return false;
  const DesktopSettings& active = ActiveDesktopSettings();
  const bool saved = store.file->Save([&](const rw::KeptFile& now) {
    // With no file, this run's settings are all there is to keep.
    if (now.state == rw::KeptFile::State::Absent) {
      return rw::SharedFile::Merged{SerialiseDesktopSettings(active), {}, {}};
    }
    const ParsedDesktopSettings disk = ParseKept(now, store.file->Path());
    return rw::SharedFile::Merged{SerialiseDesktopSettings(Merge(disk.settings, store.saved, active)), disk.problems,
                                  "the entries above take their defaults, unless this run changed them"};
  });
  if (saved) store.saved = active;
  return saved;
}

void ApplyDesktopSettings() {
  const DesktopSettings& s = ActiveDesktopSettings();
  rw::AudioListener::SetMusicVolume(static_cast<float>(std::clamp(s.musicVolume, 0, 100)) / 100);
  rw::AudioListener::SetSoundVolume(static_cast<float>(std::clamp(s.soundVolume, 0, 100)) / 100);
  rw::SetAntiAliasing(s.antiAliasing);
  rw::SetInterfaceScale(static_cast<float>(std::clamp(s.interfaceScale, kSmallestInterfaceScale, kLargestInterfaceScale)) / 100);
}

void FollowWindowFullscreen(rw::Window& window) {
  // The settings page sets the setting before it asks the window, so only F11 finds them differing here.
  window.AddFullscreenListener([](bool fullscreen) {
    DesktopSettings& s = ActiveDesktopSettings();
    // When both already agree, nothing is written.
    if (s.fullscreen == fullscreen) return;
    s.fullscreen = fullscreen;
    SaveDesktopSettings();
  });
}

// The records file: its format, and the store that keeps it beside the preferences.
#include "services/Records.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <nlohmann/json.hpp>
#include <set>

#include "platform/core/Engine.h"
#include "platform/core/FileIo.h"
#include "platform/core/JsonText.h"
#include "platform/core/Log.h"
#include "platform/services/FileOps.h"
#include "platform/services/SharedFile.h"
#include "services/Catalogue.h"

namespace {

constexpr int kFormatVersion = 1;
// No level takes longer than its countdown; this only keeps a hand-edited number sane.
constexpr double kLongestSeconds = 24 * 3600;
constexpr int kMostLivesLost = 1000000;
constexpr std::size_t kMaxFileBytes = 1 << 20;

bool IsLevelKey(const std::string& key, int& level) {
  if (key.empty() || key.size() > 2 || key.find_first_not_of("0123456789") != std::string::npos) return false;
  level = std::stoi(key);
  return level >= 1 && level <= Catalogue::kLevelCount && std::to_string(level) == key;
}

// Parsing, submitting and writing all round through here, so a new time and a stored one are
// compared at the same precision: 12.344 and 12.341 both become 12.34 and tie.
double Hundredths(double seconds) { return std::round(seconds * 100) / 100; }

// Each field of a record on its own: the faster time and the fewer lives lost of the two, the better medal, and the
// gems of both.
LevelRecord Better(const LevelRecord& a, const LevelRecord& b) {
  return {std::min(a.bestSeconds, b.bestSeconds), std::min(a.fewestLivesLost, b.fewestLivesLost), a.gems | b.gems,
          std::max(a.bestMedal, b.bestMedal)};
}

constexpr Medal kMedals[] = {Medal::Bronze, Medal::Silver, Medal::Gold};

// The medal a record names; none for a name that is not one.
std::optional<Medal> MedalNamed(const std::string& name) {
  for (const Medal medal : kMedals) {
    if (name == MedalName(medal)) return medal;
  }
  return std::nullopt;
}

struct Store {
  bool loaded = false;
  // None without a data directory, or when a damaged file could not be kept aside.
  std::optional<rw::SharedFile> file;
  RecordTable records;
  // Levels whose record this run improved since the last save: all it lays over what the file holds then.
  std::set<int> changed;
  std::optional<RunResult> lastRun;
};

// What a kept file's text or its size says, as the reader names it.
ParsedRecords ParseKept(const rw::KeptFile& file, const std::filesystem::path& path) {
  return rw::ParseKeptFile<ParsedRecords>(file, path, ParseRecords);
}

std::string SalvagedNote(const RecordTable& records) { return rw::Format("{} level(s) could be read", records.size()); }

// This run's new records over what the file holds now, so a second instance of the game keeps its own; the table in
// memory takes the other's in.
void Save(Store& store) {
  RecordTable merged;
  const bool saved = store.file->Save([&](const rw::KeptFile& now) {
    const ParsedRecords disk = ParseKept(now, store.file->Path());
    merged = disk.records;
    for (const int level : store.changed) {
      const auto mine = store.records.find(level);
      if (mine == store.records.end()) continue;
      const auto theirs = merged.find(level);
      merged[level] = theirs == merged.end() ? mine->second : Better(theirs->second, mine->second);
    }
    return rw::SharedFile::Merged{SerialiseRecords(merged), disk.problems, SalvagedNote(disk.records)};
  });
  if (!saved) return;
  store.records = std::move(merged);
  store.changed.clear();
}

Store& TheStore() {
  Store& store = *rw::EngineLocal<Store>();
  if (store.loaded) return store;
  store.loaded = true;
  const rw::Engine* engine = rw::Engine::Current();
  if (engine == nullptr || engine->options().dataDir.empty()) return store;
  const std::filesystem::path& dir = engine->options().dataDir;
  store.file.emplace(dir / Records::kFileName, "records", kMaxFileBytes);
  rw::RemoveDeadWritersTemporaries(dir, Records::kFileName);
  const ParsedRecords parsed = ParseKept(store.file->Read(), store.file->Path());
  store.records = parsed.records;
  if (parsed.problems.empty()) return store;
  store.file->LogProblems(parsed.problems);
  // The damaged file is kept whole for the player; what could be read goes on in its place.
  if (!rw::SetAsideDamaged(store.file->Path(), SerialiseRecords(store.records), "records",
                           SalvagedNote(store.records))) {
    store.file.reset();
  }
  return store;
}

}  // namespace

ParsedRecords ParseRecords(std::string_view text, const std::string& fileName) {
  ParsedRecords out;
  std::optional<rw::Json> parsed = rw::TryParseJsonText(text, fileName, out.problems);
  if (!parsed) return out;
  rw::Json json = std::move(*parsed);
  auto problem = [&](const std::string& where, const std::string& what) {
    out.problems.push_back(rw::Format("{}: {}: {}", fileName, where, what));
  };
  if (!json.is_object()) {
    problem("/", "expected an object with \"version\" and \"levels\"");
    return out;
  }
  for (const auto& [key, value] : json.items()) {
    if (key != "version" && key != "levels") problem(rw::Format("/{}", rw::Excerpt(key)), "unknown key");
  }
  if (!json.contains("version") || json["version"] != kFormatVersion) {
    problem("/version", rw::Format("expected {}", kFormatVersion));
  }
  if (!json.contains("levels") || !json["levels"].is_object()) {
    problem("/levels", "expected an object of levels by number");
    return out;
  }
  for (const auto& [key, entry] : json["levels"].items()) {
    const std::string where = rw::Format("/levels/{}", rw::Excerpt(key));
    int level = 0;
    if (!IsLevelKey(key, level)) {
      problem(where, rw::Format("expected a level number from 1 to {}", Catalogue::kLevelCount));
      continue;
    }
    if (!entry.is_object()) {
      problem(where, "expected {\"bestTime\": seconds, \"fewestLivesLost\": count}");
      continue;
    }
    const rw::Json* time = entry.contains("bestTime") ? &entry["bestTime"] : nullptr;
    const rw::Json* lives = entry.contains("fewestLivesLost") ? &entry["fewestLivesLost"] : nullptr;
    // From 0: a run is kept to the hundredth, so one under 0.005 s is kept as 0.
    if (time == nullptr || !time->is_number() || !(time->get<double>() >= 0) || time->get<double>() > kLongestSeconds) {
      problem(rw::Format("{}/bestTime", where),
              rw::Format("expected a number of seconds from 0 to {}", kLongestSeconds));
      continue;
    }
    if (lives == nullptr || !lives->is_number_integer() || lives->get<long long>() < 0 ||
        lives->get<long long>() > kMostLivesLost) {
      problem(rw::Format("{}/fewestLivesLost", where),
              rw::Format("expected a whole number from 0 to {}", kMostLivesLost));
      continue;
    }
    for (const auto& [field, unused] : entry.items()) {
      if (field != "bestTime" && field != "fewestLivesLost" && field != "gems" && field != "medal") {
        problem(rw::Format("{}/{}", where, rw::Excerpt(field)), "unknown key");
      }
    }
    LevelRecord record{Hundredths(time->get<double>()), static_cast<int>(lives->get<long long>())};
    // Older files have neither key. A damaged one loses only itself: the time and the lives are the record.
    if (entry.contains("gems")) {
      const rw::Json& gems = entry["gems"];
      if (gems.is_number_integer() && gems.get<long long>() >= 0 && gems.get<long long>() <= kAllGems) {
        record.gems = static_cast<int>(gems.get<long long>());
      } else {
        problem(rw::Format("{}/gems", where), rw::Format("expected a set of gems as a whole number from 0 to {}", kAllGems));
      }
    }
    if (entry.contains("medal")) {
      const rw::Json& medal = entry["medal"];
      const std::optional<Medal> named = medal.is_string() ? MedalNamed(medal.get<std::string>()) : std::nullopt;
      if (named) {
        record.bestMedal = *named;
      } else {
        problem(rw::Format("{}/medal", where), "expected \"Bronze\", \"Silver\" or \"Gold\"");
      }
    }
    out.records[level] = record;
  }
  return out;
}

std::string SerialiseRecords(const RecordTable& records) {
  rw::Json levels = rw::Json::object();
  for (const auto& [level, record] : records) {
    rw::Json& entry = levels[std::to_string(level)];
    entry = {{"bestTime", Hundredths(record.bestSeconds)}, {"fewestLivesLost", record.fewestLivesLost}};
    // Left out while there is none, so a file without them reads the same to an older game.
    if (record.gems != 0) entry["gems"] = record.gems;
    if (record.bestMedal != Medal::None) entry["medal"] = MedalName(record.bestMedal);
  }
  return rw::Json{{"version", kFormatVersion}, {"levels", levels}}.dump(1) + "\n";
}

std::string RecordTimeText(double seconds) {
  // Rounded to whole hundredths before being split, so the carry reaches the minutes: 59.999
  // becomes 6000 and prints 1:00.00, not 0:60.00.
  const long long hundredths = std::llround(std::max(0.0, seconds) * 100);
  const long long minutes = hundredths / 6000;
  const long long rest = hundredths % 6000;
  char text[32];
  std::snprintf(text, sizeof text, "%lld:%02lld.%02lld", minutes, rest / 100, rest % 100);
  return text;
}

std::optional<LevelRecord> Records::Of(int level) {
  const Store& store = TheStore();
  const auto it = store.records.find(level);
  if (it == store.records.end()) return std::nullopt;
  return it->second;
}

RunResult Records::Submit(int level, double seconds, int livesLost, int gems,
                          const std::optional<MedalTimes>& medalTimes) {
  Store& store = TheStore();
  // Kept within what the file's reader accepts, so what is written is read back.
  const double kept = seconds > 0 ? std::min(seconds, kLongestSeconds) : 0;
  RunResult run;
  run.level = level;
  run.seconds = Hundredths(kept);
  run.livesLost = std::clamp(livesLost, 0, kMostLivesLost);
  run.gems = gems & kAllGems;
  run.medal = MedalFor(run.seconds, medalTimes);
  run.nextMedal = NextMedal(run.medal, medalTimes);
  if (run.nextMedal != Medal::None) run.nextMedalSeconds = medalTimes->For(run.nextMedal);
  if (level < 1 || level > Catalogue::kLevelCount) {
    rw::Log::Warn("records: level {} is not one of the {}; the run is not kept", level, Catalogue::kLevelCount);
    store.lastRun = run;
    return run;
  }
  const auto it = store.records.find(level);
  LevelRecord record = it != store.records.end() ? it->second : LevelRecord{run.seconds, run.livesLost};
  const bool first = it == store.records.end();
  if (!first) run.previousBestSeconds = record.bestSeconds;
  run.newBestTime = first || run.seconds < record.bestSeconds;
  run.newFewestLivesLost = first || run.livesLost < record.fewestLivesLost;
  run.newBestMedal = run.medal > record.bestMedal;
  const bool newGems = (run.gems & ~record.gems) != 0;
  if (run.newBestTime) record.bestSeconds = run.seconds;
  if (run.newFewestLivesLost) record.fewestLivesLost = run.livesLost;
  if (run.newBestMedal) record.bestMedal = run.medal;
  record.gems |= run.gems;
  store.lastRun = run;
  if (!run.newBestTime && !run.newFewestLivesLost && !run.newBestMedal && !newGems) return run;
  store.records[level] = record;
  store.changed.insert(level);
  if (store.file) Save(store);
  return run;
}

// Empty until the first Submit, since loading the file does not fill it. The reference points into
// the store, so the next Submit changes what it shows.
const std::optional<RunResult>& Records::LastRun() { return TheStore().lastRun; }

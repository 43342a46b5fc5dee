// The records file: its format, and the store that keeps it beside the preferences.
#include "services/Records.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "platform/core/Engine.h"
#include "platform/core/FileIo.h"
#include "platform/core/JsonText.h"
#include "platform/core/Log.h"
#include "platform/services/FileOps.h"

namespace {

// Keeps the best time and fewest lives lost per level, in memory and in a JSON file. The first
// access through TheStore loads the file once, salvaging what it can from a damaged one; Of,
// Submit and LastRun all work on that store. Submit compares a run with the stored record and
// rewrites the whole file only when something improved. With an empty path the records last for
// this run only.
constexpr int kFormatVersion = 1;
// No level takes longer than its countdown; this only keeps a hand-edited number sane.
constexpr double kLongestSeconds = 24 * 3600;
constexpr int kMaxProblemsLogged = 20;

// The limit of two digits comes before stoi, so the conversion cannot overflow or throw. Comparing
// the number's own text with the key refuses leading zeros: "07" reads as 7, but "7" is not "07".
// The output may be changed even when the answer is false.
bool IsLevelKey(const std::string& key, int& level) {
  if (key.empty() || key.size() > 2 || key.find_first_not_of("0123456789") != std::string::npos) return false;
  level = std::stoi(key);
  return level >= 1 && level <= Records::kLevelCount && std::to_string(level) == key;
}

// Parsing, submitting and writing all round through here, so a new time and a stored one are
// compared at the same precision: 12.344 and 12.341 both become 12.34 and tie.
double Hundredths(double seconds) { return std::round(seconds * 100) / 100; }

struct Store {
  bool loaded = false;
  std::filesystem::path path;
  RecordTable records;
  std::optional<RunResult> lastRun;
};

Store& TheStore() {
  Store& store = *rw::EngineLocal<Store>();
  if (store.loaded) return store;
  // Set before any work, so the load is tried once per store: a missing directory or file is not
  // looked for again on the next call.
  store.loaded = true;
  const rw::Engine* engine = rw::Engine::Current();
  if (engine == nullptr || engine->options().dataDir.empty()) return store;
  const std::filesystem::path& dir = engine->options().dataDir;
  store.path = dir / Records::kFileName;
  rw::RemoveDeadWritersTemporaries(dir, Records::kFileName);
  std::error_code ec;
  if (!std::filesystem::exists(std::filesystem::symlink_status(store.path, ec))) return store;
  const rw::FileText file = rw::ReadInputFile(store.path, 1 << 20);
  ParsedRecords parsed;
  if (file) {
    parsed = ParseRecords(file.text, store.path.string());
  } else {
    parsed.problems.push_back(rw::Format("{}: {}", store.path.string(), file.problem));
  }
  store.records = parsed.records;
  if (parsed.problems.empty()) return store;
  for (size_t i = 0; i < parsed.problems.size() && i < kMaxProblemsLogged; ++i) {
    rw::Log::Warn("records: {}", parsed.problems[i]);
  }
  // The damaged file is kept whole for the player; what could be read goes on in its place.
  if (!rw::SetAsideDamaged(store.path, SerialiseRecords(store.records), "records",
                           rw::Format("{} level(s) could be read", store.records.size()))) {
    // Without a path Submit no longer writes, so the file that could not be set aside is not
    // replaced.
    store.path.clear();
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
    // An unknown key marks the file as damaged but does not stop the reading of its levels.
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
      problem(where, rw::Format("expected a level number from 1 to {}", Records::kLevelCount));
      continue;
    }
    if (!entry.is_object()) {
      problem(where, "expected {\"bestTime\": seconds, \"fewestLivesLost\": count}");
      continue;
    }
    const rw::Json* time = entry.contains("bestTime") ? &entry["bestTime"] : nullptr;
    const rw::Json* lives = entry.contains("fewestLivesLost") ? &entry["fewestLivesLost"] : nullptr;
    // Written as not greater than 0, so zero and negative times are refused together. A bad time
    // or count drops this level only, and the loop goes on with the next.
    if (time == nullptr || !time->is_number() || !(time->get<double>() > 0) || time->get<double>() > kLongestSeconds) {
      problem(rw::Format("{}/bestTime", where), "expected a number of seconds above 0");
      continue;
    }
    // The upper bound also keeps the later cast to int within range.
    if (lives == nullptr || !lives->is_number_integer() || lives->get<long long>() < 0 || lives->get<long long>() > 1000000) {
      problem(rw::Format("{}/fewestLivesLost", where), "expected a whole number from 0");
      continue;
    }
    // An extra field is reported, yet the level is still kept, because both of its values have
    // passed.
    for (const auto& [field, unused] : entry.items()) {
      if (field != "bestTime" && field != "fewestLivesLost") problem(rw::Format("{}/{}", where, rw::Excerpt(field)), "unknown key");
    }
    out.records[level] = {Hundredths(time->get<double>()), static_cast<int>(lives->get<long long>())};
  }
  return out;
}

std::string SerialiseRecords(const RecordTable& records) {
  // Starts as an empty object because a table without records must be written as {}; a null here
  // would be refused by ParseRecords.
  rw::Json levels = rw::Json::object();
  for (const auto& [level, record] : records) {
    levels[std::to_string(level)] = {{"bestTime", Hundredths(record.bestSeconds)},
                                     {"fewestLivesLost", record.fewestLivesLost}};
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

RunResult Records::Submit(int level, double seconds, int livesLost) {
  Store& store = TheStore();
  RunResult run{level, Hundredths(std::max(0.0, seconds)), std::max(0, livesLost)};
  if (level < 1 || level > kLevelCount) {
    rw::Log::Warn("records: level {} is not one of the {}; the run is not kept", level, kLevelCount);
    // A run on an unlisted level still becomes the last run, with both record flags left unset by
    // this function.
    store.lastRun = run;
    return run;
  }
  const auto it = store.records.find(level);
  // Time and lives are judged separately, so a record may join two different runs: 30.00 with 2
  // lost, then 35.00 with 0 lost, leaves 30.00 and 0. Equalling a value is not a new best; a first
  // run sets both.
  LevelRecord record = it != store.records.end() ? it->second : LevelRecord{run.seconds, run.livesLost};
  const bool first = it == store.records.end();
  run.newBestTime = first || run.seconds < record.bestSeconds;
  run.newFewestLivesLost = first || run.livesLost < record.fewestLivesLost;
  if (run.newBestTime) record.bestSeconds = run.seconds;
  if (run.newFewestLivesLost) record.fewestLivesLost = run.livesLost;
  // Stored before the early returns, so a run that beats nothing is still the last run.
  store.lastRun = run;
  if (!run.newBestTime && !run.newFewestLivesLost) return run;
  store.records[level] = record;
  if (store.path.empty()) return run;
  if (const auto problem = rw::ReplaceFile(store.path, SerialiseRecords(store.records))) {
    rw::Log::Error("records: cannot save {}: {}; the record is kept for this run", store.path.string(), *problem);
  }
  return run;
}

// Empty until the first Submit, since loading the file does not fill it. The reference points into
// the store, so the next Submit changes what it shows.
const std::optional<RunResult>& Records::LastRun() { return TheStore().lastRun; }

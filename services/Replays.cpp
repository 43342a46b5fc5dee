// Replay files of this game: their own header fields, the fit check, the best runs.
#include "services/Replays.h"

#include <cstdint>
#include <cstdio>
#include <system_error>

#include "platform/core/Engine.h"
#include "platform/core/FileIo.h"
#include "platform/core/Hash.h"
#include "platform/core/Log.h"
#include "platform/services/FileOps.h"
#include "services/PrefKeys.h"
#include "services/Catalogue.h"

namespace {

// A run of the longest countdown, many times over, at the highest frame rate, is far smaller.
constexpr std::size_t kMaxReplayBytes = 64u << 20;

std::string HashText(std::string_view bytes) {
  // Zero padding gives 16 hex digits whatever the value, plus one byte for the terminator, so a
  // hash of 0x2a ends in "002a" and two hashes can be compared as plain text.
  char text[17];
  std::snprintf(text, sizeof text, "%016llx", static_cast<unsigned long long>(rw::Fnv1a64(bytes)));
  return text;
}

// "level04.json", "level04.replay".
std::string LevelFileName(int level, const char* extension) {
  char name[32];
  std::snprintf(name, sizeof name, "level%02d.%s", level, extension);
  return name;
}

// Returns the first problem found, or an empty string. ParseGameReplay calls this before it takes
// the fields out, because its typed reads throw on a missing or wrongly typed value.
std::string GameProblem(const rw::Json& game) {
  // The value is compared as a long long before it is narrowed: 4294967297 read straight into an
  // int would wrap to 1 and pass as a level. A `game` that is not an object contains no key, so it
  // stops at the level check.
  const auto wholeIn = [&](const char* key, int min, int max) {
    return game.contains(key) && game[key].is_number_integer() && game[key].get<long long>() >= min &&
           game[key].get<long long>() <= max;
  };
  if (!wholeIn("level", 1, Catalogue::kLevelCount)) return rw::Format("'game'/'level' expects a level from 1 to {}", Catalogue::kLevelCount);
  if (!wholeIn("ball", 1, Catalogue::kBallCount)) return rw::Format("'game'/'ball' expects a ball from 1 to {}", Catalogue::kBallCount);
  if (!game.contains("levelHash") || !game["levelHash"].is_string()) return "missing 'game'/'levelHash'";
  if (!game.contains("prefs") || !game["prefs"].is_object()) return "missing 'game'/'prefs'";
  for (const auto& [key, value] : game["prefs"].items()) {
    // The preferences are later read as int, so 3000000000 is refused here instead of turning into
    // a negative number there.
    if (!value.is_number_integer() || value.get<long long>() < INT32_MIN || value.get<long long>() > INT32_MAX) {
      return rw::Format("'game'/'prefs'/'{}' expects a whole number", rw::Excerpt(key));
    }
  }
  return {};
}

// A replay file read and checked against this game: the replay, or what is wrong with the file (damage) or why a
// whole one does not fit (unfit: another version's, an edited level's), each naming the file.
struct CheckedReplay {
  // CheckReplayFile fills one of the three and leaves the others empty. The split matters to
  // BestRuns: a damaged file is moved aside, an unfit one is left in place.
  std::optional<GameReplay> replay;
  std::string damage;
  std::string unfit;
};

// Runs from the cheapest question to the last: can the file be read, does it parse, does it fit. A
// file that cannot be read counts as damage, like one that does not parse.
CheckedReplay CheckReplayFile(const std::filesystem::path& file, const std::filesystem::path& contentDir) {
  CheckedReplay out;
  const rw::FileText text = rw::ReadInputFile(file, kMaxReplayBytes);
  if (!text) {
    out.damage = rw::Format("{}: {}", file.string(), text.problem);
    return out;
  }
  ParsedGameReplay parsed = ParseGameReplay(text.text, file.string());
  if (!parsed.replay) {
    out.damage = std::move(parsed.problem);
    return out;
  }
  if (auto mismatch = ReplayMismatch(*parsed.replay, file.string(), contentDir)) {
    out.unfit = std::move(*mismatch);
    return out;
  }
  out.replay = std::move(parsed.replay);
  return out;
}

}  // namespace

// The writing half of ParseGameReplay: these are the four keys GameProblem demands, so a field
// added or renamed here must change there too.
rw::Json GameFields(const ReplayGame& game) {
  return {{"level", game.level}, {"ball", game.ball}, {"levelHash", game.levelHash}, {"prefs", game.prefs}};
}

std::map<std::string, int> ReplayStartPrefs(const ReplayGame& game) {
  std::map<std::string, int> prefs = game.prefs;
  // The restart mark plays the stored level less one (the completion panel's restart stores the next level).
  const auto mark = prefs.find(PrefKeys::kRestartButtonClicked);
  // A mark that is absent or holds anything but 1 is no restart. To play level 7 the stored level
  // becomes 6, or 7 with the mark at 1, since the restart takes one off.
  const bool restart = mark != prefs.end() && mark->second == 1;
  prefs[PrefKeys::kSaveLevelValue] = game.level - 1 + (restart ? 1 : 0);
  return prefs;
}

ParsedGameReplay ParseGameReplay(std::string_view text, const std::string& fileName) {
  ParsedGameReplay out;
  rw::ParsedReplay parsed = rw::ParseReplay(text, fileName);
  if (!parsed.replay) {
    out.problem = std::move(parsed.problem);
    return out;
  }
  // A reference into `parsed`, so the fields must be copied into `g` before the replay is moved
  // into the result below.
  const rw::Json& game = parsed.replay->game;
  if (const std::string problem = GameProblem(game); !problem.empty()) {
    out.problem = rw::Format("{}:1: {}", fileName, problem);
    return out;
  }
  ReplayGame g;
  g.level = game["level"].get<int>();
  g.ball = game["ball"].get<int>();
  g.levelHash = game["levelHash"].get<std::string>();
  for (const auto& [key, value] : game["prefs"].items()) g.prefs[key] = value.get<int>();
  out.replay = GameReplay{std::move(*parsed.replay), std::move(g)};
  return out;
}

std::filesystem::path LevelFileOf(int level) { return std::filesystem::path("levels") / LevelFileName(level, "json"); }

std::string LevelContentHash(const std::filesystem::path& contentDir, int level) {
  const rw::FileText file = rw::ReadInputFile(contentDir / LevelFileOf(level));
  // An unreadable level file gives an empty string, so a replay carrying a 16-digit hash is then
  // refused as recorded on a changed level.
  return file ? HashText(file.text) : std::string();
}

std::optional<std::string> ReplayMismatch(const GameReplay& replay, const std::string& fileName,
                                          const std::filesystem::path& contentDir) {
  // Any difference in version refuses the replay, newer or older alike.
  if (replay.replay.version != kGameVersion) {
    return rw::Format("{}: made by version {}, this is {}", fileName, rw::Excerpt(replay.replay.version), kGameVersion);
  }
  const int level = replay.game.level;
  // The hash covers the file's bytes, so even a change of spacing in the level's JSON makes its
  // earlier replays unfit.
  if (LevelContentHash(contentDir, level) != replay.game.levelHash) {
    return rw::Format("{}: recorded on level {} as it was; {} has changed since", fileName, level,
                      (contentDir / LevelFileOf(level)).string());
  }
  return std::nullopt;
}

LoadedReplay LoadReplayFile(const std::filesystem::path& file, const std::filesystem::path& contentDir) {
  CheckedReplay checked = CheckReplayFile(file, contentDir);
  // Damage and unfitness share one problem text here; both are empty when the replay fits.
  return {std::move(checked.replay), checked.damage.empty() ? std::move(checked.unfit) : std::move(checked.damage)};
}

std::optional<std::string> WriteReplayFile(const std::filesystem::path& file, std::string_view text) {
  std::error_code ec;
  // A bare name such as "run.replay" has no parent, and making a directory from an empty path
  // would fail.
  if (file.has_parent_path()) std::filesystem::create_directories(file.parent_path(), ec);
  if (ec) return rw::Format("cannot make {}: {}", file.parent_path().string(), ec.message());
  return rw::ReplaceFile(file, text);
}

// ---- best runs ----

std::filesystem::path BestRuns::PathOf(int level) {
  const rw::Engine* engine = rw::Engine::Current();
  // The empty path is the signal for "nowhere to keep runs"; Keep and Read both test for it first.
  if (engine == nullptr || engine->options().dataDir.empty()) return {};
  return engine->options().dataDir / kFolder / LevelFileName(level, "replay");
}

bool BestRuns::Keep(int level, std::string_view replayText) {
  const std::filesystem::path file = PathOf(level);
  if (file.empty()) return false;
  // WriteReplayFile would make the folder itself, so this check has to come first for its refusal
  // to stop the write.
  if (const auto problem = rw::MakeSubdirectory(file.parent_path())) {
    rw::Log::Error("best run: cannot save {}: {} is not used: {}", file.string(), file.parent_path().string(),
                   *problem);
    return false;
  }
  if (const auto problem = WriteReplayFile(file, replayText)) {
    rw::Log::Error("best run: cannot save {}: {}", file.string(), *problem);
    return false;
  }
  rw::Log::Info("best run of level {} kept in {}", level, file.string());
  return true;
}

// With `replay`, `unfit` and `damage` all empty, the level has no kept run, which is no error.
BestRunRead BestRuns::Read(int level, const std::filesystem::path& file, const std::filesystem::path& contentDir) {
  BestRunRead read;
  read.level = level;
  read.file = file;
  std::error_code ec;
  if (file.empty()) return read;
  // Through a link, the sweep and the backup below would reach files that are not the game's.
  if (const auto problem = rw::SubdirectoryProblem(file.parent_path())) {
    read.unfit = rw::Format("{} is not used: {}", file.parent_path().string(), *problem);
    return read;
  }
  rw::RemoveDeadWritersTemporaries(file.parent_path(), file.filename().string());
  // The link itself is looked at, not its target, so a dangling link goes on to be reported as
  // damage. An absent file, the usual case before a first finish, returns here without a problem.
  if (!std::filesystem::exists(std::filesystem::symlink_status(file, ec))) return read;
  CheckedReplay checked = CheckReplayFile(file, contentDir);
  read.replay = std::move(checked.replay);
  read.damage = std::move(checked.damage);
  // An older version's or an edited level's best run is not damaged: it stays, and the next run as fast replaces it.
  read.unfit = std::move(checked.unfit);
  return read;
}

std::optional<GameReplay> BestRuns::Take(BestRunRead read) {
  if (!read.unfit.empty()) rw::Log::Info("best run: {}; no ghost", read.unfit);
  // An unfit run also leaves here, with an empty `replay`.
  if (read.damage.empty()) return std::move(read.replay);
  rw::Log::Warn("best run: {}", read.damage);
  std::error_code ec;
  const std::filesystem::path backup = rw::UniqueBackupPath(read.file, "damaged");
  // If the rename fails, the damaged file stays where it was and the next Read finds it again; the
  // level is played without a ghost either way.
  std::filesystem::rename(read.file, backup, ec);
  if (ec) {
    rw::Log::Error("best run: cannot keep {} aside: {}", read.file.string(), ec.message());
  } else {
    rw::Log::Warn("best run: the damaged file is kept as {}; the level is played without a ghost", backup.string());
  }
  return std::nullopt;
}

std::optional<GameReplay> BestRuns::Of(int level) {
  const rw::Engine* engine = rw::Engine::Current();
  if (engine == nullptr) return std::nullopt;
  // Without a data directory PathOf gives an empty path, which Read and Take pass through as no
  // run.
  return Take(Read(level, PathOf(level), engine->options().contentDir));
}

// The game's side of recorded runs: what a replay file must say to start its level again (the level, its
// content's hash, the ball, the preferences), the check that refuses one made by another version or on a level
// since edited, and the best run of each level kept beside the records.
#pragma once

#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <string_view>

#include "platform/core/ReplayFile.h"

// The game's version (the project's, from the build); a replay names the version that made it.
inline constexpr const char* kGameVersion = ROLLWAY_VERSION;

struct ReplayGame {
  int level = 0;  // 1 to 25
  int ball = 0;   // 1 to 4
  std::string levelHash;
  std::map<std::string, int> prefs;  // as they stood when the level loaded
  bool operator==(const ReplayGame&) const = default;
};

struct GameReplay {
  rw::Replay replay;
  ReplayGame game;
};

struct ParsedGameReplay {
  std::optional<GameReplay> replay;
  std::string problem;  // "FILE:LINE: what", empty when it read whole
};

// The file's text as a replay of this game; a file that is not one is named with the place that is wrong.
ParsedGameReplay ParseGameReplay(std::string_view text, const std::string& fileName);
rw::Json GameFields(const ReplayGame& game);
// The preferences a replay starts with: the recorded ones, with the stored level set so that the header's level is
// the one played (the level its hash was checked on), whatever the recorded value said.
std::map<std::string, int> ReplayStartPrefs(const ReplayGame& game);

// content/levels/levelNN.json, relative to the content directory.
std::filesystem::path LevelFileOf(int level);
// A hash of the level file's bytes, or empty when it cannot be read.
std::string LevelContentHash(const std::filesystem::path& contentDir, int level);

// Why this game will not play the replay: another version made it, or its level's file has changed since.
std::optional<std::string> ReplayMismatch(const GameReplay& replay, const std::string& fileName,
                                          const std::filesystem::path& contentDir);

// Reads a replay file and checks it fits; the problem names the file (and the place) when it does not.
struct LoadedReplay {
  std::optional<GameReplay> replay;
  std::string problem;
};
LoadedReplay LoadReplayFile(const std::filesystem::path& file, const std::filesystem::path& contentDir);

// Writes a replay's text whole, as one step a crash cannot tear; returns what failed.
std::optional<std::string> WriteReplayFile(const std::filesystem::path& file, std::string_view text);

// What a look at a level's kept best run found. Made on any thread: the look touches only the files and logs
// nothing; BestRuns::Take tells the log on the main thread.
struct BestRunRead {
  int level = 0;
  std::filesystem::path file;
  std::optional<GameReplay> replay;  // the kept run, when there is one and it still fits the game
  std::string unfit;                 // why a kept run that is not damaged is not used (another version, an edited level)
  std::string damage;                // what is wrong with a damaged one, which Take sets aside
};

class BestRuns {
 public:
  static constexpr const char* kFolder = "replays";
  // <data dir>/replays/levelNN.replay, or empty without a data directory.
  static std::filesystem::path PathOf(int level);
  // Writes a finished run that set the level's best time. False, with a log line, when it could not.
  static bool Keep(int level, std::string_view replayText);
  // Reads `file`, the best run of `level`, against the levels in `contentDir`, and clears the temporaries its dead
  // writers left; safe off the main thread.
  static BestRunRead Read(int level, const std::filesystem::path& file, const std::filesystem::path& contentDir);
  // On the main thread, what Read found: a damaged file is named in the log with its place, kept aside as a backup,
  // and the game goes on without it. The run, if it fits.
  static std::optional<GameReplay> Take(BestRunRead read);
  // Read and Take at once, here.
  static std::optional<GameReplay> Of(int level);
};

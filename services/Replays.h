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

class BestRuns {
 public:
  static constexpr const char* kFolder = "replays";
  // <data dir>/replays/levelNN.replay, or empty without a data directory.
  static std::filesystem::path PathOf(int level);
  // Writes a finished run that set the level's best time. False, with a log line, when it could not.
  static bool Keep(int level, std::string_view replayText);
  // The level's best run, if one is kept and it still fits the game. A damaged one is named in the log with its
  // place, kept aside as a backup, and the game goes on without it.
  static std::optional<GameReplay> Of(int level);
};

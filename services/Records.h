// The player's records: for every level finished, its best time (the countdown time used, to a hundredth of a
// second), the fewest lives lost in a finished run, the best medal won and every gem ever brought to the finish.
// Kept in records.json in the data directory, apart from the preferences: each change merged under a lock with what
// other instances of the game wrote, a damaged file reported, kept aside and salvaged, an unreadable one left where
// it is.
#pragma once

#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "services/Medals.h"

struct LevelRecord {
  double bestSeconds = 0;
  int fewestLivesLost = 0;
  // The gems of finished runs, all of them together (a bitmask of kAllGems), and the best medal of any of them.
  int gems = 0;
  Medal bestMedal = Medal::None;
  bool operator==(const LevelRecord&) const = default;
};

// Level number (1 to 25) → its record; a level without one has not been finished.
using RecordTable = std::map<int, LevelRecord>;

struct ParsedRecords {
  RecordTable records;
  // Each names the file and the place: "records.json: /levels/3/bestTime: expected a number of seconds".
  std::vector<std::string> problems;
};

// The file's text, read as far as it makes sense: entries that do not are left out and named.
ParsedRecords ParseRecords(std::string_view text, const std::string& fileName);
std::string SerialiseRecords(const RecordTable& records);

// "0:42.37", "12:05.00": minutes, seconds and hundredths, as the panels show a time.
std::string RecordTimeText(double seconds);

// What one finished run did to its level's record.
struct RunResult {
  int level = 0;  // 1 to 25
  double seconds = 0;
  int livesLost = 0;
  bool newBestTime = false;  // the first finish counts as one
  bool newFewestLivesLost = false;
  // The level's best time before this run, when it had been finished before.
  std::optional<double> previousBestSeconds;
  // The gems this run picked up (a bitmask of kAllGems), and the medal its time won.
  int gems = 0;
  Medal medal = Medal::None;
  bool newBestMedal = false;
  // The medal above this run's and the time it asks for, when the level has one above.
  Medal nextMedal = Medal::None;
  double nextMedalSeconds = 0;
};

class Records {
 public:
  static constexpr const char* kFileName = "records.json";

  // The record of level `level` (1 to 25), if it has been finished.
  static std::optional<LevelRecord> Of(int level);
  // Keeps a finished run: the time is rounded to a hundredth, its medal judged on that time against the level's
  // medal times, and the file written when a record changed.
  static RunResult Submit(int level, double seconds, int livesLost, int gems = 0,
                          const std::optional<MedalTimes>& medalTimes = std::nullopt);
  // The run submitted last in this process, for the completion panel.
  static const std::optional<RunResult>& LastRun();
};

// LevelMedalTimes: the file heads read once a run, and the level select's line of goals.
#include "frontend/LevelMedalTimes.h"

#include <filesystem>
#include <map>

#include "actors/LevelRoot.h"
#include "platform/core/Engine.h"
#include "platform/core/FileIo.h"
#include "platform/core/Log.h"
#include "services/Records.h"
#include "services/Replays.h"

namespace {

// Remembers each level's medal times for the running engine, so LevelGoalsText can be asked
// repeatedly while a level's file is read at most once. An entry holding none means the level was
// already tried, unlike a level with no entry.
struct LevelSelectMedalTimes {
  std::map<int, std::optional<MedalTimes>> byLevel;
};

}  // namespace

std::optional<MedalTimes> LevelMedalTimesOf(int level) {
  LevelSelectMedalTimes& known = *rw::EngineLocal<LevelSelectMedalTimes>();
  if (const auto it = known.byLevel.find(level); it != known.byLevel.end()) return it->second;
  // The empty entry goes in before the file is read, so a failed read is remembered as none and
  // its warning is not repeated. The reference fills that same entry in on success.
  std::optional<MedalTimes>& times = known.byLevel[level];
  const rw::Engine* engine = rw::Engine::Current();
  if (engine == nullptr) return times;
  const std::filesystem::path file = engine->options().contentDir / LevelFileOf(level);
  const rw::FileText text = rw::ReadInputFile(file);
  if (!text) {
    rw::Log::Warn("level select: {} {}; level {} shows its kept medal", file.string(), text.problem, level);
    return times;
  }
  LevelRoot::FileMedals read = LevelRoot::MedalTimesInFile(text.text, file.string());
  if (!read.problem.empty()) rw::Log::Warn("level select: {}; level {} shows its kept medal", read.problem, level);
  times = read.times;
  return times;
}

std::string LevelGoalsText(int level) {
  const std::optional<LevelRecord> record = Records::Of(level);
  const std::string gems = rw::Format("Gems {}/{}", record ? GemCount(record->gems) : 0, kGemsPerLevel);
  const std::optional<MedalTimes> times = LevelMedalTimesOf(level);
  // Without medal times the line is the gems alone, such as "Gems 2/3"; a level with no record yet
  // counts 0 gems.
  if (!times) return gems;
  return rw::Format("Gold {} · Silver {} · Bronze {} · {}", RecordTimeText(times->gold()),
                    RecordTimeText(times->silver()), RecordTimeText(times->bronze()), gems);
}

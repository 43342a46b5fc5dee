// LevelRecordLabel: read from the records each time its page shows, so a level finished meanwhile shows at once.
// A finished level's medal times come from the head of its file, read once a run: a best time kept before the
// level had medals, or before they changed, shows the medal it earns now.
#include "frontend/LevelRecordLabel.h"

#include <algorithm>
#include <map>

#include "actors/LevelRoot.h"
#include "platform/core/Engine.h"
#include "platform/core/FileIo.h"
#include "platform/core/Log.h"
#include "services/Records.h"
#include "services/Replays.h"

RW_COMPONENT(LevelRecordLabel) {}

namespace {

struct LevelSelectMedalTimes {
  std::map<int, std::optional<MedalTimes>> byLevel;
};

std::optional<MedalTimes> MedalTimesOf(int level) {
  LevelSelectMedalTimes& known = *rw::EngineLocal<LevelSelectMedalTimes>();
  if (const auto it = known.byLevel.find(level); it != known.byLevel.end()) return it->second;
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

}  // namespace

void LevelRecordLabel::OnEnable() {
  const std::optional<LevelRecord> record = Records::Of(level);
  if (BestText) BestText->text = record ? RecordTimeText(record->bestSeconds) : "";
  if (DoneMark) DoneMark->SetActive(record.has_value());
  const Medal medal =
      record ? std::max(record->bestMedal, MedalFor(record->bestSeconds, MedalTimesOf(level))) : Medal::None;
  if (MedalMark) {
    MedalMark->gameObject().SetActive(medal != Medal::None);
    MedalMark->color = MedalColour(medal);
  }
  if (MedalLetter) MedalLetter->text = std::string(MedalName(medal)).substr(0, 1);
  if (GemsText) GemsText->text = record ? rw::Format("{}/{}", GemCount(record->gems), kGemsPerLevel) : "";
}

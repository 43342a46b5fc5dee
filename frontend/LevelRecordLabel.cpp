// LevelRecordLabel: read from the records each time its page shows, so a level finished meanwhile shows at once.
// A finished level's medal times come from the head of its file: a best time kept before the level had medals, or
// before they changed, shows the medal it earns now.
#include "frontend/LevelRecordLabel.h"

#include <algorithm>
#include <map>

#include "frontend/LevelMedalTimes.h"
#include "platform/core/Engine.h"
#include "platform/core/FileIo.h"
#include "platform/core/Log.h"
#include "services/Records.h"
#include "services/Replays.h"

RW_COMPONENT(LevelRecordLabel) {}


void LevelRecordLabel::OnEnable() {
  const std::optional<LevelRecord> record = Records::Of(level);
  if (BestText) BestText->text = record ? RecordTimeText(record->bestSeconds) : "";
  if (DoneMark) DoneMark->SetActive(record.has_value());
  const Medal medal =
      record ? std::max(record->bestMedal, MedalFor(record->bestSeconds, LevelMedalTimesOf(level))) : Medal::None;
  if (MedalMark) {
    MedalMark->gameObject().SetActive(medal != Medal::None);
    MedalMark->color = MedalColour(medal);
  }
  if (MedalLetter) MedalLetter->text = std::string(MedalName(medal)).substr(0, 1);
  if (GemsText) GemsText->text = record ? rw::Format("{}/{}", GemCount(record->gems), kGemsPerLevel) : "";
}

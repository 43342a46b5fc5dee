// LevelRecordLabel: read from the records each time its page shows, so a level finished meanwhile shows at once.
// The records hold all it shows: the page opens without reading a level file.
#include "frontend/LevelRecordLabel.h"

#include "platform/core/Log.h"
#include "services/Records.h"

RW_COMPONENT(LevelRecordLabel) {}

void LevelRecordLabel::OnEnable() {
  const std::optional<LevelRecord> record = Records::Of(level);
  if (BestText) BestText->text = record ? RecordTimeText(record->bestSeconds) : "";
  if (DoneMark) DoneMark->SetActive(record.has_value());
  const Medal medal = record ? record->bestMedal : Medal::None;
  if (MedalMark) {
    MedalMark->gameObject().SetActive(medal != Medal::None);
    MedalMark->color = MedalColour(medal);
  }
  if (MedalLetter) MedalLetter->text = std::string(MedalName(medal)).substr(0, 1);
  if (GemsText) GemsText->text = record ? rw::Format("{}/{}", GemCount(record->gems), kGemsPerLevel) : "";
}

// LevelRecordLabel: read from the records each time its page shows, so a level finished meanwhile shows at once.
#include "frontend/LevelRecordLabel.h"

#include "services/Records.h"

RW_COMPONENT(LevelRecordLabel) {}

void LevelRecordLabel::OnEnable() {
  const std::optional<LevelRecord> record = Records::Of(level);
  if (BestText) BestText->text = record ? RecordTimeText(record->bestSeconds) : "";
  if (DoneMark) DoneMark->SetActive(record.has_value());
}

// The level label. It reads the controller's level in its first-frame step; the controller registers itself at
// creation and its own first-frame step comes earlier in the frame, so the label is right either way.
#include "actors/CurrentLevelDetection.h"

#include "actors/LevelHost.h"
#include "platform/core/Log.h"
#include "services/Catalogue.h"

RW_COMPONENT(CurrentLevelDetection) {}

std::string CurrentLevelDetection::LabelFor(int levelIndex) {
  if (levelIndex < 0 || levelIndex >= Catalogue::kLevelCount) return {};
  return "Level No: " + std::to_string(levelIndex + 1);
}

void CurrentLevelDetection::Start() {
  rw::Transform* first = transform().childCount() > 0 ? transform().GetChild(0) : nullptr;
  LevelNumber = first != nullptr ? first->gameObject().GetComponent<rw::Text>() : nullptr;
  if (!LevelNumber) {
    rw::Log::Warn("{}: CurrentLevelDetection needs a Text on its first child", gameObject().Path());
    return;
  }
  const LevelHost* host = LevelHost::Current();
  if (host == nullptr) {
    rw::Log::Warn("{}: CurrentLevelDetection found no GamePlay; the label stays '{}'", gameObject().Path(),
                  LevelNumber->text);
    return;
  }
  const std::string label = LabelFor(host->LevelIndex());
  if (!label.empty()) LevelNumber->text = label;
}

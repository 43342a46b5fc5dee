// Unlocks the level buttons when the menu starts.
#include "frontend/LevelSelection.h"

#include "frontend/MenuSteps.h"

// Waking claims the shared instance and logs unset references; start-up then makes every listed
// button interactable, passing over empty entries, with no check of progress.
rw::Ref<LevelSelection> LevelSelection::Instance;

RW_COMPONENT(LevelSelection) { t.SinglePerObject(); }

void LevelSelection::Awake() {
  rw::ClaimFirst(Instance, this);
  MenuSteps::WarnUnsetReferences(*this);
}

void LevelSelection::Start() {
  for (const auto& button : AllLevelsButton) MenuSteps::SetInteractable(button, true);
}

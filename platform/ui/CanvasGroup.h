// Fades and blocks a whole branch of the interface at once.
#pragma once

#include "platform/core/Component.h"

namespace rw {

class CanvasGroup : public Component {
 public:
  RW_FIELDS(CanvasGroup);
  RW_FIELD(float, alpha, 1);
  RW_FIELD(bool, interactable, true);
  RW_FIELD(bool, blocksRaycasts, true);
};

// Product of the alphas of the groups on the object and its ancestors; whether all of them let input through.
float GroupAlpha(const GameObject& object);
bool GroupInteractable(const GameObject& object);
bool GroupBlocksRaycasts(const GameObject& object);

}  // namespace rw

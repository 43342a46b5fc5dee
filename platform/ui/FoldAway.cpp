// Folding a hidden row out of its panel.
#include "platform/ui/FoldAway.h"

#include "platform/core/GameObject.h"
#include "platform/ui/RectTransform.h"

namespace rw {

RW_COMPONENT(FoldAway) { t.SinglePerObject(); }

void FoldAway::OnDisable() {
  // Only the row's own switch folds it; its panel closing (or the scene going) leaves the layout as it is.
  if (gameObject().activeSelf() || folded_ != 0) return;
  const auto* row = GetComponent<RectTransform>();
  if (row == nullptr) return;
  const float height = row->sizeDelta.y + spacing;
  if (height <= 0) return;
  Fold(-height);
  folded_ = height;
}

void FoldAway::OnEnable() {
  if (folded_ == 0) return;
  Fold(folded_);
  folded_ = 0;
}

void FoldAway::Fold(float change) {
  Transform* parent = transform().parent();
  const auto* row = GetComponent<RectTransform>();
  auto* panel = parent != nullptr ? parent->gameObject().GetComponent<RectTransform>() : nullptr;
  if (panel == nullptr || row == nullptr) return;
  const float height = panel->sizeDelta.y;
  const auto middle = [height](const RectTransform& r) {
    return (r.anchorMin.y - 0.5f) * height + r.anchoredPosition.y;  // from the panel's middle
  };
  const float rowMiddle = middle(*row);
  for (Transform* child : parent->children()) {
    auto* r = child->gameObject().GetComponent<RectTransform>();
    if (r == nullptr || r == row || r->anchorMin.y != r->anchorMax.y) continue;
    // What the panel's new height moves by the anchor alone, and what the row's neighbours need: those above go
    // down by half the fold, those below up by half.
    const float byAnchor = (r->anchorMin.y - 0.5f) * change;
    const float wanted = (middle(*r) > rowMiddle ? 0.5f : -0.5f) * change;
    r->anchoredPosition.y += wanted - byAnchor;
  }
  panel->sizeDelta.y += change;
}

}  // namespace rw

// A row of a panel that, hidden, takes its room with it: the panel grows shorter by the row's height and the space
// after it, and the rows above and below close up on its place, so a button that has done its work (a doubled
// reward) leaves no hole. Shown again, all goes back. Rows whose anchors stretch up and down are left alone.
#pragma once

#include "platform/core/Component.h"

namespace rw {

class FoldAway : public Component {
 public:
  RW_FIELDS(FoldAway);
  // Canvas units between the row and its neighbours that fold with it.
  RW_FIELD(float, spacing, 0);

  void OnEnable() override;
  void OnDisable() override;

  bool folded() const { return folded_ != 0; }

 private:
  // Moves the panel's height by `change` and its other rows so that those above and below the row meet.
  void Fold(float change);

  float folded_ = 0;  // the height taken from the panel while folded
};

}  // namespace rw

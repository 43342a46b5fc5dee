// Content wiring: a branch of the interface seen and touchable only while another object is shown. The first
// level's tutorial hints follow the HUD's clock, so they go when a result panel takes the screen and come back
// with a continue, without the tutorial's own steps knowing of either.
#pragma once

#include "platform/core/Component.h"

namespace rw {
class CanvasGroup;
}

class ShownWith : public rw::Component {
 public:
  RW_FIELDS(ShownWith);
  RW_FIELD(rw::Ref<rw::GameObject>, target);

  void Awake() override;
  void LateUpdate() override;

 private:
  void Follow();
  rw::CanvasGroup* group_ = nullptr;
};

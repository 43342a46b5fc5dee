// The notice that a link could not be opened: a line near the top of the screen, over every scene, for a few
// seconds after each failure, so a tap on a link that leads nowhere is never met by nothing.
#pragma once

#include "platform/core/Component.h"
#include "platform/core/Ref.h"

namespace rw {

class LinkNoticeView : public Component {
 public:
  static constexpr const char* kMessage = "Could not open the browser";
  static constexpr double kShownSeconds = 3;

  // Builds the notice's objects (a canvas above the scenes', under the rewarded video) and keeps them across scene
  // loads.
  static LinkNoticeView* Create(Scene& scene);

  void Update() override;

  RW_FIELDS(LinkNoticeView);
  RW_FIELD(Ref<GameObject>, panel);

 private:
  int failuresSeen_ = 0;
  double hideAt_ = 0;  // real time
};

}  // namespace rw

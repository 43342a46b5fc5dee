// What every on-screen control checks when it starts.
#include "platform/ui/ScreenControl.h"

#include "platform/core/Log.h"
#include "platform/ui/Graphic.h"

namespace rw {

void ScreenControl::Start() {
  const Graphic* g = gameObject().GetComponent<Graphic>();
  if (g == nullptr || !g->raycastTarget) {
    Log::Warn("{}: {} has no image that catches touches, so no finger can reach it", gameObject().Path(),
              type().name);
  }
}

}  // namespace rw

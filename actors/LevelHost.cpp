#include "actors/LevelHost.h"

#include "platform/core/Ref.h"

namespace {

// A component, not a raw pointer: a destroyed host reads as none.
rw::Ref<rw::Component>& HostSlot() {
  static rw::Ref<rw::Component> host;
  return host;
}

}  // namespace

LevelHost* LevelHost::Current() { return dynamic_cast<LevelHost*>(HostSlot().get()); }

void LevelHost::Offer(rw::Component& host) {
  rw::ClaimFirst(HostSlot(), &host);
}

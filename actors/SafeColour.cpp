// Swapping a mesh's colour for the colour-safe palette and back.
#include "actors/SafeColour.h"

#include "platform/core/Log.h"
#include "platform/render/MeshRenderer.h"
#include "services/DesktopSettings.h"

RW_COMPONENT(SafeColour) { t.SinglePerObject(); }

void SafeColour::Awake() {
  const rw::MeshRenderer* mesh = gameObject().GetComponent<rw::MeshRenderer>();
  if (mesh == nullptr) {
    rw::Log::Warn("{}: SafeColour needs a MeshRenderer beside it; it changes nothing", gameObject().Path());
    SetEnabled(false);
    return;
  }
  // The colour the level gave it, which may differ from its piece's.
  ownColor_ = mesh->color;
  Update();
}

void SafeColour::Update() {
  const bool safe = ActiveDesktopSettings().colourSafe;
  if (safe == shownSafe_) return;
  rw::MeshRenderer* mesh = gameObject().GetComponent<rw::MeshRenderer>();
  if (mesh == nullptr) return;
  mesh->color = safe ? safeColor : ownColor_;
  shownSafe_ = safe;
}

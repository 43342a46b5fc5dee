// A slow breathing of a mesh's glow (lava that seems to simmer): its emission dips by `depth` of itself and comes
// back once every `period` seconds of game time.
#pragma once

#include "platform/core/Component.h"
#include "platform/render/MeshRenderer.h"

class GlowPulse : public rw::Component {
 public:
  RW_FIELDS(GlowPulse);
  RW_FIELD(float, period, 3);    // seconds
  RW_FIELD(float, depth, 0.2f);  // 0..1 of the mesh's own emission

  void Awake() override;
  void Update() override;

 private:
  rw::MeshRenderer* renderer_ = nullptr;
  float ownEmission_ = 0;
};

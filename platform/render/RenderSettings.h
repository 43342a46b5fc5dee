// The look of a scene's world: ambient light, distance fog, the sky's colours and the shadow quality. The active
// one made last counts, so a level that carries its own overrides the scene's while it is shown; a scene without
// one gets the defaults.
#pragma once

#include "platform/core/Component.h"
#include "platform/core/InstanceList.h"
#include "platform/render/SkyboxMaterial.h"

namespace rw {

// The values themselves, apart from the component, so defaults need no scene object.
struct WorldLook {
  RW_FIELDS(WorldLook);
  RW_FIELD(Color, ambientLight, {0.42f, 0.46f, 0.55f, 1});
  RW_FIELD(bool, fog, true);
  RW_FIELD(Color, fogColor, {0.72f, 0.82f, 0.93f, 1});
  RW_FIELD(float, fogStart, 40);
  RW_FIELD(float, fogEnd, 160);
  RW_FIELD(Color, skyTopColor, {0.22f, 0.45f, 0.85f, 1});
  RW_FIELD(Color, skyHorizonColor, {0.72f, 0.82f, 0.93f, 1});
  RW_FIELD(Color, groundColor, {0.36f, 0.38f, 0.42f, 1});
  // Sun direction in the sky's own frame as elevation and azimuth, degrees; "_Rotation" turns it with the sky.
  RW_FIELD(Vec2, sunAngles, {35, 30});
  RW_FIELD(float, shadowDistance, 60);
  RW_FIELD(int, shadowResolution, 1024);
};

class RenderSettings : public Component, public WorldLook {
 public:
  RW_FIELDS(RenderSettings, WorldLook);
  RenderSettings() : instances_(this) {}

  // The process-wide sky material ("_Rotation" and friends).
  static SkyboxMaterial& Skybox() { return SkyboxMaterial::Shared(); }
  // The settings that apply now: the active component made last, or the defaults.
  static const WorldLook& Current();

 private:
  InstanceList<RenderSettings> instances_;
};

}  // namespace rw

// The process-wide sky material.
#include "platform/render/SkyboxMaterial.h"

#include <cmath>

#include "platform/core/Engine.h"
#include "platform/core/Log.h"

namespace rw {

// Keeps the sky's named float settings in a map that starts from four defaults and can grow with
// names set later.
SkyboxMaterial::SkyboxMaterial() { Reset(); }

void SkyboxMaterial::Reset() {
  // Clearing first also drops properties that were added by name, so only the four defaults
  // remain.
  floats_.clear();
  floats_[kRotation] = 0;
  floats_[kExposure] = 1;
  floats_[kSunSize] = 3;
  floats_[kCloudCover] = 0.45f;
}

void SkyboxMaterial::SetFloat(std::string_view name, float value) {
  // Returning here leaves the property's previous value in place, and a new name is not added.
  if (!std::isfinite(value)) {
    Log::Warn("skybox material: refused {} = {}", name, value);
    return;
  }
  // The map's transparent comparison looks up the string_view directly; a std::string is built
  // only for a new name.
  auto it = floats_.find(name);
  if (it == floats_.end()) {
    floats_.emplace(std::string(name), value);
  } else {
    it->second = value;
  }
}

float SkyboxMaterial::GetFloat(std::string_view name) const {
  auto it = floats_.find(name);
  return it == floats_.end() ? 0.0f : it->second;
}

bool SkyboxMaterial::HasProperty(std::string_view name) const { return floats_.find(name) != floats_.end(); }

SkyboxMaterial& SkyboxMaterial::Shared() { return *EngineLocal<SkyboxMaterial>(); }

}  // namespace rw

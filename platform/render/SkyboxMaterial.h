// The sky's material: named float properties, one object of the running engine, so its "_Rotation" keeps its angle
// across scene loads. Game code turns the sky with RenderSettings::Skybox().SetFloat("_Rotation", degrees).
#pragma once

#include <map>
#include <string>
#include <string_view>

namespace rw {

class SkyboxMaterial {
 public:
  // Degrees about the vertical axis.
  static constexpr const char* kRotation = "_Rotation";
  // Brightness multiplier of the whole sky.
  static constexpr const char* kExposure = "_Exposure";
  // Angular size of the sun, degrees.
  static constexpr const char* kSunSize = "_SunSize";
  // 0 clear .. 1 overcast.
  static constexpr const char* kCloudCover = "_CloudCover";

  SkyboxMaterial();

  // A non-finite value is refused with a warning; an unknown name becomes a new property (the shader ignores it).
  void SetFloat(std::string_view name, float value);
  // 0 for a property that was never set.
  float GetFloat(std::string_view name) const;
  bool HasProperty(std::string_view name) const;
  // Back to the defaults (tests).
  void Reset();

  static SkyboxMaterial& Shared();

 private:
  std::map<std::string, float, std::less<>> floats_;
};

}  // namespace rw

// The smooth-edge modes by name, and the one in force.
#include "platform/render/AntiAliasing.h"

#include "platform/core/Engine.h"

namespace rw {
namespace {

// Keeps the smoothing mode in force, Off until one is set, and turns modes into names and back.
// Reading a name compares it with what AntiAliasingName gives, so the two directions cannot
// disagree.
struct AntiAliasingState {
  AntiAliasing mode = AntiAliasing::Off;
};

}  // namespace

const char* AntiAliasingName(AntiAliasing mode) {
  switch (mode) {
    case AntiAliasing::Off: return "off";
    case AntiAliasing::Fxaa: return "fxaa";
    case AntiAliasing::Multisample: return "msaa";
  }
  return "off";
}

std::optional<AntiAliasing> AntiAliasingFromName(std::string_view name) {
  // A mode left out of this list cannot be read back.
  for (const AntiAliasing mode : {AntiAliasing::Off, AntiAliasing::Fxaa, AntiAliasing::Multisample}) {
    if (name == AntiAliasingName(mode)) return mode;
  }
  return std::nullopt;
}

void SetAntiAliasing(AntiAliasing mode) { EngineLocal<AntiAliasingState>()->mode = mode; }
AntiAliasing CurrentAntiAliasing() { return EngineLocal<AntiAliasingState>()->mode; }

}  // namespace rw

// The game's own sounds, rendered by code: small additive, FM and noise voices with envelopes, into 16-bit PCM.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace rw {

// Mono 16-bit samples of one rendered clip.
struct PcmClip {
  int sampleRate = 0;
  std::vector<int16_t> samples;
  // Its end joins its start without a click (music, ambience).
  bool loopable = false;

  double length() const { return sampleRate > 0 ? static_cast<double>(samples.size()) / sampleRate : 0.0; }
};

class SoundSynth {
 public:
  static constexpr int kSampleRate = 44100;

  // Every clip name the synth knows, in a fixed order.
  static const std::vector<std::string>& ClipNames();
  // Renders the named clip; nothing for a name it does not know. Deterministic: the same name gives the same
  // samples.
  static std::optional<PcmClip> Render(std::string_view name);
};

}  // namespace rw

// The synthesiser: a table sine, noise, a filter, envelopes, a handful of voices and mastering into 16-bit PCM,
// the building blocks that the game's sound recipes are written with.
#pragma once

#include <array>
#include <cmath>
#include <cstdint>
#include <numbers>
#include <vector>

namespace rw {

// Mono 16-bit samples of one rendered clip.
struct PcmClip {
  int sampleRate = 0;
  std::vector<int16_t> samples;
  // Its end joins its start without a jump (tunes, background loops).
  bool loopable = false;

  double length() const { return sampleRate > 0 ? static_cast<double>(samples.size()) / sampleRate : 0.0; }
};

namespace synth {

inline constexpr int kSampleRate = 44100;
inline constexpr double kRate = kSampleRate;
inline constexpr double kTwoPi = 2.0 * std::numbers::pi;

// A table sine, several times cheaper than std::sin and far finer than 16-bit output needs.
class SineTable {
 public:
  SineTable() {
    for (int i = 0; i <= kSize; ++i) table_[static_cast<size_t>(i)] = std::sin(kTwoPi * i / kSize);
  }
  double operator()(double phase) const {
    double x = phase / kTwoPi;
    x -= std::floor(x);
    const double at = x * kSize;
    const auto i = static_cast<size_t>(at);
    const double frac = at - static_cast<double>(i);
    return table_[i] + (table_[i + 1] - table_[i]) * frac;
  }

 private:
  static constexpr int kSize = 4096;
  std::array<double, kSize + 1> table_{};
};

// The sine of a phase in radians, from the one table.
inline double Sin(double phase) {
  static const SineTable table;
  return table(phase);
}

double MidiToHz(int note);
// The first odd harmonics of a square only, so it beeps without buzzing.
double SoftSquare(double phase);
double Triangle(double phase);

// A deterministic white-noise source, so every run renders the same samples.
class Noise {
 public:
  explicit Noise(uint32_t seed) : state_(seed != 0 ? seed : 1u) {}
  float Next() {
    state_ ^= state_ << 13;
    state_ ^= state_ >> 17;
    state_ ^= state_ << 5;
    return static_cast<float>(state_) / 2147483648.0f - 1.0f;
  }

 private:
  uint32_t state_;
};

// A state-variable filter: low, band and high outputs from one update.
class SvFilter {
 public:
  void Set(double cutoffHz, double damping);
  void Step(float in) {
    low_ += f_ * band_;
    high_ = in - low_ - q_ * band_;
    band_ += f_ * high_;
  }
  float low() const { return low_; }
  float band() const { return band_; }
  float high() const { return high_; }

 private:
  float f_ = 0.1f, q_ = 1.0f;
  float low_ = 0, band_ = 0, high_ = 0;
};

// A mono float track. A wrapping track folds what runs past its end onto its start, so a tune loops cleanly.
class Track {
 public:
  Track(double seconds, bool wrap) : samples_(static_cast<size_t>(std::lround(seconds * kRate)), 0.0f), wrap_(wrap) {}

  // Adds voice(t) for t from 0 to `seconds`, starting `start` seconds into the track.
  template <class Voice>
  void Add(double start, double seconds, Voice&& voice) {
    const long first = std::lround(start * kRate);
    const long count = std::lround(seconds * kRate);
    const long n = static_cast<long>(samples_.size());
    if (n == 0) return;
    for (long i = 0; i < count; ++i) {
      long at = first + i;
      if (wrap_) {
        at %= n;
      } else if (at < 0 || at >= n) {
        continue;
      }
      samples_[static_cast<size_t>(at)] += voice(static_cast<double>(i) / kRate);
    }
  }
  std::vector<float>& samples() { return samples_; }
  double seconds() const { return static_cast<double>(samples_.size()) / kRate; }

 private:
  std::vector<float> samples_;
  bool wrap_;
};

// Attack, decay to a sustain level while the note is held for `held` seconds, then release.
float Adsr(double t, double held, double attack, double decay, double sustain, double release);
// A percussive envelope: a short ramp up, then an exponential fall.
float Strike(double t, double attack, double tau);

// ---- voices: each adds one note to the track ----

// FM with a fading index: struck metal.
void Bell(Track& track, double start, double hz, float amp, double tau = 0.35);
// A mellow FM lead; `brightness` is the modulation depth while the note is held.
void Lead(Track& track, double start, double held, double hz, float amp, double brightness = 1.2);
void Bass(Track& track, double start, double held, double hz, float amp);
// Two slightly detuned sines with a slow attack.
void Pad(Track& track, double start, double held, double hz, float amp);
void Kick(Track& track, double start, float amp);
void Snare(Track& track, double start, float amp, uint32_t seed);
void Hat(Track& track, double start, float amp, uint32_t seed);
// A tone gliding exponentially from `fromHz` to `toHz`, with an optional vibrato.
void Glide(Track& track, double start, double seconds, double fromHz, double toHz, float amp, double vibratoHz,
           double decayTau);
void Beep(Track& track, double start, double seconds, double hz, float amp);

// ---- mastering ----

// Scales the track so its peak sits at `peak` of full scale, then converts to 16 bits.
PcmClip Master(Track& track, float peak, bool loopable);
// Short fades at both ends, so a one-shot clip starts and stops without a pop.
void FadeEdges(Track& track, double seconds = 0.004);

}  // namespace synth
}  // namespace rw

// The synthesiser's waveforms, filter, envelopes, voices and mastering.
#include "platform/audio/SoundSynth.h"

#include <algorithm>

namespace rw::synth {

// Builds sounds by adding voices into a Track and turning the sum into 16-bit samples. Each voice
// hands Track::Add a function of the time since its own start, which multiplies an oscillator or
// filtered noise by an envelope from Adsr or Strike. Voices add up without a limit, so Master
// comes last and scales by the loudest sample. FadeEdges changes the track in place and therefore
// has to run before Master.
double MidiToHz(int note) { return 440.0 * std::pow(2.0, (note - 69) / 12.0); }

double SoftSquare(double phase) {
  return Sin(phase) + Sin(3 * phase) / 3.0 + Sin(5 * phase) / 5.0 + Sin(7 * phase) / 7.0;
}

double Triangle(double phase) {
  const double x = std::fmod(phase / kTwoPi, 1.0);
  // Starts at its peak, like a cosine: a phase of 0 gives 1, a quarter turn 0, half a turn -1.
  return 4.0 * std::abs(x - 0.5) - 1.0;
}

void SvFilter::Set(double cutoffHz, double damping) {
  // Above a sixth of the rate this filter turns unstable.
  f_ = static_cast<float>(2.0 * std::sin(std::numbers::pi * std::min(cutoffHz, kRate / 6.0) / kRate));
  q_ = static_cast<float>(damping);
}

// The release scales whatever level the earlier stages give at t. With held 0.5, sustain 0.65 and
// release 0.12, and the decay over, t = 0.56 is halfway through the release and gives 0.325. An
// attack or decay of 0 skips its branch, so it is not divided by.
float Adsr(double t, double held, double attack, double decay, double sustain, double release) {
  double level = 0;
  if (t < attack) {
    level = t / attack;
  } else if (t < attack + decay) {
    level = 1.0 - (1.0 - sustain) * (t - attack) / decay;
  } else {
    level = sustain;
  }
  if (t > held) level *= std::max(0.0, 1.0 - (t - held) / release);
  return static_cast<float>(level);
}

float Strike(double t, double attack, double tau) {
  const double rise = attack > 0 ? std::min(1.0, t / attack) : 1.0;
  return static_cast<float>(rise * std::exp(-t / tau));
}

// ---- voices ----

void Bell(Track& track, double start, double hz, float amp, double tau) {
  // After six time constants the level is down to e^-6, about 0.0025, so the cut at the end is
  // hardly heard.
  const double length = tau * 6;
  track.Add(start, length, [=](double t) {
    const double index = 3.0 * std::exp(-t / (tau * 0.4));
    const double mod = Sin(kTwoPi * hz * 1.4 * t) * index;
    return amp * Strike(t, 0.002, tau) * static_cast<float>(Sin(kTwoPi * hz * t + mod));
  });
}

void Lead(Track& track, double start, double held, double hz, float amp, double brightness) {
  const double release = 0.12;
  track.Add(start, held + release, [=](double t) {
    const double vibrato = 1.0 + 0.004 * Sin(kTwoPi * 5.5 * t) * std::min(1.0, t / 0.3);
    const double index = brightness * (0.4 + 0.6 * std::exp(-t / 0.15));
    const double mod = Sin(kTwoPi * hz * 2.0 * vibrato * t) * index;
    const float env = Adsr(t, held, 0.012, 0.15, 0.65, release);
    return amp * env * static_cast<float>(Sin(kTwoPi * hz * vibrato * t + mod));
  });
}

void Bass(Track& track, double start, double held, double hz, float amp) {
  const double release = 0.06;
  track.Add(start, held + release, [=](double t) {
    const double phase = kTwoPi * hz * t;
    const float env = Adsr(t, held, 0.006, 0.2, 0.7, release);
    return amp * env * static_cast<float>(0.6 * Triangle(phase) + 0.5 * Sin(phase));
  });
}

void Pad(Track& track, double start, double held, double hz, float amp) {
  const double release = 0.4;
  track.Add(start, held + release, [=](double t) {
    const double a = Sin(kTwoPi * hz * t);
    // The two sines drift in and out of step: at 440 Hz they are 1.32 Hz apart, which gives a slow
    // beat.
    const double b = Sin(kTwoPi * hz * 1.003 * t);
    return amp * Adsr(t, held, 0.3, 0.3, 0.8, release) * static_cast<float>(0.5 * (a + b));
  });
}

void Kick(Track& track, double start, float amp) {
  double phase = 0;
  track.Add(start, 0.3, [=](double t) mutable {
    const double hz = 45.0 + 90.0 * std::exp(-t / 0.03);
    // The pitch falls from 135 towards 45 Hz, so the phase is summed sample by sample; a plain hz
    // * t would bend the pitch wrongly. This relies on Add calling the voice in time order.
    phase += kTwoPi * hz / kRate;
    return amp * Strike(t, 0.001, 0.09) * static_cast<float>(Sin(phase));
  });
}

void Snare(Track& track, double start, float amp, uint32_t seed) {
  Noise noise(seed);
  SvFilter filter;
  filter.Set(3500, 0.8);
  // The lambda holds its own copies of the noise and the filter, so each hit starts from a fresh
  // state and the same seed repeats exactly.
  track.Add(start, 0.25, [=](double t) mutable {
    filter.Step(noise.Next());
    const double tone = Sin(kTwoPi * 185.0 * t) * std::exp(-t / 0.03);
    return amp * (Strike(t, 0.001, 0.05) * filter.band() * 1.2f + static_cast<float>(0.5 * tone));
  });
}

void Hat(Track& track, double start, float amp, uint32_t seed) {
  Noise noise(seed);
  SvFilter filter;
  filter.Set(7000, 0.6);
  track.Add(start, 0.08, [=](double t) mutable {
    filter.Step(noise.Next());
    return amp * Strike(t, 0.0005, 0.018) * filter.high();
  });
}

void Glide(Track& track, double start, double seconds, double fromHz, double toHz, float amp, double vibratoHz,
           double decayTau) {
  double phase = 0;
  track.Add(start, seconds, [=](double t) mutable {
    const double k = t / seconds;
    // Equal times give equal pitch ratios: from 400 to 800 Hz, the midpoint is about 566 Hz. Both
    // ends must be above zero.
    double hz = fromHz * std::pow(toHz / fromHz, k);
    if (vibratoHz > 0) hz *= 1.0 + 0.03 * Sin(kTwoPi * vibratoHz * t);
    phase += kTwoPi * hz / kRate;
    const float fadeOut = static_cast<float>(std::min(1.0, (seconds - t) / 0.03));
    return amp * Strike(t, 0.004, decayTau) * fadeOut * static_cast<float>(0.4 * SoftSquare(phase) + 0.5 * Sin(phase));
  });
}

void Beep(Track& track, double start, double seconds, double hz, float amp) {
  track.Add(start, seconds, [=](double t) {
    const float env = Adsr(t, seconds - 0.02, 0.004, 0.05, 0.7, 0.02);
    return amp * env * static_cast<float>(SoftSquare(kTwoPi * hz * t) * 0.6);
  });
}

// ---- mastering ----

PcmClip Master(Track& track, float peak, bool loopable) {
  float maxAbs = 0;
  for (float s : track.samples()) maxAbs = std::max(maxAbs, std::abs(s));
  // A silent track gets a gain of 0, which avoids a division by zero.
  const float gain = maxAbs > 0 ? peak / maxAbs : 0.0f;
  PcmClip clip;
  clip.sampleRate = kSampleRate;
  clip.loopable = loopable;
  clip.samples.reserve(track.samples().size());
  for (float s : track.samples()) {
    const float v = std::clamp(s * gain, -1.0f, 1.0f);
    clip.samples.push_back(static_cast<int16_t>(std::lround(v * 32767.0f)));
  }
  return clip;
}

void FadeEdges(Track& track, double seconds) {
  auto& s = track.samples();
  // At most half the track, so the two fades cannot overlap; the default 0.004 s comes to 176
  // samples.
  const size_t n = std::min(s.size() / 2, static_cast<size_t>(seconds * kRate));
  for (size_t i = 0; i < n; ++i) {
    const float k = static_cast<float>(i) / static_cast<float>(n);
    s[i] *= k;
    s[s.size() - 1 - i] *= k;
  }
}

}  // namespace rw::synth

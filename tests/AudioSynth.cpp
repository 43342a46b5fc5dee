// The synthesiser's building blocks and the table of clip recipes: the sine table, pitch, noise, the filter,
// tracks that wrap, edge fades, mastering, and recipes added, refused and rendered by name.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "platform/audio/ClipRecipes.h"
#include "platform/audio/SoundSynth.h"
#include "platform/core/Log.h"

namespace {

using namespace rw::synth;

// Rounds instead of truncating, so a product that floating point leaves just under a whole number
// still gives the intended sample; the result serves both as an index and as a length.
size_t At(double seconds) { return static_cast<size_t>(std::lround(seconds * kRate)); }

// Covers `from` up to but not including `to`; an empty range gives 0, and the caller must keep
// `to` within the samples.
float PeakOf(const std::vector<float>& samples, size_t from, size_t to) {
  float peak = 0;
  for (size_t i = from; i < to; ++i) peak = std::max(peak, std::abs(samples[i]));
  return peak;
}

// Counts only steps from negative to non-negative, so a wave that rises through zero once per
// cycle scores one per cycle.
int RisingZeroCrossings(const std::vector<float>& s, size_t from, size_t to) {
  int count = 0;
  for (size_t i = from + 1; i < to; ++i) count += s[i - 1] < 0 && s[i] >= 0;
  return count;
}

TEST(AudioSynth, SineTableAndPitchAreExact) {
  // The range spans more than three turns on either side of zero, so negative phases and wrapping
  // are checked too.
  for (double phase = -20; phase < 20; phase += 0.0137) {
    ASSERT_NEAR(Sin(phase), std::sin(phase), 1e-6) << phase;
  }
  EXPECT_DOUBLE_EQ(MidiToHz(69), 440.0);
  // Twelve notes up doubles the frequency and twelve down halves it: 69 + 12 gives 880, 69 - 12
  // gives 220.
  EXPECT_DOUBLE_EQ(MidiToHz(81), 880.0);
  EXPECT_DOUBLE_EQ(MidiToHz(57), 220.0);
  EXPECT_NEAR(Triangle(0), 1.0, 1e-12);
  EXPECT_NEAR(Triangle(kTwoPi / 2), -1.0, 1e-12);
}

TEST(AudioSynth, VoicesSoundAtTheirPitch) {
  struct Case {
    const char* voice;
    double hz;
    // A plain function pointer is enough because the lambdas capture nothing; they even out the
    // voices' differing argument lists.
    void (*play)(Track& track, double hz);
  };
  const Case cases[] = {
      {"beep", 440, [](Track& t, double hz) { Beep(t, 0, 1.0, hz, 1); }},
      {"beep", 880, [](Track& t, double hz) { Beep(t, 0, 1.0, hz, 1); }},
      {"bass", 110, [](Track& t, double hz) { Bass(t, 0, 1.0, hz, 1); }},
      {"lead", 330, [](Track& t, double hz) { Lead(t, 0, 1.0, hz, 1, 0); }},
      {"pad", 262, [](Track& t, double hz) { Pad(t, 0, 1.0, hz, 1); }},
  };
  // Half a second holds hz / 2 cycles, so 440 Hz should give about 220 crossings; the tolerance of
  // 2 lets the pitch be off by about 4 Hz.
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.voice << " " << c.hz);
    Track track(1.0, false);
    c.play(track, c.hz);
    // Half a second in the middle of the note: its pitch in rising zero crossings.
    EXPECT_NEAR(RisingZeroCrossings(track.samples(), At(0.25), At(0.75)), c.hz / 2, 2);
  }
}

TEST(AudioSynth, NoiseIsRepeatableAndCentred) {
  Noise a(5), b(5), zero(0);
  double sum = 0;
  float lowest = 1, highest = -1;
  for (int i = 0; i < 20000; ++i) {
    const float x = a.Next();
    ASSERT_EQ(x, b.Next()) << "the same seed gives the same samples";
    sum += x;
    lowest = std::min(lowest, x);
    highest = std::max(highest, x);
    ASSERT_NE(zero.Next(), -1.0f) << "a zero seed does not stick at the bottom";
  }
  // The seed is fixed, so the mean is the same on every run and this bound cannot fail by chance.
  EXPECT_NEAR(sum / 20000, 0, 0.02);
  EXPECT_GE(lowest, -1.0f);
  EXPECT_LT(highest, 1.0f);
  EXPECT_LT(lowest, -0.9f);
  EXPECT_GT(highest, 0.9f);
}

TEST(AudioSynth, FilterPassesWhatItShouldAndDampsTheRest) {
  // Steady-state amplitude of each output for a sine at `hz` through a 1 kHz filter.
  const auto response = [](double hz) {
    // A new filter for each call, so nothing left from one frequency colours the next.
    SvFilter filter;
    filter.Set(1000, 0.7);
    float low = 0, high = 0;
    for (int i = 0; i < 8820; ++i) {
      filter.Step(static_cast<float>(Sin(kTwoPi * hz * i / kRate)));
      // The first half of the run lets the start-up transient die away; only the second half
      // counts towards the peaks.
      if (i < 4410) continue;
      low = std::max(low, std::abs(filter.low()));
      high = std::max(high, std::abs(filter.high()));
    }
    return std::pair{low, high};
  };
  const auto [lowOfLow, highOfLow] = response(100);
  const auto [lowOfHigh, highOfHigh] = response(6000);
  EXPECT_GT(lowOfLow, 0.9f);
  // At a tenth of the cutoff a first-order slope would still pass about 0.1, so the 0.05 limit
  // demands a steeper one.
  EXPECT_LT(highOfLow, 0.05f);
  EXPECT_LT(lowOfHigh, 0.05f);
  EXPECT_GT(highOfHigh, 0.9f);
}

TEST(AudioSynth, OnlyAWrappingTrackFoldsItsOverhangOntoItsStart) {
  for (const bool wrap : {false, true}) {
    SCOPED_TRACE(wrap ? "wrapping" : "plain");
    Track track(1.0, wrap);
    // The sound runs from 0.9 s to 1.1 s, so 0.1 s hangs over the end: wrapped, it covers 0 to 0.1
    // s, which reaches 0.05 s but not 0.15 s.
    track.Add(0.9, 0.2, [](double) { return 1.0f; });
    const auto& s = track.samples();
    ASSERT_EQ(s.size(), At(1.0));
    EXPECT_EQ(s[At(0.95)], 1.0f);
    EXPECT_EQ(s[At(0.5)], 0.0f);
    EXPECT_EQ(s[At(0.05)], wrap ? 1.0f : 0.0f);
    EXPECT_EQ(s[At(0.15)], 0.0f);
  }
}

TEST(AudioSynth, FadedEdgesAndMasteringLeaveNoPopAndTheAskedPeak) {
  Track track(0.2, false);
  // The phase offset starts the wave at 3 sin(1), about 2.5, so a missing fade would show in the
  // first sample.
  track.Add(0, 0.2, [](double t) { return static_cast<float>(3.0 * Sin(kTwoPi * 200 * t + 1.0)); });
  FadeEdges(track, 0.004);
  const auto& s = track.samples();
  EXPECT_EQ(s.front(), 0.0f);
  // The last sample may be one fade step short of silence, hence the full amplitude divided by the
  // fade's length.
  EXPECT_LT(std::abs(s.back()), 3.0f / At(0.004) + 1e-6f);
  EXPECT_LT(PeakOf(s, 0, At(0.002)), 1.6f) << "half way up after half the fade";
  EXPECT_GT(PeakOf(s, At(0.05), At(0.15)), 2.99f) << "the middle untouched";

  const rw::PcmClip clip = Master(track, 0.5f, true);
  EXPECT_EQ(clip.sampleRate, kSampleRate);
  EXPECT_TRUE(clip.loopable);
  ASSERT_EQ(clip.samples.size(), s.size());
  int peak = 0;
  for (int16_t x : clip.samples) peak = std::max(peak, std::abs(static_cast<int>(x)));
  EXPECT_NEAR(peak, 0.5 * 32767, 1);

  // Silence has no peak to scale up to the one asked for, so it must come out as zeros.
  Track silent(0.1, false);
  const rw::PcmClip quiet = Master(silent, 0.5f, false);
  EXPECT_TRUE(std::all_of(quiet.samples.begin(), quiet.samples.end(), [](int16_t x) { return x == 0; }));
}

rw::PcmClip TestTone() {
  Track track(0.1, false);
  Beep(track, 0, 0.1, 500, 1);
  return Master(track, 0.5f, false);
}

// Silent and three times as long as TestTone, so comparing samples shows which of the two recipes
// was kept.
rw::PcmClip OtherTone() {
  Track track(0.3, false);
  return Master(track, 0.5f, false);
}

TEST(AudioSynth, RecipesAreAddedOnceByNameAndRenderedByName) {
  rw::LogCapture log;
  const std::string name = "synth-test-tone";
  // The test leaves its recipe in the shared table, so the name must be one that nothing else
  // adds.
  ASSERT_FALSE(rw::ClipRecipes::Has(name));
  EXPECT_TRUE(rw::ClipRecipes::Add(name, &TestTone));
  EXPECT_TRUE(rw::ClipRecipes::Has(name));
  const auto& names = rw::ClipRecipes::Names();
  EXPECT_TRUE(std::is_sorted(names.begin(), names.end()));
  EXPECT_NE(std::find(names.begin(), names.end(), name), names.end());

  EXPECT_FALSE(rw::ClipRecipes::Add(name, &OtherTone));
  EXPECT_TRUE(log.Contains("a second clip recipe named 'synth-test-tone' was refused"));
  const auto rendered = rw::ClipRecipes::Render(name);
  ASSERT_TRUE(rendered.has_value());
  // Comparing with a fresh call works because the recipe gives the same samples each time.
  EXPECT_EQ(rendered->samples, TestTone().samples) << "the first recipe stays";

  EXPECT_FALSE(rw::ClipRecipes::Add("", &TestTone));
  EXPECT_FALSE(rw::ClipRecipes::Add("synth-test-nothing", nullptr));
  EXPECT_FALSE(rw::ClipRecipes::Has("synth-test-nothing"));
  EXPECT_FALSE(rw::ClipRecipes::Render("trumpet").has_value());
  EXPECT_FALSE(rw::ClipRecipes::Render("").has_value());
}

}  // namespace

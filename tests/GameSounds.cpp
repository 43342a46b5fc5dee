// The game's sounds: every clip it names is in the platform's table, with a sensible length, audible, never
// clipping, rendered the same each time, the loops joining their ends without a jump, and every scene finding its
// clips.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "gameplay/GamePlay.h"
#include "platform/audio/ClipRecipes.h"
#include "platform/services/ActiveServices.h"
#include "services/GameSounds.h"
#include "tests/EngineFixture.h"

namespace {

using rw::ClipRecipes;

// Checks the sounds in two stages. First each clip is rendered straight from the recipe table,
// with no engine, and its samples are measured against the limits in kClips. Then all scenes in
// the build list are loaded and run for a few frames, and the captured log is searched for sources
// that found no clip.
struct Expect {
  const char* name;
  double minSeconds;
  double maxSeconds;
  bool loopable;
};

// Order counts: the names are compared as a list with GameSounds::ClipNames(), so a new clip needs
// its row at the same position.
constexpr Expect kClips[] = {
    {"click", 0.01, 0.2, false},      {"select", 0.05, 0.6, false},
    {"page_turn", 0.05, 0.6, false},  {"step", 0.02, 0.3, false},
    {"jump", 0.1, 0.6, false},        {"fall", 0.3, 2.0, false},
    {"checkpoint", 0.2, 1.5, false},  {"coin_tick", 0.02, 0.2, false},
    {"count_end", 0.2, 1.5, false},   {"countdown_warning", 0.2, 1.5, false},
    {"countdown_tick", 0.02, 0.2, false}, {"roll", 0.5, 3.0, true},
    {"impact", 0.1, 0.6, false},
    {"finish", 0.5, 2.5, false},      {"win_jingle", 1.0, 4.0, false},
    {"lose_jingle", 1.0, 4.0, false}, {"ambience", 4.0, 20.0, true},
    {"menu_music", 8.0, 16.0, true},  {"level_music", 8.0, 16.0, true},
};

TEST(GameSounds, EveryClipIsAudibleWithinItsLengthAndNeverClips) {
  std::vector<std::string> expected;
  for (const Expect& e : kClips) expected.emplace_back(e.name);
  EXPECT_EQ(GameSounds::ClipNames(), expected);
  for (const Expect& e : kClips) {
    SCOPED_TRACE(e.name);
    EXPECT_TRUE(ClipRecipes::Has(e.name)) << "in the platform's table before any engine runs";
    auto clip = ClipRecipes::Render(e.name);
    // Must stop here, as the checks below read through the optional.
    ASSERT_TRUE(clip.has_value());
    EXPECT_EQ(clip->sampleRate, rw::synth::kSampleRate);
    EXPECT_GE(clip->length(), e.minSeconds);
    EXPECT_LE(clip->length(), e.maxSeconds);
    EXPECT_EQ(clip->loopable, e.loopable);

    int peak = 0;
    double energy = 0;
    for (int16_t s : clip->samples) {
      // Peak is measured in int, because the absolute value of -32768 doesn't fit in 16 bits.
      peak = std::max(peak, std::abs(static_cast<int>(s)));
      energy += static_cast<double>(s) * s;
    }
    // Dividing by 32768 puts the level on a scale of 0 to 1. Peak alone would let a single loud
    // sample in a silent clip pass; the average over all samples doesn't.
    const double rms = std::sqrt(energy / static_cast<double>(clip->samples.size())) / 32768.0;
    EXPECT_LT(peak, 32767 * 0.95) << "headroom below full scale";
    EXPECT_GT(peak, 32767 * 0.3) << "loud enough to hear";
    EXPECT_GT(rms, 0.01) << "not silence";

    // Both ends are added, so together they must stay below 32767 / 50 = 655.
    const int edge = std::abs(clip->samples.front()) + std::abs(clip->samples.back());
    if (e.loopable) {
      // A loop may start away from zero as long as its end is near: from -1000 to 3000 is a jump
      // of 4000, just under the limit of 4095.
      const int seam = std::abs(clip->samples.back() - clip->samples.front());
      EXPECT_LT(seam, 32767 / 8) << "the loop's end meets its start";
    } else {
      EXPECT_LT(edge, 32767 / 50) << "one-shots start and end near zero, without a pop";
    }
  }
}

TEST(GameSounds, RenderingIsDeterministic) {
  // Covers a one-shot and a loop, compared sample by sample.
  for (const char* name : {"page_turn", "level_music"}) {
    SCOPED_TRACE(name);
    auto a = ClipRecipes::Render(name);
    auto b = ClipRecipes::Render(name);
    ASSERT_TRUE(a && b);
    EXPECT_EQ(a->samples, b->samples);
  }
}

class GameSoundsInScenes : public EngineTest {
 protected:
  // Instance is static and outlives a test, so it is cleared on both sides to keep a controller
  // from one test out of the next.
  void SetUp() override { GamePlay::Instance = nullptr; }
  void TearDown() override { GamePlay::Instance = nullptr; }

  rw::ScopedServices services;
  rw::LogCapture log;
};

TEST_F(GameSoundsInScenes, EverySceneFindsTheClipsItsSourcesName) {
  engine.LoadBuildList();
  for (const rw::SceneEntry& scene : engine.buildList()) {
    engine.LoadNow(scene.name);
    engine.RunFrames(3);
  }
  // The log is searched once, after all scenes, because the capture runs through the whole test.
  for (const std::string& line : log.Lines()) {
    EXPECT_EQ(line.find("no audio clip named"), std::string::npos) << line;
    EXPECT_EQ(line.find("AudioSource has no clip"), std::string::npos) << line;
  }
}

}  // namespace

// The game's sounds: the recipes of its effects, jingles, ambience and two short loopable tunes, added to the
// platform's table of clips by name.
#include "services/GameSounds.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <numbers>

#include "platform/audio/ClipRecipes.h"

namespace {

using namespace rw::synth;
using rw::PcmClip;

// Peaks after mastering, as a fraction of full scale: loud enough, never clipping.
constexpr float kEffectPeak = 0.8f;
// Both loops' peaks sit below kEffectPeak, so at equal volume an effect stands out over the tune
// or the wind.
constexpr float kMusicPeak = 0.6f;
constexpr float kAmbiencePeak = 0.45f;

// A track rendered longer than `length`: its tail past `length` crossfaded onto its head and cut, so the loop has no
// seam.
void FoldTailOntoHead(Track& track, double length) {
  auto& s = track.samples();
  // The track must be at least `length` long: sizes are unsigned, so a shorter one would make
  // `fade` wrap to a huge count. At exactly `length` the fade is zero and nothing changes.
  const size_t n = static_cast<size_t>(std::lround(length * kRate));
  const size_t fade = s.size() - n;
  for (size_t i = 0; i < fade; ++i) {
    const float k = static_cast<float>(i) / static_cast<float>(fade);
    // At i = 0 the weight k is 0, so the first sample becomes s[n], the one that was rendered
    // right after s[n - 1]. The jump from the loop's end to its start therefore carries on the
    // original sound, and k then hands over to the head's own samples.
    s[i] = s[i] * k + s[n + i] * (1.0f - k);
  }
  // Cut only now, since the crossfade reads the samples past n.
  s.resize(n);
}

// ---- effects ----

PcmClip Click() {
  Track track(0.05, false);
  Noise noise(7);
  track.Add(0, 0.05, [&](double t) {
    // A 1700 Hz tone with a little noise under the same envelope: the tone gives the click its
    // pitch and the noise its rough edge.
    return Strike(t, 0.0005, 0.006) * (0.6f * static_cast<float>(Sin(kTwoPi * 1700 * t)) + 0.25f * noise.Next());
  });
  FadeEdges(track, 0.002);
  return Master(track, 0.6f, false);
}

PcmClip Step() {
  Track track(0.08, false);
  Noise noise(11);
  track.Add(0, 0.08, [&](double t) {
    // Built like the click, but at 660 Hz and with less noise, so it sounds lower and rounder.
    return Strike(t, 0.001, 0.015) * (0.8f * static_cast<float>(Sin(kTwoPi * 660 * t)) + 0.15f * noise.Next());
  });
  FadeEdges(track, 0.002);
  return Master(track, 0.55f, false);
}

PcmClip Select() {
  Track track(0.45, false);
  // G then C, a fourth higher and 0.07 s later, the second note the louder.
  Bell(track, 0.0, MidiToHz(79), 0.8f, 0.07);
  Bell(track, 0.07, MidiToHz(84), 1.0f, 0.09);
  FadeEdges(track);
  return Master(track, 0.65f, false);
}

PcmClip PageTurn() {
  Track track(0.24, false);
  Noise noise(23);
  SvFilter filter;
  track.Add(0, 0.24, [&](double t) {
    const double k = t / 0.24;
    // The filter moves from 900 Hz to 4100 Hz over the clip, passing 2500 Hz halfway. It is set
    // before each step so that band() reflects the current sweep.
    filter.Set(900 + 3200 * k, 0.7);
    filter.Step(noise.Next());
    const double env = Sin(std::numbers::pi * k);
    // The squared half sine is zero at both ends and full in the middle, so the noise swells and
    // dies away without an edge.
    return static_cast<float>(env * env) * filter.band();
  });
  FadeEdges(track);
  return Master(track, 0.55f, false);
}

PcmClip Jump() {
  Track track(0.24, false);
  // Up from 220 to 700, where Fall goes down from 880 to 110, so the two are told apart by
  // direction.
  Glide(track, 0, 0.24, 220, 700, 1.0f, 0, 0.12);
  FadeEdges(track);
  return Master(track, kEffectPeak * 0.8f, false);
}

PcmClip Fall() {
  Track track(1.0, false);
  Glide(track, 0, 1.0, 880, 110, 1.0f, 7, 0.6);
  FadeEdges(track);
  return Master(track, kEffectPeak * 0.8f, false);
}

PcmClip Checkpoint() {
  Track track(0.9, false);
  // E, A and the E an octave above the first, 0.09 s apart and each louder than the last, so the
  // figure climbs to its end.
  Bell(track, 0.0, MidiToHz(76), 0.8f, 0.15);
  Bell(track, 0.09, MidiToHz(81), 0.9f, 0.15);
  Bell(track, 0.18, MidiToHz(88), 1.0f, 0.2);
  FadeEdges(track);
  return Master(track, kEffectPeak, false);
}

PcmClip CoinTick() {
  Track track(0.07, false);
  // One very short bell, an octave above the main note of CountEnd.
  Bell(track, 0, MidiToHz(96), 1.0f, 0.012);
  FadeEdges(track, 0.002);
  return Master(track, 0.5f, false);
}

PcmClip CountEnd() {
  Track track(0.8, false);
  // The three bells start together as one chord: C, the G above it and the C an octave below.
  Bell(track, 0, MidiToHz(84), 0.8f, 0.18);
  Bell(track, 0, MidiToHz(91), 0.6f, 0.18);
  Bell(track, 0.0, MidiToHz(72), 0.4f, 0.2);
  FadeEdges(track);
  return Master(track, kEffectPeak * 0.9f, false);
}

PcmClip CountdownWarning() {
  Track track(0.45, false);
  // The first beep ends at 0.13 s and the second starts at 0.22 s, so 0.09 s of silence keeps them
  // apart.
  Beep(track, 0.0, 0.13, 880, 1.0f);
  Beep(track, 0.22, 0.13, 880, 1.0f);
  FadeEdges(track);
  return Master(track, kEffectPeak * 0.7f, false);
}

// A short dry wood-block knock for each of the last ten seconds: under the warning's beeps, not over them.
PcmClip CountdownTick() {
  Track track(0.09, false);
  Noise noise(13);
  track.Add(0, 0.09, [&](double t) {
    return Strike(t, 0.0008, 0.018) * (0.75f * static_cast<float>(Sin(kTwoPi * 1250 * t)) + 0.2f * noise.Next());
  });
  FadeEdges(track, 0.002);
  // This peak is 0.48 of full scale against the warning's 0.56, which keeps the knock under the
  // beeps.
  return Master(track, kEffectPeak * 0.6f, false);
}

// The ball on the ground: a low rumble of filtered noise with a faint turning wobble, folded into a seamless loop;
// the rolling sound sets its level and its pitch from the ball's speed.
PcmClip Roll() {
  // The 5 Hz wobble and the 70 Hz hum make 6 and 84 whole cycles in 1.2 s, so tail and head are in
  // phase where they are crossfaded. Another length should keep both counts whole.
  constexpr double kLength = 1.2;
  constexpr double kFade = 0.2;
  // Rendered 0.2 s too long on purpose: FoldTailOntoHead uses up the extra and leaves 1.2 s.
  Track track(kLength + kFade, false);
  Noise noise(53);
  SvFilter rumble;
  rumble.Set(320, 0.6);
  track.Add(0, kLength + kFade, [&](double t) {
    rumble.Step(noise.Next());
    // Swings between 0.6 and 1.0, so the rumble never drops out; the hum below is left steady.
    const double wobble = 0.8 + 0.2 * Sin(kTwoPi * 5 * t);
    return static_cast<float>(wobble) * rumble.band() + 0.15f * static_cast<float>(Sin(kTwoPi * 70 * t));
  });
  // The fold stands where the one-shot effects call FadeEdges: fading the ends of a loop would
  // leave a dip at each repeat.
  FoldTailOntoHead(track, kLength);
  return Master(track, kEffectPeak * 0.7f, true);
}

// A hit: a dull thump with a knock on top; the impact sound sets its level from the hit's strength.
PcmClip Impact() {
  Track track(0.3, false);
  Noise noise(61);
  SvFilter knock;
  knock.Set(1400, 0.8);
  track.Add(0, 0.3, [&](double t) {
    knock.Step(noise.Next());
    // hz goes from 140 at the start through 110 at 0.06 s to 80 at 0.12 s, where std::min holds it
    // for the rest of the clip.
    const double hz = 140 - 60 * std::min(1.0, t / 0.12);
    return Strike(t, 0.001, 0.07) * static_cast<float>(Sin(kTwoPi * hz * t)) + 0.5f * Strike(t, 0.0005, 0.02) * knock.band();
  });
  FadeEdges(track, 0.002);
  return Master(track, kEffectPeak, false);
}

PcmClip Finish() {
  Track track(1.4, false);
  const int notes[] = {72, 76, 79, 84, 88, 91};
  // A C major arpeggio over two octaves, one bell each 0.06 s, so the sixth starts at 0.3 s.
  for (int i = 0; i < 6; ++i) Bell(track, i * 0.06, MidiToHz(notes[i]), 0.7f, 0.25);
  Noise noise(31);
  SvFilter filter;
  filter.Set(9000, 0.5);
  // The shimmer enters with the last bell and ends at 1.3 s, inside the 1.4 s track.
  track.Add(0.3, 1.0, [&](double t) {
    filter.Step(noise.Next());
    // Runs from 0 to 1 thirteen times a second, so the high noise flickers instead of hissing
    // evenly.
    const double shimmer = 0.5 + 0.5 * Sin(kTwoPi * 13 * t);
    return 0.12f * Strike(t, 0.05, 0.25) * static_cast<float>(shimmer) * filter.high();
  });
  FadeEdges(track);
  return Master(track, kEffectPeak, false);
}

PcmClip WinJingle() {
  Track track(2.4, false);
  const double beat = 0.14;
  const int run[] = {72, 76, 79, 84};
  // Three short notes lead up to a fourth at 0.42 s, which is held for 0.9 s and so sounds on
  // through the chord below.
  for (int i = 0; i < 4; ++i) Lead(track, i * beat, i < 3 ? beat * 0.9 : 0.9, MidiToHz(run[i]), 0.5f, 1.4);
  // The pads, the bell, the low bass and the kick all land on 4 * beat, 0.56 s in, as one closing
  // C major chord.
  for (int note : {72, 76, 79}) Pad(track, 4 * beat, 1.0, MidiToHz(note), 0.12f);
  Bell(track, 4 * beat, MidiToHz(88), 0.35f, 0.4);
  Bass(track, 0, 2 * beat, MidiToHz(48), 0.4f);
  Bass(track, 4 * beat, 1.0, MidiToHz(36), 0.45f);
  Kick(track, 4 * beat, 0.5f);
  FadeEdges(track);
  return Master(track, kEffectPeak, false);
}

PcmClip LoseJingle() {
  Track track(2.5, false);
  const int notes[] = {67, 66, 65};
  for (int i = 0; i < 3; ++i) {
    // G, F sharp and F, a semitone down each time. Each note has 0.45 s but the next starts after
    // 0.4 s, so they overlap slightly.
    track.Add(i * 0.4, 0.45, [hz = MidiToHz(notes[i])](double t) {
      return 0.5f * Adsr(t, 0.32, 0.01, 0.1, 0.7, 0.1) * static_cast<float>(Triangle(kTwoPi * hz * t));
    });
  }
  // The last note sags and wobbles.
  double phase = 0;
  // The E that ends the descent, starting at 1.2 s where a fourth step of 0.4 s falls.
  track.Add(1.2, 1.25, [&](double t) {
    // From about 330 Hz the pitch sags 3 percent to about 320 Hz over the first second, while a 5
    // Hz wobble moves it 1.2 percent either way.
    const double hz = MidiToHz(64) * (1.0 - 0.03 * std::min(1.0, t / 1.0)) * (1.0 + 0.012 * Sin(kTwoPi * 5 * t));
    // The phase is summed sample by sample, so the wave stays continuous while hz changes. This
    // relies on the samples being asked for once each and in order.
    phase += kTwoPi * hz / kRate;
    return 0.55f * Adsr(t, 0.9, 0.01, 0.2, 0.8, 0.3) * static_cast<float>(Triangle(phase));
  });
  Bass(track, 1.2, 0.9, MidiToHz(40), 0.35f);
  FadeEdges(track);
  return Master(track, kEffectPeak * 0.85f, false);
}

// ---- loops ----

// Wind through a slowly opening and closing filter over a low drone, folded into a seamless loop.
PcmClip Ambience() {
  // The slow sweeps make 1, 2 or 3 whole cycles in these 10 s and the drone's tones 550, 825 and
  // 1100, so all of them meet themselves at the seam. Changing the length or a frequency should
  // keep that.
  constexpr double kLength = 10.0;
  constexpr double kFade = 1.0;
  Track track(kLength + kFade, false);
  Noise noise(47);
  SvFilter wind;
  track.Add(0, kLength + kFade, [&](double t) {
    // Stays between 0 and 1, since 0.3 and 0.2 cannot add up to more than the 0.5 offset; the
    // filter therefore stays between 250 and 1150 Hz.
    const double sweep = 0.5 + 0.3 * Sin(kTwoPi * t / kLength) + 0.2 * Sin(kTwoPi * 3 * t / kLength + 1.3);
    wind.Set(250 + 900 * sweep, 0.35);
    wind.Step(noise.Next());
    const double gust = 0.6 + 0.4 * Sin(kTwoPi * 2 * t / kLength + 0.4);
    const double drone =
        0.35 * Sin(kTwoPi * 55.0 * t) + 0.2 * Sin(kTwoPi * 82.5 * t) + 0.08 * Sin(kTwoPi * 110.0 * t + 0.5);
    // Moves between 0.4 and 1.0 twice per loop, as the gust does between 0.2 and 1.0, but 0.4
    // radians behind it.
    const double swell = 0.7 + 0.3 * Sin(kTwoPi * t / kLength * 2);
    return static_cast<float>(0.5 * gust) * wind.band() + static_cast<float>(drone * swell * 0.5);
  });
  FoldTailOntoHead(track, kLength);
  return Master(track, kAmbiencePeak, true);
}

// Start and length are counted in beats from the start of the tune, so a tempo change moves every
// note with it: {2.5, 0.5, 79} is a half-beat note starting midway through the third beat.
struct Note {
  double beat;
  double beats;
  int midi;
};

// chordRoots and chords must each hold at least `bars` entries, because RenderTune indexes both by
// bar without a check.
struct Tune {
  double bpm;
  int bars;
  std::vector<Note> melody;
  std::vector<int> chordRoots;             // one per bar, MIDI of the bass octave
  std::vector<std::array<int, 3>> chords;  // one triad per bar
  double leadBrightness;
  bool drive;  // eighth-note bass and a kick on every beat
};

PcmClip RenderTune(const Tune& tune) {
  // Seconds per beat: 0.5 at 120 bpm, so eight bars of four beats last 16 s; at 132 bpm they last
  // about 14.5 s.
  const double beat = 60.0 / tune.bpm;
  const int beats = tune.bars * 4;
  Track track(beats * beat, true);
  for (const Note& n : tune.melody) {
    // Each note is held for 92 percent of its length, so two equal notes in a row are heard as
    // two.
    Lead(track, n.beat * beat, n.beats * beat * 0.92, MidiToHz(n.midi), 0.32f, tune.leadBrightness);
  }
  // Each snare and hat takes the next number, so hits differ within a tune while each render
  // starts again from 101 and hands out the same ones.
  uint32_t seed = 101;
  for (int bar = 0; bar < tune.bars; ++bar) {
    const double at = bar * 4 * beat;
    const int root = tune.chordRoots[static_cast<size_t>(bar)];
    if (tune.drive) {
      // Eight half-beat notes, the odd ones an octave up: a root of 33 plays 33, 45, 33, 45 and so
      // on.
      for (int e = 0; e < 8; ++e) Bass(track, at + e * beat / 2, beat * 0.42, MidiToHz(root + (e % 2) * 12), 0.3f);
    } else {
      // Without drive the bar has four bass notes: the root, the root again on the off-beat at
      // 1.5, the fifth on beat 2 and the octave on beat 3. A root of 36 gives 36, 36, 43, 48.
      Bass(track, at, beat * 1.4, MidiToHz(root), 0.34f);
      Bass(track, at + 1.5 * beat, beat * 0.45, MidiToHz(root), 0.3f);
      Bass(track, at + 2 * beat, beat * 0.9, MidiToHz(root + 7), 0.3f);
      Bass(track, at + 3 * beat, beat * 0.9, MidiToHz(root + 12), 0.28f);
    }
    // The chord is held for 0.35 s less than the bar, 1.65 s of 2 s at 120 bpm. That is a fixed
    // time, so a bar must last longer than 0.35 s.
    for (int note : tune.chords[static_cast<size_t>(bar)]) Pad(track, at, 4 * beat - 0.35, MidiToHz(note), 0.05f);
    for (int b = 0; b < 4; ++b) {
      const double t = at + b * beat;
      // Beats count from 0: the kick falls on 0 and 2, or on all four with drive, the snare on 1
      // and 3, and a hat between beats.
      if (tune.drive || b % 2 == 0) Kick(track, t, 0.4f);
      if (b % 2 == 1) Snare(track, t, 0.18f, seed++);
      Hat(track, t + beat / 2, 0.12f, seed++);
      if (tune.drive) Hat(track, t, 0.06f, seed++);
    }
  }
  return Master(track, kMusicPeak, true);
}

// C major, unhurried: C, A minor, F, G twice over.
PcmClip MenuMusic() {
  Tune tune;
  tune.bpm = 120;
  tune.bars = 8;
  tune.leadBrightness = 1.0;
  tune.drive = false;
  // The notes follow one another without a gap up to beat 32, the end of the eighth bar, so the
  // melody leads straight back into its start.
  tune.melody = {{0, 1, 76},  {1, 1, 79},    {2, 0.5, 81},    {2.5, 0.5, 79}, {3, 1, 76},    {4, 1, 72},
                 {5, 1, 76},  {6, 2, 74},    {8, 1, 72},      {9, 1, 74},     {10, 0.5, 76}, {10.5, 0.5, 77},
                 {11, 1, 81}, {12, 2, 79},   {14, 1, 74},     {15, 1, 71},    {16, 1, 76},   {17, 1, 79},
                 {18, 1, 84}, {19, 0.5, 83}, {19.5, 0.5, 81}, {20, 1, 79},    {21, 1, 76},   {22, 2, 81},
                 {24, 1, 77}, {25, 1, 76},   {26, 1, 74},     {27, 1, 72},    {28, 1.5, 74}, {29.5, 0.5, 76},
                 {30, 1, 74}, {31, 1, 71}};
  // Bass notes C, A, F and G, in step with the triads below; change the two lists together.
  tune.chordRoots = {36, 45, 41, 43, 36, 45, 41, 43};
  const std::array<int, 3> c{60, 64, 67}, am{57, 60, 64}, f{53, 57, 60}, g{55, 59, 62};
  tune.chords = {c, am, f, g, c, am, f, g};
  return RenderTune(tune);
}

// A minor, brisker: A minor, F, C, G with a driving bass.
PcmClip LevelMusic() {
  Tune tune;
  tune.bpm = 132;
  tune.bars = 8;
  tune.leadBrightness = 1.6;
  tune.drive = true;
  tune.melody = {{0, 0.5, 69},  {0.5, 0.5, 72},  {1, 1, 76},      {2, 0.5, 74},    {2.5, 0.5, 72},  {3, 1, 76},
                 {4, 1.5, 77},  {5.5, 0.5, 76},  {6, 1, 72},      {7, 1, 69},      {8, 0.5, 67},    {8.5, 0.5, 72},
                 {9, 1, 76},    {10, 1, 79},     {11, 1, 76},     {12, 1.5, 74},   {13.5, 0.5, 71}, {14, 1, 67},
                 {15, 1, 71},   {16, 1, 81},     {17, 0.5, 79},   {17.5, 0.5, 76}, {18, 1, 72},     {19, 1, 76},
                 {20, 0.5, 77}, {20.5, 0.5, 79}, {21, 1, 81},     {22, 1, 79},     {23, 1, 77},     {24, 1, 76},
                 {25, 1, 79},   {26, 1.5, 84},   {27.5, 0.5, 83}, {28, 1, 83},     {29, 1, 79},     {30, 1, 74},
                 {31, 1, 76}};
  tune.chordRoots = {33, 41, 36, 43, 33, 41, 36, 43};
  // The C chord is written with its G at the bottom, unlike in MenuMusic, which keeps it close to
  // the F chord before it.
  const std::array<int, 3> am{57, 60, 64}, f{53, 57, 60}, c{55, 60, 64}, g{55, 59, 62};
  tune.chords = {am, f, c, g, am, f, c, g};
  return RenderTune(tune);
}

// Pairs a clip's name with the function that renders it, not with finished samples.
struct NamedRecipe {
  const char* name;
  rw::ClipRecipes::Recipe render;
};

// Registration and ClipNames both walk this table, so a new clip needs only its row here, and the
// row order is the order ClipNames reports.
constexpr NamedRecipe kRecipes[] = {
    {"click", Click},
    {"select", Select},
    {"page_turn", PageTurn},
    {"step", Step},
    {"jump", Jump},
    {"fall", Fall},
    {"checkpoint", Checkpoint},
    {"coin_tick", CoinTick},
    {"count_end", CountEnd},
    {"countdown_warning", CountdownWarning},
    {"countdown_tick", CountdownTick},
    {"roll", Roll},
    {"impact", Impact},
    {"finish", Finish},
    {"win_jingle", WinJingle},
    {"lose_jingle", LoseJingle},
    {"ambience", Ambience},
    {"menu_music", MenuMusic},
    {"level_music", LevelMusic},
};

// Added while the program starts, so every engine, the game's and each test's, finds the clips its scenes name.
[[maybe_unused]] const bool kAdded = [] {
  // Runs during static initialisation; kRecipes is constexpr and so is ready whatever the order of
  // the other initialisers.
  for (const NamedRecipe& r : kRecipes) rw::ClipRecipes::Add(r.name, r.render);
  return true;
}();

}  // namespace

const std::vector<std::string>& GameSounds::ClipNames() {
  // Built on the first call and kept for the rest of the program, so the returned reference stays
  // valid.
  static const std::vector<std::string> names = [] {
    std::vector<std::string> list;
    for (const NamedRecipe& r : kRecipes) list.emplace_back(r.name);
    return list;
  }();
  return names;
}

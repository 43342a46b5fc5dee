// The desktop settings file: its format read entry by entry (a bad entry named by its place and left on its
// default, an out-of-range one clamped), the store that loads, applies and saves it in the data directory, a
// damaged file kept aside with the preferences and records untouched, and the settings kept by a second launch.
#include <gtest/gtest.h>
#include <SDL.h>
#include <nlohmann/json.hpp>
#include <unistd.h>

#include <filesystem>
#include <functional>
#include <iostream>
#include <memory>
#include <string>

#include "platform/audio/AudioListener.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/os/Window.h"
#include "platform/ui/Canvas.h"
#include "services/DesktopSettings.h"
#include "tests/ScriptedRun.h"
#include "tests/ServicesTestUtil.h"

namespace {

namespace fs = std::filesystem;
using rw::testing::ReadWhole;
using rw::testing::WriteWhole;

// Checks the settings at three levels: the parse and serialise functions on plain strings, the
// store on a temporary directory under a headless engine, and the game run from scripts. The store
// tests change the object that ActiveDesktopSettings() hands out, which alters memory alone, then
// call SaveDesktopSettings() to reach the file. Start() stands for ending the game and launching
// it again, so what is seen after it has come through the file. Changed() supplies the sample that
// the round trips compare against.
DesktopSettings Changed() {
  DesktopSettings s;
  s.musicVolume = 35;
  s.soundVolume = 0;
  s.fullscreen = true;
  s.vsync = false;
  s.interfaceScale = 125;
  s.colourSafe = true;
  s.ghost = false;
  s.antiAliasing = rw::AntiAliasing::Multisample;
  return s;
}

TEST(DesktopSettingsFormat, WrittenAsItIsRead) {
  for (const DesktopSettings& s : {DesktopSettings{}, Changed()}) {
    const ParsedDesktopSettings parsed = ParseDesktopSettings(SerialiseDesktopSettings(s), "options.json");
    // The streamed front() is evaluated only when the expectation fails, that is when the list has
    // an entry, so it does not touch an empty vector.
    EXPECT_TRUE(parsed.problems.empty()) << parsed.problems.front();
    EXPECT_TRUE(parsed.warnings.empty()) << parsed.warnings.front();
    EXPECT_EQ(parsed.settings, s);
  }
  const ParsedDesktopSettings partial = ParseDesktopSettings(R"({"version": 1, "ghost": false})", "options.json");
  EXPECT_TRUE(partial.problems.empty()) << "an entry left out keeps its default";
  EXPECT_FALSE(partial.settings.ghost);
  // The default is pinned as a number, so changing it in DesktopSettings means changing it here
  // too.
  EXPECT_EQ(partial.settings.musicVolume, 100);
}

TEST(DesktopSettingsFormat, ABadEntryIsNamedByItsPlaceAndOnlyItTakesItsDefault) {
  struct Case {
    const char* text;
    const char* problem;  // the whole of the one problem expected
  };
  // Near misses are refused, not converted: 50.5 is not rounded, true is not taken as 1, nor 0 as
  // false. A wrong or absent version counts as one problem like the others and does not stop the
  // remaining entries being read.
  const Case cases[] = {
      {R"({"version": 1, "musicVolume": "loud", "soundVolume": 40, "ghost": false})",
       "options.json: /musicVolume: expected a whole number 0 to 100"},
      {R"({"version": 1, "musicVolume": 50.5, "soundVolume": 40, "ghost": false})",
       "options.json: /musicVolume: expected a whole number 0 to 100"},
      {R"({"version": 1, "interfaceScale": true, "soundVolume": 40, "ghost": false})",
       "options.json: /interfaceScale: expected a whole number 75 to 150"},
      {R"({"version": 1, "vsync": 0, "soundVolume": 40, "ghost": false})", "options.json: /vsync: expected true or false"},
      {R"({"version": 1, "fullscreen": null, "soundVolume": 40, "ghost": false})",
       "options.json: /fullscreen: expected true or false"},
      {R"({"version": 1, "antiAliasing": "smooth", "soundVolume": 40, "ghost": false})",
       "options.json: /antiAliasing: expected \"off\", \"fxaa\" or \"msaa\""},
      {R"({"version": 1, "antiAliasing": 4, "soundVolume": 40, "ghost": false})",
       "options.json: /antiAliasing: expected \"off\", \"fxaa\" or \"msaa\""},
      {R"({"version": 1, "colour": true, "soundVolume": 40, "ghost": false})", "options.json: /colour: unknown key"},
      {R"({"version": 7, "soundVolume": 40, "ghost": false})", "options.json: /version: expected 1"},
      {R"({"soundVolume": 40, "ghost": false})", "options.json: /version: expected 1"},
      // The place is named once, from the file's top.
      {R"({"version": 1, "controls": {"jump": {"keys": ["Spce"]}}, "soundVolume": 40, "ghost": false})",
       "options.json: /controls/jump/keys/0: no key named 'Spce'"},
      {R"({"version": 1, "controls": [], "soundVolume": 40, "ghost": false})",
       "options.json: /controls: an object of actions is expected; the default controls are used"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    const ParsedDesktopSettings parsed = ParseDesktopSettings(c.text, "options.json");
    // Must be an ASSERT: the next line indexes the list, which would be undefined on an empty one.
    ASSERT_EQ(parsed.problems.size(), 1u);
    EXPECT_EQ(parsed.problems[0], c.problem);
    // Built from defaults plus the two entries each row carries, so the comparison also shows that
    // the refused entry, a misspelt control key included, left its default standing.
    DesktopSettings expected;
    expected.soundVolume = 40;
    expected.ghost = false;
    EXPECT_EQ(parsed.settings, expected) << "the entries beside the bad one are read";
  }
  // Text that gives no object at all: an unclosed brace, valid JSON of the wrong kind, a stray
  // control byte and nothing. Each yields one problem and full defaults; only the file name at its
  // start is checked, so the rest of the message may vary.
  for (const char* text : {"{", "[1, 2]", "\x01garbage", ""}) {
    SCOPED_TRACE(text);
    const ParsedDesktopSettings parsed = ParseDesktopSettings(text, "options.json");
    ASSERT_EQ(parsed.problems.size(), 1u);
    EXPECT_TRUE(parsed.problems[0].starts_with("options.json:")) << parsed.problems[0];
    EXPECT_EQ(parsed.settings, DesktopSettings{});
  }
}

TEST(DesktopSettingsFormat, AValueOutOfRangeIsClampedWithAWarningAndTheFileIsNotDamaged) {
  struct Case {
    const char* text;
    // A pointer to member lets one loop check a different int field for each row.
    int DesktopSettings::*field;
    int value;
    const char* warning;
  };
  // The last row is the largest unsigned 64-bit value. Read as signed it would become -1 and be
  // clamped to 75, so the expected 150 shows that its size survives the reading.
  const Case cases[] = {
      {R"({"version": 1, "musicVolume": 150})", &DesktopSettings::musicVolume, 100,
       "options.json: /musicVolume: 150 is outside 0 to 100; using 100"},
      {R"({"version": 1, "soundVolume": -3})", &DesktopSettings::soundVolume, 0,
       "options.json: /soundVolume: -3 is outside 0 to 100; using 0"},
      {R"({"version": 1, "interfaceScale": 20})", &DesktopSettings::interfaceScale, 75,
       "options.json: /interfaceScale: 20 is outside 75 to 150; using 75"},
      {R"({"version": 1, "interfaceScale": 18446744073709551615})", &DesktopSettings::interfaceScale, 150,
       "options.json: /interfaceScale: 18446744073709551615 is outside 75 to 150; using 150"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    const ParsedDesktopSettings parsed = ParseDesktopSettings(c.text, "options.json");
    EXPECT_TRUE(parsed.problems.empty()) << parsed.problems.front();
    ASSERT_EQ(parsed.warnings.size(), 1u);
    EXPECT_EQ(parsed.warnings[0], c.warning);
    EXPECT_EQ(parsed.settings.*c.field, c.value);
  }
}

// Members are destroyed in reverse order, so the engine goes before the directory it was given.
class DesktopSettingsStore : public ::testing::Test {
 protected:
  // A fresh run of the game on the same data directory, its settings read as the game reads them at start-up.
  void Start() {
    // The old engine has to go first. Assigning the new one directly would build it while the old
    // one still lived, and the two runs would overlap.
    engine.reset();
    rw::EngineOptions o;
    o.headless = true;
    o.dataDir = dir.path();
    engine = std::make_unique<rw::Engine>(o);
    // Takes no argument: it works on the engine just made, so it has to come after it.
    LoadDesktopSettings();
  }
  fs::path File() const { return dir.path() / kDesktopSettingsFileName; }

  rw::testing::TempDir dir;
  std::unique_ptr<rw::Engine> engine;
  rw::LogCapture log;
};

TEST_F(DesktopSettingsStore, SavedSettingsAreReadAndAppliedByTheNextRun) {
  Start();
  EXPECT_EQ(ActiveDesktopSettings(), DesktopSettings{}) << "no file: defaults";
  EXPECT_FALSE(fs::exists(File())) << "nothing written until something changes";
  ActiveDesktopSettings() = Changed();
  ASSERT_TRUE(SaveDesktopSettings());
  EXPECT_TRUE(dir.Entries("options.json.tmp").empty()) << "no temporary left behind";

  // A new engine starts with none of the old one's state, so the values below come from the file.
  Start();
  EXPECT_EQ(ActiveDesktopSettings(), Changed());
  // Loading also applies the settings: percentages become fractions, 35 giving 0.35 and a scale of
  // 125 giving 1.25.
  EXPECT_FLOAT_EQ(rw::AudioListener::musicVolume(), 0.35f);
  EXPECT_FLOAT_EQ(rw::AudioListener::soundVolume(), 0.0f);
  EXPECT_FLOAT_EQ(rw::InterfaceScale(), 1.25f);
  EXPECT_TRUE(log.Lines().empty() || !log.Contains("settings:")) << "a good file is read without a word";
}

TEST_F(DesktopSettingsStore, ADamagedFileIsNamedKeptAsideAndOnlyItsBadEntriesStartOnDefaults) {
  const std::string damaged = R"({"version": 1, "musicVolume": "loud", "soundVolume": 30, "colourSafe": true})";
  // The files are laid down before Start() because the load happens inside it.
  WriteWhole(File(), damaged);
  WriteWhole(dir.path() / "prefs.txt", "untouched");
  WriteWhole(dir.path() / "records.json", "also untouched");
  Start();
  // The store puts the full path in front of the problem, where the format tests pass a bare name.
  EXPECT_TRUE(log.Contains(File().string() + ": /musicVolume: expected a whole number 0 to 100"));
  EXPECT_EQ(ActiveDesktopSettings().musicVolume, 100);
  EXPECT_EQ(ActiveDesktopSettings().soundVolume, 30);
  EXPECT_TRUE(ActiveDesktopSettings().colourSafe);
  const std::vector<std::string> backups = dir.Entries("options.json.damaged-");
  ASSERT_EQ(backups.size(), 1u);
  EXPECT_EQ(ReadWhole(dir.path() / backups[0]), damaged) << "kept whole";
  EXPECT_TRUE(log.Contains(backups[0]));
  // The load has already rewritten the file under its usual name, now with musicVolume 100,
  // soundVolume 30 and colourSafe true, so it parses without a problem.
  const ParsedDesktopSettings salvaged = ParseDesktopSettings(ReadWhole(File()), "options.json");
  EXPECT_TRUE(salvaged.problems.empty());
  EXPECT_EQ(salvaged.settings, ActiveDesktopSettings()) << "what could be read goes on in its place";
  EXPECT_EQ(ReadWhole(dir.path() / "prefs.txt"), "untouched");
  EXPECT_EQ(ReadWhole(dir.path() / "records.json"), "also untouched");

  // Clamped values are no damage: the file stays, with no backup.
  WriteWhole(File(), R"({"version": 1, "musicVolume": 400})");
  Start();
  // 100 is also the default, so this value alone cannot tell clamping from falling back; the
  // warning checked next does.
  EXPECT_EQ(ActiveDesktopSettings().musicVolume, 100);
  EXPECT_TRUE(log.Contains("/musicVolume: 400 is outside 0 to 100; using 100"));
  // Still the one backup from the first half; a second would make the count 2.
  EXPECT_EQ(dir.Entries("options.json.damaged-").size(), 1u);
}

// A save must write over only what its own instance changed and keep the rest from the file. Here
// the file goes from sound 70, to music 20 with Jump on J, to ghost off and sound 60. The first
// instance still holds music 100 in memory, so writing its settings out whole would undo the
// other's 20.
TEST_F(DesktopSettingsStore, TwoInstancesOnOneDirectoryKeepEachOthersChanges) {
  Start();
  ActiveDesktopSettings().soundVolume = 70;
  ASSERT_TRUE(SaveDesktopSettings());
  {
    // A second instance started while the first runs, and ended first.
    rw::EngineOptions o;
    o.headless = true;
    o.dataDir = dir.path();
    // While it lives this engine is the current one, and the settings calls below act on it; when
    // the block ends they act on the first again.
    const auto other = std::make_unique<rw::Engine>(o);
    LoadDesktopSettings();
    EXPECT_EQ(ActiveDesktopSettings().soundVolume, 70);
    ActiveDesktopSettings().musicVolume = 20;
    // A change nested inside the controls, so keeping the other's changes is tested beyond the
    // plain entries.
    ASSERT_EQ(BindControlKey(ActiveDesktopSettings().controls, ControlAction::Jump, 0, rw::Key::J), "");
    ASSERT_TRUE(SaveDesktopSettings());
  }
  EXPECT_EQ(ActiveDesktopSettings().musicVolume, 100) << "the first run goes on with its own";
  ActiveDesktopSettings().ghost = false;
  ActiveDesktopSettings().soundVolume = 60;
  ASSERT_TRUE(SaveDesktopSettings());

  Start();
  DesktopSettings expected;
  expected.musicVolume = 20;  // the other's, which this one never changed
  expected.ghost = false;
  expected.soundVolume = 60;  // changed by both: the last save's
  expected.controls[ControlAction::Jump].keys = {rw::Key::J};
  EXPECT_EQ(ActiveDesktopSettings(), expected) << ReadWhole(File());
  EXPECT_FALSE(log.Contains("settings:"));
}

// ---- the game binary ----

// F11 goes to the window itself; the settings follow what the window then does, in memory and in the file, and a
// held key's repeats change nothing.
TEST_F(DesktopSettingsStore, TheFullscreenKeyIsKeptAsTheWindowTakesIt) {
  Start();
  rw::WindowSettings settings;
  settings.width = 320;
  settings.height = 200;
  settings.vsync = false;
  std::string error;
  auto owned = rw::Window::Open(settings, error);
  // Skips instead of failing, since a machine without a display cannot run the test.
  if (!owned) GTEST_SKIP() << "no window can be opened here: " << error;
  // The reference is taken before the move, which leaves the pointer null. It stays good for as
  // long as the engine keeps the window.
  rw::Window& window = *owned;
  engine->AddSubsystem(std::move(owned));
  FollowWindowFullscreen(window);
  // Queues a made-up key press and runs one frame so that it is handled. SDL copies the event into
  // its queue, so the local may go out of scope.
  const auto press = [&](bool repeat) {
    SDL_Event e{};
    e.type = SDL_KEYDOWN;
    e.key.keysym.sym = SDLK_F11;
    e.key.repeat = repeat ? 1 : 0;
    SDL_PushEvent(&e);
    engine->RunFrame();
  };
  press(false);
  if (!window.fullscreen()) GTEST_SKIP() << "this video driver keeps its windows out of fullscreen";
  EXPECT_TRUE(ActiveDesktopSettings().fullscreen);
  // No save is called in this test: following the window writes the file as well.
  EXPECT_TRUE(ParseDesktopSettings(rw::testing::ReadWhole(File()), "options.json").settings.fullscreen);
  // The states run on, still on, then off. If the repeat counted, fullscreen would already end
  // here.
  press(true);
  EXPECT_TRUE(window.fullscreen()) << "a repeat is no new press";
  press(false);
  EXPECT_FALSE(window.fullscreen());
  EXPECT_FALSE(ActiveDesktopSettings().fullscreen);
  EXPECT_FALSE(ParseDesktopSettings(rw::testing::ReadWhole(File()), "options.json").settings.fullscreen);
}

class DesktopSettingsRun : public ScriptedRunTest {};

TEST_F(DesktopSettingsRun, TheSecondPageChangesHoldAcrossASceneLoadAndASecondLaunch) {
  // The menu at 1280x720 (the canvas at two thirds): the music slider's track runs from x 672 to 834.7 on the
  // row at y 213.3, so a tap at 737 sets 40 %.
  Run(Script("change.txt",
             "wait 2.2\npress OnAccept\npress SetActive true\npress SetActive true\n"
             "pointer 0 down 737 213\npointer 0 up 737 213\nframes 2\n"
             "press ToggleColourSafe\npress ToggleGhost\nframes 2\nload Ball Balancing\nwait 0.5\n"));
  // The tap lies (737 - 672) / 162.7 = 0.3995 along the track, which comes to 40 as a whole
  // percentage.
  EXPECT_EQ(state["desktopSettings"]["musicVolume"], 40) << state["desktopSettings"].dump();
  EXPECT_EQ(state["desktopSettings"]["colourSafe"], true);
  EXPECT_EQ(state["desktopSettings"]["ghost"], false);
  EXPECT_FLOAT_EQ(state["audio"]["musicVolume"].get<float>(), 0.4f) << "held by the gameplay scene";

  // This script only waits, so the values below can only have been kept from the first run.
  Run(Script("again.txt", "wait 0.5\n"));
  EXPECT_EQ(state["desktopSettings"]["musicVolume"], 40);
  EXPECT_EQ(state["desktopSettings"]["colourSafe"], true);
  EXPECT_EQ(state["desktopSettings"]["ghost"], false);
  EXPECT_FLOAT_EQ(state["audio"]["musicVolume"].get<float>(), 0.4f) << "applied as the game starts";
}

}  // namespace

// Content written to break the loader: empty prefabs, prefabs that multiply, paths out of the content directory,
// numbers and nesting no parser should carry, giant names (in settings, scripts and options too). Each is refused with its file and place, quickly and in
// one short line, and a signal stops a load in progress.
#include <gtest/gtest.h>

#include <algorithm>
#include <csignal>
#include <filesystem>
#include <fstream>
#include <string>

#include "platform/core/JsonText.h"
#include "platform/core/Scene.h"
#include "platform/core/SceneLoader.h"
#include "platform/core/ScriptRunner.h"
#include "platform/services/Settings.h"
#include "platform/ui/Button.h"
#include "app/CommandLine.h"
#include "tests/EngineFixture.h"
#include "tests/GameBinary.h"
#include "tests/ServicesTestUtil.h"

namespace {

namespace fs = std::filesystem;

// The fixture gives each test an empty content directory of its own. Tests write small JSON files
// into it, build a scene from them with the real loader, and judge the message of the exception
// that comes back. The last test goes further and hands such content to the game binary.
class ContentHostile : public EngineTest {
 protected:
  // Missing parent directories are created, so a name such as "prefabs/p0.json" works at once.
  // Writing a name again replaces the old text. The stream is a temporary that closes at the end
  // of its statement, so the loader finds the whole text on disk.
  void Write(const std::string& name, const std::string& text) {
    const fs::path path = dir / name;
    fs::create_directories(path.parent_path());
    std::ofstream(path) << text;
  }

  // The loader's message for the scene file, or empty when it built.
  std::string Refusal(const std::string& file = "scene.json") {
    try {
      // The scene is local to the try block, so whatever was built before a refusal is destroyed
      // before the message is returned.
      rw::Scene scene("Test", 0);
      rw::SceneLoader(dir.path()).Build(scene, file);
      return {};
    } catch (const rw::ContentError& e) {
      // Only ContentError counts as a refusal. Any other exception leaves this method and fails
      // the test.
      return e.what();
    }
  }

  // Fourteen prefabs, each holding four copies of the next: 4^13 objects if nothing stops them.
  void WritePrefabBomb() {
    for (int i = 0; i < 14; ++i) {
      const std::string next = "prefabs/p" + std::to_string(i + 1) + ".json";
      std::string children;
      // The last prefab, p13, gets no children, since p14 is not written and naming it would be a
      // different error. The bottom level alone would hold 67,108,864 objects.
      for (int k = 0; i < 13 && k < 4; ++k) children += std::string(k > 0 ? ", " : "") + "{\"prefab\": \"" + next + "\"}";
      Write("prefabs/p" + std::to_string(i) + ".json",
            "{\"object\": {\"name\": \"P" + std::to_string(i) + "\", \"children\": [" + children + "]}}");
    }
    Write("scene.json", R"({"objects": [{"prefab": "prefabs/p0.json"}]})");
  }

  rw::testing::TempDir dir;
};

TEST_F(ContentHostile, EachBrokenFileIsRefusedWithItsPlace) {
  // Both included files are valid by themselves. They become wrong only when a prefab, which must
  // be exactly one object, takes its object from them and gets none or two.
  Write("prefabs/empty.json", R"({"objects": []})");
  Write("prefabs/two.json", R"({"objects": [{"name": "A"}, {"name": "B"}]})");
  Write("prefabs/of_empty.json", R"({"object": {"include": "prefabs/empty.json"}})");
  Write("prefabs/of_two.json", R"({"object": {"include": "prefabs/two.json"}})");
  struct Case {
    const char* name;
    std::string scene;
    // A part the message must contain, not the whole of it, so a case can leave out text that
    // varies, such as the temporary directory's path.
    std::string expected;
  };
  // Three levels are already open when this text begins at column 40 of the scene. Its 254th
  // bracket therefore opens level 257, the first past the limit of 256, at column 39 + 254 = 293,
  // which is the place the case expects.
  const std::string deep = std::string(100000, '[') + std::string(100000, ']');
  // With the three levels around it this makes 203, under the limit of 256. The text therefore
  // parses, and the refusal comes from the check of the position, which quotes 37 brackets and
  // "...", 40 characters in all.
  const std::string nested = std::string(200, '[') + std::string(200, ']');
  const Case cases[] = {
      {"a prefab of an empty include, at the top", R"({"objects": [{"prefab": "prefabs/of_empty.json"}]})",
       "prefabs/of_empty.json: /object: a prefab is one object, but this one brings 0"},
      {"a prefab of an empty include, as a child",
       R"({"objects": [{"name": "Root", "children": [{"prefab": "prefabs/of_empty.json", "name": "X"}]}]})",
       "prefabs/of_empty.json: /object: a prefab is one object, but this one brings 0"},
      {"a prefab of two objects", R"({"objects": [{"prefab": "prefabs/of_two.json"}]})",
       "prefabs/of_two.json: /object: a prefab is one object, but this one brings 2"},
      {"an absolute include", R"({"objects": [{"include": "/etc/passwd"}]})",
       "scene.json: /objects/0: '/etc/passwd' is not a file inside the content directory"},
      {"an absolute prefab", "{\"objects\": [{\"prefab\": \"" + (dir / "prefabs/two.json").string() + "\"}]}",
       "is not a file inside the content directory"},
      {"a step out of the directory", R"({"objects": [{"prefab": "prefabs/../../x.json"}]})",
       "'prefabs/../../x.json' is not a file inside the content directory"},
      {"a number no double holds", "{\"objects\": [{\"name\": \"A\",\n \"position\": [0, 1e309, 0]}]}",
       "scene.json:2:22: number overflow parsing '1e309'"},
      {"a value nested 100,000 deep", "{\"objects\": [{\"name\": \"A\", \"position\": " + deep + "}]}",
       "scene.json:1:293: values nest more than 256 deep"},
      {"a bad value nested 200 deep", "{\"objects\": [{\"name\": \"A\", \"position\": " + nested + "}]}",
       "/objects/0/position: expected [x, y, z], found " + std::string(37, '[') + "..."},
      {"a bad value of 10 MB", "{\"objects\": [{\"name\": \"A\", \"scale\": \"" + std::string(10 << 20, 'v') + "\"}]}",
       "/objects/0/scale: expected [x, y, z], found \"" + std::string(36, 'v') + "..."},
      {"an unknown key of 10 MB", "{\"objects\": [{\"" + std::string(10 << 20, 'k') + "\": 1}]}",
       "unknown key '" + std::string(64, 'k') + "...'"},
      {"a name of 1 MB", "{\"objects\": [{\"name\": \"" + std::string(1 << 20, 'n') + "\"}]}",
       "/objects/0/name: a name of at most 200 bytes, not '" + std::string(64, 'n') + "...'"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Each case replaces the scene file, while the prefabs written above stay for all of them.
    Write("scene.json", c.scene);
    const std::string refusal = Refusal();
    // The message is cut when printed, so a failure that let a 10 MB value through does not flood
    // the test's output.
    EXPECT_NE(refusal.find(c.expected), std::string::npos) << refusal.substr(0, 300);
    // The limit holds for inputs of up to 10 MB, so it fails if a message carries the offending
    // text whole.
    EXPECT_LT(refusal.size(), 400u) << "one short line";
    EXPECT_EQ(refusal.find('\n'), std::string::npos) << "one line";
  }
}

// An override that gives a list of references more entries than the prefab had: the references of the prefab's
// list must not be resolved into the list that replaced it.
TEST_F(ContentHostile, AnOverriddenListOfHandlersResolvesOnlyItsOwnTargets) {
  // The prefab's list has one handler, aimed at /First; the scene replaces it with three handlers
  // aimed elsewhere.
  Write("prefabs/button.json", R"({"object": {"name": "Go", "components": [{"type": "Image"}, {"type": "Button",
      "onClick": [{"target": "/First", "component": "GameObject", "op": "SetActive", "arg": false}]}]}})");
  // /First exists in this scene too. A leftover reference from the prefab would therefore resolve
  // without an error, and would show only as a wrong target.
  Write("scene.json", R"({"objects": [
      {"name": "First"}, {"name": "Second"}, {"name": "Third"},
      {"name": "Canvas", "components": [{"type": "Canvas"}], "children": [
        {"prefab": "prefabs/button.json", "set": {"Button": {"onClick": [
          {"target": "/Second", "component": "GameObject", "op": "SetActive", "arg": false},
          {"target": "/Third", "component": "GameObject", "op": "SetActive", "arg": false},
          {"target": "/Second", "component": "GameObject", "op": "SetActive", "arg": true}]}}}]}]})");
  rw::Scene scene("Test", 0);
  rw::SceneLoader(dir.path()).Build(scene, "scene.json");
  const rw::Button* button = scene.FindByPath("/Canvas/Go")->GetComponent<rw::Button>();
  ASSERT_EQ(button->onClick.size(), 3u);
  // The first entry is the telling one: it shares its index with the prefab's only handler, so a
  // stale reference would turn it to /First.
  EXPECT_EQ(button->onClick[0].target.get(), scene.FindByPath("/Second"));
  EXPECT_EQ(button->onClick[1].target.get(), scene.FindByPath("/Third"));
  EXPECT_EQ(button->onClick[2].target.get(), scene.FindByPath("/Second"));
}

// Names of any size in settings, scripts and options read as names: the message stays one short line.
TEST(HostileNames, GiantNamesAreCutInEveryMessage) {
  // 10,485,760 characters, far more than any of the messages may carry.
  const std::string giant(10 << 20, 'q');
  // This helper and the two after it return the message of the exception their reader throws, or
  // an empty string when the text is accepted, which then fails the search for the expected part.
  const auto settings = [](const std::string& text) {
    try {
      rw::Settings::Parse(text, "settings.json");
    } catch (const rw::SettingsError& e) {
      return std::string(e.what());
    }
    return std::string();
  };
  const auto script = [](const std::string& text) {
    try {
      rw::ScriptRunner::FromText(text, "play.txt");
    } catch (const rw::ContentError& e) {
      return std::string(e.what());
    }
    return std::string();
  };
  // Command-line mistakes arrive as std::invalid_argument, unlike those of settings and scripts,
  // which have error types of their own.
  const auto options = [](const std::vector<std::string>& args) {
    try {
      ParseCommandLine(args);
    } catch (const std::invalid_argument& e) {
      return std::string(e.what());
    }
    return std::string();
  };
  // Names are cut after 64 characters. For an option the two dashes count towards them, which is
  // why that case expects "--" and 62 letters.
  const std::string cut = std::string(64, 'q') + "...";
  struct Case {
    const char* name;
    // Filled while the table is built, so all the readers have run before the loop below checks
    // the first message.
    std::string message;
    std::string expected;
  };
  const Case cases[] = {
      {"a settings key", settings("{\"" + giant + "\": 1}"), "settings.json: /" + cut + ": unknown setting"},
      {"a settings value", settings("{\"ads\": {\"outcome\": \"" + giant + "\"}}"),
       "found \"" + std::string(36, 'q') + "..."},
      {"a script command", script(giant + " 1\n"), "play.txt:1: unknown command '" + cut + "'"},
      {"a script key", script("key " + giant + " down\n"), "play.txt:1: unknown key '" + cut + "'"},
      {"an option", options({"--" + giant}), "unknown option '--" + std::string(62, 'q') + "...' (see --help)"},
      {"an option's value", options({"--frames", giant}), "not '" + cut + "'"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_NE(c.message.find(c.expected), std::string::npos) << c.message.substr(0, 300);
    EXPECT_LT(c.message.size(), 300u);
  }
  // A file of a hundred thousand mistakes is told by its first twenty.
  std::string many = "{";
  // The keys run from k0 to k99999, each a setting that does not exist, so the file holds exactly
  // 100,000 problems.
  for (int i = 0; i < 100000; ++i) many += (i > 0 ? ", \"k" : "\"k") + std::to_string(i) + "\": 0";
  const std::string listed = settings(many + "}");
  // Twenty problems and the closing line make 21 lines, parted by 20 line breaks. The closing line
  // counts the rest: 100,000 - 20 = 99,980.
  EXPECT_EQ(std::count(listed.begin(), listed.end(), '\n'), 20) << listed.substr(0, 300);
  EXPECT_NE(listed.find("settings.json: and 99980 more problems"), std::string::npos);
}

TEST_F(ContentHostile, PrefabsThatMultiplyAreRefusedNamingTheirChain) {
  WritePrefabBomb();
  const std::string refusal = Refusal();
  // The chain names the files from the outermost inwards, so the reader can see which prefab
  // brings in which.
  EXPECT_NE(refusal.find("more than 50000 objects in one scene (through prefabs/p0.json > prefabs/p1.json > "),
            std::string::npos)
      << refusal;
}

TEST_F(ContentHostile, ASignalStopsALoadInProgressAndTheNextFrameQuits) {
  // The same content serves here as a load long enough to interrupt. If the signal went unnoticed,
  // the load would end in a ContentError, which is not caught below, and the test would fail.
  WritePrefabBomb();
  // The handlers must be in place before the raise, because SIGTERM by default ends the process,
  // here the test itself.
  rw::Engine::InstallSignalHandlers();
  // raise returns only after the handler has run, so the flag is already set when the load begins.
  ASSERT_EQ(std::raise(SIGTERM), 0);
  EXPECT_TRUE(rw::Engine::QuitSignalled());
  try {
    rw::Scene scene("Test", 0);
    rw::SceneLoader(dir.path()).Build(scene, "scene.json");
    ADD_FAILURE() << "the load went on";
  } catch (const rw::LoadStopped& e) {
    EXPECT_STREQ(e.what(), "the load stopped: quit requested by a signal");
  }
  // The frame turns the signal into the engine's own quit request and clears the static flag,
  // which would otherwise stop loads in later tests.
  engine.RunFrame();
  EXPECT_TRUE(engine.quitRequested());
  EXPECT_FALSE(rw::Engine::QuitSignalled());
  // The default handling comes back for both signals, so that later tests in this process can
  // again be ended by them.
  std::signal(SIGTERM, SIG_DFL);
  std::signal(SIGINT, SIG_DFL);
}

TEST_F(ContentHostile, TheGameRefusesPrefabsThatMultiplyByTheirFile) {
  const fs::path content = dir / "content";
  // The game gets a full copy of its content, so the replaced menu scene is the only thing in it
  // that can be refused.
  fs::copy(ROLLWAY_CONTENT_DIR, content, fs::copy_options::recursive);
  const fs::path scratch = dir.path();
  for (int i = 0; i < 14; ++i) {
    std::string children;
    // The same multiplying prefabs as in WritePrefabBomb, written again because that helper puts
    // its files beside the content copy and not inside it.
    for (int k = 0; i < 13 && k < 4; ++k) {
      children += std::string(k > 0 ? ", " : "") + "{\"prefab\": \"prefabs/p" + std::to_string(i + 1) + ".json\"}";
    }
    // A stream creates no directories, so this relies on the copied content having a prefabs
    // directory.
    std::ofstream(content / ("prefabs/p" + std::to_string(i) + ".json"))
        << "{\"object\": {\"name\": \"P" + std::to_string(i) + "\", \"children\": [" + children + "]}}";
  }
  std::ofstream(content / "scenes/MainMenu.json") << R"({"objects": [{"prefab": "prefabs/p0.json"}]})";
  // The data directory is in the scratch space too, so the run neither reads nor changes a
  // player's own files.
  const GameRun run = RunGameBinary("--headless --frames 2 --data-dir " + (scratch / "data").string() +
                                    " --content " + content.string());
  EXPECT_EQ(run.status, 1) << run.output;
  // The place is the innermost file because loading follows one branch to its end before the next.
  // Going level by level, the limit would be passed at p8: levels 0 to 7 hold 21,845 objects, and
  // level 8 brings them to 87,381.
  EXPECT_NE(run.output.find("prefabs/p13.json: /object: more than 50000 objects in one scene (through prefabs/p0.json > "),
            std::string::npos)
      << run.output;
}

}  // namespace

// `rollway --tidy FILE` end to end, on copies of the shipped level: the copy is rewritten tidied and still loads
// as a level, and a file that cannot be read, parsed or tidied is refused by its name and place, left byte for
// byte as it was, with no temporary file left beside it.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "actors/LevelContent.h"
#include "app/CommandLine.h"
#include "platform/core/JsonText.h"
#include "platform/core/Scene.h"
#include "platform/core/SceneLoader.h"
#include "tests/EngineFixture.h"
#include "tests/GameBinary.h"
#include "tests/LevelOutsideTheGame.h"
#include "tests/ServicesTestUtil.h"

namespace {

namespace fs = std::filesystem;
using rw::testing::ReadWhole;
using rw::testing::WriteWhole;

// Runs the game binary on level files in a temporary content tree and judges it by exit status,
// printed text and the bytes left in the file. ContentWith comes first in a test, since it makes
// the levels directory that ExpectNoTemporary lists. The first test also builds the tidied copy in
// this process, to show that the result is a working level and not just valid JSON. The option
// test needs no engine and calls the command line parser directly.
const fs::path kLevel = fs::path(ROLLWAY_CONTENT_DIR) / "levels" / "level01.json";

// The single quotes keep a path with spaces one argument; whatever is in more follows them as it
// stands.
GameRun Tidy(const fs::path& file, const std::string& more = "") {
  return RunGameBinary("--tidy '" + file.string() + "'" + more);
}

class TidyCommandTest : public EngineTest {
 protected:
  // A content directory whose prefabs are the game's and whose levels/ holds what the test writes.
  fs::path ContentWith(const std::string& levelText) {
    // Throws if the link already exists, so a test calls this once and overwrites the file for
    // further cases.
    fs::create_directory_symlink(fs::path(ROLLWAY_CONTENT_DIR) / "prefabs", dir / "prefabs");
    fs::create_directory(dir / "levels");
    WriteWhole(dir / "levels" / "level01.json", levelText);
    return dir / "levels" / "level01.json";
  }
  void ExpectNoTemporary() const {
    for (const auto& entry : fs::directory_iterator(dir / "levels")) {
      EXPECT_EQ(entry.path().filename().string().find(".tidy-"), std::string::npos) << entry.path();
    }
  }

  // Deleted with the test; remove_all removes the prefabs link itself and does not follow it into
  // the game's content.
  rw::testing::TempDir dir;
};

TEST_F(TidyCommandTest, ACopyOfTheFirstLevelIsRewrittenTidiedAndStillLoadsAsALevel) {
  const std::string original = ReadWhole(kLevel);
  const fs::path copy = ContentWith(original);
  const GameRun run = Tidy(copy);
  ASSERT_EQ(run.status, 0) << run.output;
  EXPECT_NE(run.output.find("tidied, "), std::string::npos) << run.output;
  EXPECT_NE(run.output.find("'Finish' is tagged \"Level Complete\": left as it is"), std::string::npos);
  EXPECT_EQ(ReadWhole(kLevel), original) << "the shipped file is not touched";
  ExpectNoTemporary();

  const std::string text = ReadWhole(copy);
  EXPECT_TRUE(text.starts_with("// Level 1: First Roll")) << "the file's own description is kept";
  const rw::OrderedJson tidied = rw::ParseOrderedJsonText(text, copy.string());
  const rw::OrderedJson& pieces = tidied["objects"][0]["children"];
  EXPECT_EQ(pieces[4]["name"], "Level_5");
  EXPECT_EQ(pieces[2]["name"], "DeadZone");
  EXPECT_EQ(pieces[0]["name"], "Level_1") << "the countdown is found by its component, whatever its name";

  // Beside the HUD text its countdown shows on, as the gameplay scene has it.
  std::ofstream(dir.path() / "level.json") << R"({"objects": [)" << kCountdownHud
                                           << R"(, {"include": "levels/level01.json"}]})";
  rw::Scene scene("level", 99);
  // The loader takes the temporary directory as its content root, so the include finds the tidied
  // copy and the prefabs come through the link.
  ASSERT_NO_THROW(rw::SceneLoader(dir.path()).Build(scene, "level.json"));
  ASSERT_EQ(scene.roots().size(), 2u);
  // Root 0 is the HUD object and root 1 the included level; the check returns its complaints, so
  // an empty list is a pass.
  EXPECT_EQ(CheckLevelContent(*scene.roots()[1]), std::vector<std::string>{});

  // Tidying has to settle in one pass: a second run on its own output finds nothing more to
  // change.
  const GameRun again = Tidy(copy);
  EXPECT_EQ(again.status, 0);
  EXPECT_NE(again.output.find(": nothing to tidy"), std::string::npos) << again.output;
}

TEST_F(TidyCommandTest, WhatCannotBeReadParsedOrTidiedIsRefusedByItsPlaceAndLeftAsItWas) {
  // Places are given in two ways: text that does not parse by its line, here 2 for the doubled
  // comma, and parsed content by keys and indices, such as /objects/0/children/0/prefab.
  const struct {
    const char* what;
    std::string text;
    std::string message;
  } cases[] = {
      {"broken JSON", "{\"objects\": [\n  {\"name\": \"Level01\",, }\n]}", "level01.json:2:"},
      {"a missing prefab", R"({"objects": [{"name": "L", "children": [{"prefab": "prefabs/pieces/Nope.json"}]}]})",
       "level01.json: /objects/0/children/0/prefab: prefabs/pieces/Nope.json: cannot be read"},
      {"two roots and no marker", R"({"objects": [{"name": "A"}, {"name": "B"}]})",
       "level01.json: /objects: no object carries validateMe"},
  };
  const fs::path file = ContentWith("");
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    WriteWhole(file, c.text);
    const GameRun run = Tidy(file);
    EXPECT_EQ(run.status, 1);
    EXPECT_NE(run.output.find(c.message), std::string::npos) << run.output;
    EXPECT_NE(run.output.find("is left as it was"), std::string::npos) << run.output;
    EXPECT_EQ(ReadWhole(file), c.text);
    ExpectNoTemporary();
  }
  const GameRun missing = Tidy(dir / "levels" / "none.json");
  EXPECT_EQ(missing.status, 1);
  EXPECT_NE(missing.output.find("none.json: cannot be read"), std::string::npos) << missing.output;
}

TEST_F(TidyCommandTest, AFileThatCannotBeReplacedIsLeftAsItWasWithNoTemporary) {
  const std::string original = ReadWhole(kLevel);
  const fs::path copy = ContentWith(original);
  // Smaller than the tidied text: the temporary cannot be written whole.
  const GameRun run = RunGameBinary("--tidy '" + copy.string() + "'", "prlimit --fsize=2048:2048");
  // A write past the file size limit raises SIGXFSZ, which by default ends the process. Status 1
  // with a message shows that the game outlived the signal and handled the failed write as an
  // error.
  EXPECT_EQ(run.status, 1) << "refused, not killed: " << run.output;
  EXPECT_NE(run.output.find("cannot write " + copy.string() + ".tidy-"), std::string::npos) << run.output;
  EXPECT_NE(run.output.find("File too large"), std::string::npos) << run.output;
  // The new text goes to a temporary beside the file first, so a write that fails partway leaves
  // the file itself whole.
  EXPECT_EQ(ReadWhole(copy), original);
  ExpectNoTemporary();
}

// Replaced through a temporary beside it, the file keeps its mode: a private level stays private, a shared one
// stays writable by its group, whatever the umask says.
TEST_F(TidyCommandTest, TheTidiedFileKeepsItsMode) {
  const std::string original = ReadWhole(kLevel);
  const fs::path copy = ContentWith(original);
  for (const fs::perms mode : {fs::perms::owner_read | fs::perms::owner_write,
                               fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read |
                                   fs::perms::group_write | fs::perms::others_read}) {
    SCOPED_TRACE(static_cast<unsigned>(mode));
    WriteWhole(copy, original);
    fs::permissions(copy, mode);
    const GameRun run = Tidy(copy);
    ASSERT_EQ(run.status, 0) << run.output;
    EXPECT_NE(ReadWhole(copy), original) << "tidied";
    EXPECT_EQ(fs::status(copy).permissions(), mode);
    ExpectNoTemporary();
  }
}

TEST(TidyOption, TheOptionTakesAFileAndTheHelpSaysWhatItDoesToComments) {
  EXPECT_EQ(ParseCommandLine({"--tidy", "levels/x.json"}).tidy, "levels/x.json");
  // An option with no file after it is an error, not an empty name.
  EXPECT_THROW(ParseCommandLine({"--tidy"}), std::invalid_argument);
  const std::string help = CommandLineHelp();
  EXPECT_NE(help.find("--tidy FILE"), std::string::npos);
  EXPECT_NE(help.find("comments inside its JSON are dropped"), std::string::npos);
}

}  // namespace

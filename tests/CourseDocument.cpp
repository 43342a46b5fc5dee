// The course editor's document: every shipped level read and written back as the game reads it, a course of edits
// undone to the start and redone to the end state by state, the grid, the names a course may be saved under, and
// the autosave preferred only when it is the newer.
#include <gtest/gtest.h>

#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "ServicesTestUtil.h"
#include "editor/CourseDocument.h"
#include "editor/CourseEdits.h"
#include "editor/CourseFiles.h"
#include "platform/core/FileIo.h"
#include "platform/core/JsonText.h"

namespace {

const std::filesystem::path kContent = ROLLWAY_CONTENT_DIR;

std::string ReadText(const std::filesystem::path& path) {
  // A failed read is recorded, yet the text is still returned, because ASSERT cannot be used in a
  // function with a return value.
  rw::FileText file = rw::ReadInputFile(path);
  EXPECT_TRUE(file) << path << ": " << file.problem;
  return file.text;
}

CourseDocument Level(int number) {
  // Numbers below 10 get a leading zero: 3 gives level03.json, 12 gives level12.json. FromText
  // takes the name for its error messages.
  std::string name = (number < 10 ? "level0" : "level") + std::to_string(number) + ".json";
  return CourseDocument::FromText(ReadText(kContent / "levels" / name), name);
}

// Each line that is a comment, without its indentation.
std::vector<std::string> CommentLines(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) {
    // Only spaces count as indentation. A blank line gives npos and has to be passed over before
    // compare(), which throws for a start beyond the string's end.
    size_t first = line.find_first_not_of(' ');
    if (first != std::string::npos && line.compare(first, 2, "//") == 0) lines.push_back(line.substr(first));
  }
  return lines;
}

// Returns the first match and skips kept entries, which are carried as JSON rather than as pieces.
// The pointer leads into doc.entries, so it is good only until the document is edited or
// destroyed; callers that go on editing take the id.
const PlacedPiece* Named(const CourseDocument& doc, const std::string& name) {
  for (const PlacedPiece& piece : doc.entries) {
    if (!piece.kept && piece.name == name) return &piece;
  }
  return nullptr;
}

TEST(CourseDocument, EveryShippedLevelComesBackAsTheGameReadsItAndASavedCourseReadsBackTheSame) {
  int levels = 0;
  for (const auto& entry : std::filesystem::directory_iterator(kContent / "levels")) {
    std::string file = entry.path().filename().string();
    // "level", two digits and ".json" make 12 characters, as in level01.json; route files and
    // other names are passed over.
    if (file.size() != 12 || !file.starts_with("level") || file.find(".route") != std::string::npos) continue;
    ++levels;
    SCOPED_TRACE(file);
    std::string text = ReadText(entry.path());
    CourseDocument doc = CourseDocument::FromText(text, file);
    std::string saved = doc.ToText();
    // Parsed values are compared, so a difference in layout does not count. Parsing drops the
    // comments, which is why they are checked separately.
    EXPECT_EQ(rw::ParseJsonText(saved, "saved"), rw::ParseJsonText(text, file));
    // The level's description stays at its head, and the notes between the entries stay in order before them.
    EXPECT_EQ(saved.substr(0, saved.find('\n')), text.substr(0, text.find('\n')));
    EXPECT_EQ(CommentLines(saved), CommentLines(text));
    ASSERT_TRUE(doc.settings.countdown);
    EXPECT_EQ(doc.settings.medalTimes.size(), 3u);
    EXPECT_TRUE(doc.settings.theme.contains("skyTopColor"));

    // The second trip is held to more: the text must match byte for byte, so saving an unedited
    // course again does not alter it.
    CourseDocument again = CourseDocument::FromText(saved, "saved");
    EXPECT_EQ(again.settings, doc.settings);
    EXPECT_EQ(again.entries, doc.entries);
    EXPECT_EQ(again.ToText(), saved);
  }
  // Without this, a directory with no matching file would pass with nothing tested.
  EXPECT_GT(levels, 0);

  // The sun is an object with components of its own: carried, not a piece.
  CourseDocument first = Level(1);
  EXPECT_EQ(first.settings.name, "Level01");
  EXPECT_EQ(first.settings.countdown, 87);
  EXPECT_EQ(first.settings.medalTimes, (std::vector<double>{53, 44.5, 43}));
  ASSERT_FALSE(first.entries.empty());
  EXPECT_TRUE(first.entries[0].kept);
  EXPECT_EQ((*first.entries[0].kept)["name"], "Sun");
  const PlacedPiece* spinner = Named(first, "Spinner");
  ASSERT_NE(spinner, nullptr);
  EXPECT_EQ(spinner->position, CourseVec(57.25, 3.0, 121.624));
  EXPECT_EQ(spinner->set["Bar#MeshFilter"]["size"], OrderedJson::array({7.4, 0.35, 0.5}));
}

// Among them, a NUL or a lone carriage return behind a comment: the JSON reader would end the comment there and
// read what follows, where the kept comment runs to the line's end, so the course would be written back as text
// that reads otherwise.
TEST(CourseDocument, LevelFilesThatAreNotLevelsAreRefusedByName) {
  // Valid by itself, so in the last two cases only the comment put before it can cause the
  // refusal.
  const std::string level = R"({"objects": [{"name": "Mine", "components": [], "children": []}]})";
  // The length of 12 counts eleven characters and the NUL; built from the C string alone, the text
  // would end before the NUL.
  const std::string cases[] = {"[1, 2]", "{\"objects\": []}", "{\"objects\": [3]}",
                               std::string("// a course\0", 12) + level + "\n",
                               "// a course\r" + level + "\n"};
  for (const std::string& text : cases) {
    try {
      CourseDocument::FromText(text, "bad.json");
      ADD_FAILURE() << text << " was read";
    } catch (const rw::ContentError& error) {
      EXPECT_TRUE(std::string(error.what()).starts_with("bad.json")) << error.what();
    }
  }
  EXPECT_NO_THROW(CourseDocument::FromText("// a course\r\n" + level + "\r\n", "crlf.json")) << "a Windows line end";
}

// A copy, so that later edits to the live document leave the recorded state alone.
struct State {
  CourseSettings settings;
  std::vector<PlacedPiece> entries;
  bool operator==(const State&) const = default;
};

State Now(const CourseEditor& editor) { return {editor.Document().settings, editor.Document().entries}; }

TEST(CourseEdits, ACourseOfEditsUndoesToTheStartAndRedoesToTheEndStateByState) {
  CourseEditor editor(Level(1), PieceVocabulary(kContent));
  // Ids are kept instead of pointers, since they still name the same pieces after edits that add
  // or remove entries.
  PieceId lane = Named(editor.Document(), "Lane")->id;
  PieceId gem = Named(editor.Document(), "Gem1")->id;
  PieceId sun = editor.Document().entries[0].id;
  // states[0] is the start and states[i] the document after the i-th successful edit. Each edit
  // must add exactly one undo step, or the loops at the end fall out of line.
  std::vector<State> states{Now(editor)};
  // Also insists that the state differs from the one before, so an edit that reports a change but
  // makes none is caught.
  auto expectChanged = [&](const EditResult& result) {
    EXPECT_TRUE(result.changed) << result.problem;
    states.push_back(Now(editor));
    EXPECT_NE(states.back(), states[states.size() - 2]);
  };

  EditResult placed = editor.Place("Platform", {1.2, 0.1, 3.76}, 40);
  expectChanged(placed);
  ASSERT_EQ(placed.made.size(), 1u);
  PieceId pad = placed.made[0];
  const PlacedPiece* made = editor.Document().Find(pad);
  EXPECT_EQ(made->prefab, "prefabs/pieces/Platform.json");
  EXPECT_EQ(made->name, "Platform");
  // Snapped to half units: 1.2 goes to 1.0, 0.1 to 0 and 3.76 to 4.0. The yaw of 40 goes to 45,
  // the nearest multiple of 15.
  EXPECT_EQ(made->position, CourseVec(1.0, 0.0, 4.0));
  EXPECT_EQ(made->rotation, CourseVec(0, 45, 0));

  // The offset is snapped, not the place it leads to: {0.3, 0, 1.1} becomes {0.5, 0, 1}, and the
  // lane keeps its height of -0.25, which is off the grid.
  expectChanged(editor.Move({pad, lane}, {0.3, 0, 1.1}));
  EXPECT_EQ(editor.Document().Find(pad)->position, CourseVec(1.5, 0, 5));
  EXPECT_EQ(editor.Document().Find(lane)->position, CourseVec(0.5, -0.25, 21));

  // 95 snaps to 90, and 45 + 90 gives 135. A piece turned alone turns about its own position,
  // which therefore stays.
  expectChanged(editor.Rotate({pad}, 95));
  EXPECT_EQ(editor.Document().Find(pad)->rotation.y, 135);
  EXPECT_EQ(editor.Document().Find(pad)->position, CourseVec(1.5, 0, 5));

  // Two pieces a quarter turn about their middle (1, 13): what lay ahead of it along +z lies to its +x side after,
  // and each piece turns with the pair.
  expectChanged(editor.Rotate({pad, lane}, 90));
  // The turn takes an offset (x, z) from the middle to (z, -x). The pad's (0.5, -8) becomes (-8,
  // -0.5) and the lane's (-0.5, 8) becomes (8, 0.5). The pad's yaw, 135 + 90 = 225, is kept as
  // -135.
  EXPECT_EQ(editor.Document().Find(pad)->position, CourseVec(1 - 8, 0, 12.5));
  EXPECT_EQ(editor.Document().Find(lane)->position, CourseVec(1 + 8, -0.25, 13.5));
  EXPECT_EQ(editor.Document().Find(pad)->rotation.y, -135);
  EXPECT_EQ(editor.Document().Find(lane)->rotation.y, 90);

  // The 0.2 along z snaps to 0, so the pad's copy goes from x -7 to -5 and keeps z 12.5. The name
  // Platform is taken, so the copy becomes Platform2.
  EditResult copies = editor.Duplicate({gem, pad}, {2, 0, 0.2});
  expectChanged(copies);
  ASSERT_EQ(copies.made.size(), 2u);
  // In the course's order: the gem comes before the pad placed at the end.
  EXPECT_EQ(editor.Document().Find(copies.made[0])->name, "Gem4");
  EXPECT_EQ(editor.Document().Find(copies.made[0])->set, Named(editor.Document(), "Gem1")->set);
  EXPECT_EQ(editor.Document().Find(copies.made[1])->name, "Platform2");
  EXPECT_EQ(editor.Document().Find(copies.made[1])->position, CourseVec(-5, 0, 12.5));

  // Both pieces go in one edit, and a single Undo() has to bring both back, as the edit adds only
  // one state.
  expectChanged(editor.Delete({lane, copies.made[0]}));
  EXPECT_EQ(editor.Document().Find(lane), nullptr);

  expectChanged(editor.SetField({pad, copies.made[1]}, "MeshRenderer", "color", "#ff0000"));
  EXPECT_EQ(editor.Document().Find(pad)->set["MeshRenderer"]["color"], "#ff0000");

  CourseSettings longer = editor.Document().settings;
  longer.countdown = 120;
  expectChanged(editor.SetSettings(longer));

  // What changes nothing leaves no step behind, and what cannot be done says why.
  size_t depth = editor.UndoDepth();
  struct Refused {
    EditResult result;
    // Tells apart the two ways to change nothing: an edit without effect is silent, an impossible
    // one gives a problem.
    bool sayswhy;
  };
  // The calls all run while the list is built, before the loop. Offsets of 0.2 and 0.1 and a turn
  // of 7 snap to 0, and 360 returns to the same yaw. The lane has been deleted, the sun is a kept
  // entry and Spaceship cannot be placed, so those three say why.
  for (const Refused& refused : std::vector<Refused>{
           {editor.Move({pad}, {0.2, -0.2, 0.1}), false},
           {editor.Rotate({pad}, 7), false},
           {editor.Rotate({pad}, 360), false},
           {editor.SetField({pad}, "MeshRenderer", "color", "#ff0000"), false},
           {editor.SetField({pad}, "Rotator", "speed", nullptr), false},
           {editor.SetSettings(longer), false},
           {editor.Move({}, {1, 0, 0}), false},
           {editor.Move({lane}, {1, 0, 0}), true},
           {editor.Move({sun}, {1, 0, 0}), true},
           {editor.Place("Spaceship", {0, 0, 0}, 0), true},
       }) {
    EXPECT_FALSE(refused.result.changed);
    EXPECT_EQ(refused.result.problem.empty(), !refused.sayswhy) << refused.result.problem;
  }
  EXPECT_EQ(editor.UndoDepth(), depth);
  EXPECT_EQ(Now(editor), states.back());

  for (size_t i = states.size() - 1; i > 0; --i) {
    ASSERT_TRUE(editor.Undo());
    EXPECT_EQ(Now(editor), states[i - 1]) << "undoing to state " << i - 1;
  }
  EXPECT_FALSE(editor.Undo());
  // A fresh reading of the level checks the start independently of the recorded states.
  EXPECT_TRUE(editor.Document().SameContent(Level(1)));
  for (size_t i = 1; i < states.size(); ++i) {
    ASSERT_TRUE(editor.Redo());
    EXPECT_EQ(Now(editor), states[i]) << "redoing to state " << i;
  }
  EXPECT_FALSE(editor.Redo());

  // A new action after an undo drops what could have been redone.
  editor.Undo();
  // Shows there is a step to redo; otherwise the last check could pass for lack of one.
  EXPECT_TRUE(editor.CanRedo());
  EXPECT_TRUE(editor.Move({pad}, {0, 1, 0}).changed);
  EXPECT_FALSE(editor.CanRedo());
}

TEST(CourseEdits, UndoKeepsTheLatestStepsUpToItsDepth) {
  CourseEditor editor(Level(1));
  PieceId lane = Named(editor.Document(), "Lane")->id;
  for (size_t i = 0; i < kUndoDepth + 20; ++i) ASSERT_TRUE(editor.Move({lane}, {0, 0, 1}).changed);
  while (editor.Undo()) {
  }
  // The loop made 20 moves more than the history holds. The oldest 20 cannot be undone, so the
  // lane stays 20 units beyond the z of 20 it has in the level.
  EXPECT_EQ(editor.Document().Find(lane)->position, CourseVec(0, -0.25, 20 + 20));
}

TEST(CourseEdits, PositionsLandOnTheHalfUnitGridAndYawsOnFifteenDegreesUnlessPlacedFreely) {
  struct Case {
    double value;
    Snap snap;
    double position;
    double yaw;
  };
  // The halves here go up: 0.25 to 0.5, and 7.5 degrees to 15. 38.928 is 77.856 half units,
  // rounded to 78, which is 39; as a yaw it is 2.595 steps of 15, rounded to 3, which is 45.
  // Snap::Free still removes floating-point noise: 0.1 + 0.2 is not exactly 0.3 as a double, but
  // 0.3 must come out.
  for (const Case& c : std::vector<Case>{
           {0, Snap::Grid, 0, 0},
           {0.24, Snap::Grid, 0, 0},
           {0.25, Snap::Grid, 0.5, 0},
           {-0.26, Snap::Grid, -0.5, 0},
           {7.4, Snap::Grid, 7.5, 0},
           {7.5, Snap::Grid, 7.5, 15},
           {-8, Snap::Grid, -8, -15},
           {38.928, Snap::Grid, 39, 45},
           {163, Snap::Grid, 163, 165},
           {38.928, Snap::Free, 38.928, 38.928},
           {-0.26, Snap::Free, -0.26, -0.26},
           {0.1 + 0.2, Snap::Free, 0.3, 0.3},
       }) {
    SCOPED_TRACE(c.value);
    EXPECT_EQ(SnapToGrid(c.value, c.snap), c.position);
    EXPECT_EQ(SnapYaw(c.value, c.snap), c.yaw);
  }

  // Placed and turned, on the grid and free.
  CourseEditor editor(Level(1));
  // 52 is nearer to 45 than to 60. at(0) throws if nothing was placed, where [0] would read past
  // the end.
  PieceId grid = editor.Place("Rail", {0.3, 0.74, -1.26}, 52).made.at(0);
  PieceId free = editor.Place("Rail", {0.3, 0.74, -1.26}, 52, Snap::Free).made.at(0);
  EXPECT_EQ(editor.Document().Find(grid)->position, CourseVec(0.5, 0.5, -1.5));
  EXPECT_EQ(editor.Document().Find(grid)->rotation.y, 45);
  EXPECT_EQ(editor.Document().Find(free)->position, CourseVec(0.3, 0.74, -1.26));
  EXPECT_EQ(editor.Document().Find(free)->rotation.y, 52);
  EXPECT_EQ(editor.Document().Find(free)->name, "Rail2");
  // On the grid the turn is snapped, not the yaw it lands on: 170 turns 165, 52 + 165 wraps to -143.
  ASSERT_TRUE(editor.Rotate({free}, 170).changed);
  EXPECT_EQ(editor.Document().Find(free)->rotation.y, -143);
  ASSERT_TRUE(editor.Rotate({free}, 3.5, Snap::Free).changed);
  EXPECT_EQ(editor.Document().Find(free)->rotation.y, -139.5);
}

TEST(CourseFiles, OnlySafeFileNamesAreSavedUnder) {
  CourseDocument doc = Level(2);
  rw::testing::TempDir dir;
  // The name with a NUL needs its length given, or it would end at "nul". 65 characters is one too
  // many, and "mine.autosave" is the stem of the file that holds the autosave of "mine".
  for (const std::string& name : {std::string(""), std::string("a/b"), std::string("a\\b"), std::string(".."),
                                  std::string("a..b"), std::string(".hidden"), std::string("tab\there"),
                                  std::string("nul\0x", 5), std::string("del\x7f"), std::string(65, 'x'),
                                  std::string("mine.autosave")}) {
    SCOPED_TRACE(rw::Excerpt(name));
    EXPECT_FALSE(CourseNameProblem(name).empty());
    std::optional<std::string> problem = SaveCourse(dir.path(), name, doc);
    ASSERT_TRUE(problem);
    EXPECT_NE(problem->find("course"), std::string::npos) << *problem;
    EXPECT_TRUE(AutosaveCourse(dir.path(), name, doc));
    EXPECT_FALSE(OpenCourse(dir.path(), name).problem.empty());
  }
  // A refusal comes before anything is written, even the directory. It has to be checked here,
  // ahead of the saves that succeed.
  EXPECT_FALSE(std::filesystem::exists(dir / "levels"));

  // 64 characters is the longest name taken. A single dot inside is accepted, unlike two in a row
  // or one in front.
  for (const std::string& name : {std::string("MyCourse"), std::string("level 26"), std::string(64, 'x'),
                                  std::string("caf\xc3\xa9"), std::string("v1.2")}) {
    SCOPED_TRACE(name);
    EXPECT_EQ(CourseNameProblem(name), "");
    EXPECT_EQ(SaveCourse(dir.path(), name, doc), std::nullopt);
    OpenedCourse opened = OpenCourse(dir.path(), name);
    ASSERT_TRUE(opened.document) << opened.problem;
    EXPECT_FALSE(opened.fromAutosave);
    EXPECT_TRUE(opened.document->SameContent(doc));
  }
}

TEST(CourseFiles, TheAutosaveIsOpenedOnlyWhenItIsNewerThanTheSavedCourse) {
  rw::testing::TempDir dir;
  CourseEditor editor(Level(3));
  ASSERT_EQ(AutosaveCourse(dir.path(), "mine", editor.Document()), std::nullopt);
  OpenedCourse onlyAutosave = OpenCourse(dir.path(), "mine");
  ASSERT_TRUE(onlyAutosave.document) << onlyAutosave.problem;
  EXPECT_TRUE(onlyAutosave.fromAutosave);

  // A copy, so the Gem placed next reaches only the autosave and the content tells which file was
  // opened.
  CourseDocument saved = editor.Document();
  ASSERT_EQ(SaveCourse(dir.path(), "mine", saved), std::nullopt);
  ASSERT_TRUE(editor.Place("Gem", {1, 2, 3}, 0).changed);
  ASSERT_EQ(AutosaveCourse(dir.path(), "mine", editor.Document()), std::nullopt);

  auto savedTime = std::filesystem::last_write_time(CoursePath(dir.path(), "mine"));
  struct Case {
    std::filesystem::file_time_type::duration autosaveAfterSave;
    bool fromAutosave;
  };
  // File times are set by hand, so the test need not wait; at equal times the saved course wins.
  for (const Case& c : std::vector<Case>{{std::chrono::seconds(30), true},
                                         {std::chrono::seconds(-30), false},
                                         {std::chrono::seconds(0), false}}) {
    SCOPED_TRACE(std::chrono::duration_cast<std::chrono::seconds>(c.autosaveAfterSave).count());
    std::filesystem::last_write_time(CourseAutosavePath(dir.path(), "mine"), savedTime + c.autosaveAfterSave);
    OpenedCourse opened = OpenCourse(dir.path(), "mine");
    ASSERT_TRUE(opened.document) << opened.problem;
    EXPECT_EQ(opened.fromAutosave, c.fromAutosave);
    EXPECT_TRUE(opened.document->SameContent(c.fromAutosave ? editor.Document() : saved));
    // An autosave passed over for its age is not reported as a problem.
    EXPECT_EQ(opened.autosaveProblem, "");
  }

  // A newer autosave that is not a level (cut short by the crash it was for) gives way to the saved course, and
  // says why.
  std::string cutShort = "{\"objects\": [{\"name\": \"Lev";
  ASSERT_EQ(rw::WriteWholeFile(CourseAutosavePath(dir.path(), "mine"), cutShort), std::nullopt);
  // Set after the write, which itself changes the file's time.
  std::filesystem::last_write_time(CourseAutosavePath(dir.path(), "mine"), savedTime + std::chrono::seconds(30));
  OpenedCourse damaged = OpenCourse(dir.path(), "mine");
  ASSERT_TRUE(damaged.document) << damaged.problem;
  EXPECT_FALSE(damaged.fromAutosave);
  EXPECT_TRUE(damaged.document->SameContent(saved));
  EXPECT_NE(damaged.autosaveProblem.find("mine.autosave.json"), std::string::npos) << damaged.autosaveProblem;

  // Neither a saved course nor an autosave has this name, so a problem is returned.
  EXPECT_FALSE(OpenCourse(dir.path(), "nobody").problem.empty());
}

}  // namespace

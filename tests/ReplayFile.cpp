// Replay files: what is written reads back the same, a damaged file is named by its line and what is wrong there,
// the game's own header fields are checked, a replay of another version or of an edited level is refused, and a
// track gives the pose in between its samples.
#include <gtest/gtest.h>

#include <random>
#include <sstream>

#include "platform/core/ReplayFile.h"
#include "services/Replays.h"
#include "tests/ServicesTestUtil.h"

namespace {

// Builds replays in memory, turns them into text with SerialiseReplay and reads that text back
// with ParseGameReplay, so nothing here starts the game. GameReplayWith supplies a header that
// parses, and the tests change one part at a time and expect either an equal replay or a one-line
// problem that starts with the file name and line number. The test of versions and levels also
// writes a level file into a temporary directory, since ReplayMismatch compares a replay with
// content on disk. The last test calls TrackAt on a hand-made track and needs no file.
std::string GeneratorState() {
  std::ostringstream out;
  // Streaming the engine gives its whole state as decimal numbers separated by spaces. The fixed
  // seed makes the text the same at each call, so replays built alike compare equal.
  out << std::mt19937(7);
  return out.str();
}

// A replay of this game as the recorder makes one, with `frames` and `track`.
rw::Replay GameReplayWith(std::vector<rw::ReplayFrame> frames, std::vector<rw::TrackSample> track = {}) {
  rw::Replay r;
  r.version = kGameVersion;
  r.seed = 42;
  r.width = 1280;
  r.height = 720;
  r.start = {120, 2.5, 2.25, 0.0125, 1, GeneratorState()};
  // The round-trip test expects these same four values back from the parser, so a change here
  // needs one there.
  r.game = GameFields({4, 2, "0123456789abcdef", {{"SaveLevelValue", 3}, {"Coins", 250}}});
  for (const rw::ReplayFrame& f : frames) r.frames.push_back(f);
  r.track = std::move(track);
  return r;
}

// A header line with one of its fields changed.
std::string Header(std::string line, const std::string& from, const std::string& to) {
  // The search text must match the writer's compact JSON, with no space after the colon. If it is
  // not found, the test is marked failed and the line is returned as it was, because replace at
  // npos would throw.
  const size_t at = line.find(from);
  EXPECT_NE(at, std::string::npos) << line;
  return at == std::string::npos ? line : line.replace(at, from.size(), to);
}

rw::ReplayFrame Frame(double dt) {
  rw::ReplayFrame f;
  f.dt = dt;
  return f;
}

TEST(ReplayFile, WhatIsWrittenReadsBackTheSame) {
  // One frame that fills each kind of input. The fractions -0.25 and 640.5 are exact in binary,
  // and the quotes in the second click path must be escaped to survive JSON.
  rw::ReplayFrame everything = Frame(1.0 / 60);
  everything.axes = {{"Horizontal", -0.25f}, {"Vertical", 1}};
  everything.buttons = {{"Jump", true}};
  everything.keys = {{"Space", true}, {"P", false}};
  everything.pointers = {{0, rw::PointerEvent::Phase::Down, {640.5f, 360}}, {2, rw::PointerEvent::Phase::Up, {1, 2}}};
  everything.clicks = {"/Canvas/Tutorial Card/Got it", "/PanelsCanvas/Pause \"quoted\""};
  everything.gamepad = true;
  const struct {
    const char* name;
    rw::Replay replay;
  } cases[] = {
      {"no frame", GameReplayWith({})},
      {"every kind of change", GameReplayWith({everything, Frame(1.0 / 60)})},
      {"frame times that vary and repeat",
       GameReplayWith({Frame(0.016666668f), Frame(0.1f), Frame(0.1f), Frame(0.024622159f), Frame(0.0001)})},
      {"a track", GameReplayWith({Frame(0.02)}, {{0, {1, 2, 3}, {1, 0, 0, 0}},
                                                 {0.05, {1.5f, 2, -3}, {0.7071068f, 0, 0.7071068f, 0}}})},
  };
  // In the third case the float times, widened to double, must come back bit for bit, and the
  // second 0.1f must be restored although a repeated time is left out of the file.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string text = rw::SerialiseReplay(c.replay);
    const ParsedGameReplay parsed = ParseGameReplay(text, "run.replay");
    ASSERT_TRUE(parsed.replay) << parsed.problem;
    EXPECT_EQ(parsed.replay->replay, c.replay);
    EXPECT_EQ(parsed.replay->game, (ReplayGame{4, 2, "0123456789abcdef", {{"SaveLevelValue", 3}, {"Coins", 250}}}));
    // Writing the parsed replay again must give the same bytes, which also catches a difference in
    // form that comparing the values would not show.
    EXPECT_EQ(rw::SerialiseReplay(parsed.replay->replay), text);
  }
}

// A script may name an axis with any bytes, and a preference's key may hold any: the recording goes on, and the
// file stays one the reader takes, with U+FFFD for the bytes that are not UTF-8.
TEST(ReplayFile, NamesThatAreNotUtf8AreWrittenWithAReplacementAndReadBack) {
  rw::ReplayFrame frame = Frame(0.02);
  // Neither of these two bytes can occur in UTF-8, so each gets its own replacement and the name
  // reads back as two U+FFFD, six bytes. The lone \xc3 below starts a two-byte character that
  // never ends and gives one.
  frame.axes = {{"\xff\xfe", 1}};
  frame.clicks = {"/Canvas/\xc3"};
  rw::Replay replay = GameReplayWith({frame});
  // Set directly in the JSON, so the bad byte reaches the writer inside an object key and not only
  // in a value.
  replay.game["prefs"]["Key\xff"] = 3;
  std::string text;
  ASSERT_NO_THROW(text = rw::SerialiseReplay(replay));
  const ParsedGameReplay parsed = ParseGameReplay(text, "run.replay");
  ASSERT_TRUE(parsed.replay) << parsed.problem;
  EXPECT_EQ(parsed.replay->replay.frames[0].axes, (std::map<std::string, float>{{"\xef\xbf\xbd\xef\xbf\xbd", 1}}));
  EXPECT_EQ(parsed.replay->replay.frames[0].clicks, std::vector<std::string>{"/Canvas/\xef\xbf\xbd"});
  EXPECT_EQ(parsed.replay->game.prefs.count("Key\xef\xbf\xbd"), 1u);
}

TEST(ReplayFile, OnlyChangesAreWritten) {
  std::vector<rw::ReplayFrame> frames(100, Frame(1.0 / 60));
  const std::string text = rw::SerialiseReplay(GameReplayWith(frames));
  // Drops the header line, so the body starts at the first frame.
  const std::string body = text.substr(text.find('\n') + 1);
  EXPECT_EQ(body.substr(0, body.find('\n')), "{\"dt\":0.016666666666666666}");
  EXPECT_EQ(body.substr(body.find('\n') + 1, 3), "{}\n") << "the same frame time is not written again";
}

TEST(ReplayFile, ADamagedFileIsNamedByItsLineAndWhatIsWrongThere) {
  const std::string good = rw::SerialiseReplay(GameReplayWith({Frame(0.02), Frame(0.02)}, {{0, {}, {}}, {1, {}, {}}}));
  std::vector<std::string> lines;
  std::istringstream in(good);
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  // The header, two frames and two track samples. The cases below rely on this layout: index i in
  // `lines` is reported as line i + 1.
  ASSERT_EQ(lines.size(), 5u);
  // Rebuilds the good file with a single line swapped, so the counts in the header still fit
  // unless the header itself is the line replaced.
  const auto with = [&](size_t index, const std::string& line) {
    std::string text;
    for (size_t i = 0; i < lines.size(); ++i) text += (i == index ? line : lines[i]) + "\n";
    return text;
  };
  const struct {
    std::string text;
    std::string problem;
  } cases[] = {
      {"", "run.replay:1: the file is empty"},
      {"\n \n", "run.replay:1: the file is empty"},
      {with(1, "{}"), "run.replay:2: the first frame has no 'dt'"},
      {with(2, "{\"dt\": 0}"), "run.replay:3: 'dt' expects a frame time above 0 and at most 1 s"},
      {with(0, Header(lines[0], "\"frames\":2", "\"frames\":3600001")),
       "run.replay:1: 'frames' announces 3600001 lines: a replay holds at most an hour of play, 3600000 frames"},
      {with(0, Header(lines[0], "\"track\":2", "\"track\":1e300")), "run.replay:1: 'track' announces 1e+300 lines"},
      {rw::SerialiseReplay(GameReplayWith(std::vector<rw::ReplayFrame>(3601, Frame(1)))),
       "run.replay:3602: the frames pass 3600 s of play: a replay holds at most an hour"},
      {"[1, 2]\n", "run.replay:1: not a replay"},
      {"{\"rollway-replay\": 9}\n", "run.replay:1: replay format 9 is not known"},
      {with(0, lines[0].substr(0, 40)), "run.replay:1: column"},
      {good.substr(0, good.find(lines[3])), "run.replay:4: the file ends early"},
      {with(1, "{\"dt\": 0.02, \"x\": 1}"), "run.replay:2: unknown key 'x' in a frame"},
      {with(1, "{\"a\": {\"Vertical\": 2}}"), "run.replay:2: axis 'Vertical' expects -1 to 1"},
      {with(2, "{\"dt\": -1}"), "run.replay:3: 'dt' expects a frame time above 0 and at most 1 s"},
      {with(2, "{\"k\": {\"Nope\": true}}"), "run.replay:3: no key 'Nope'"},
      {with(2, "{\"p\": [[0, \"hover\", 1, 2]]}"), "run.replay:3: a pointer event is [id"},
      {with(2, "{\"c\": [3]}"), "run.replay:3: 'c' is a list of object paths"},
      {with(4, "[0, 0, 0, 0, 1, 0, 0, 0]"), "run.replay:5: track times must rise from 0"},
      {with(4, "[1, 0, 0]"), "run.replay:5: a track sample is [time"},
      {good + "{}\n", "run.replay:6: more lines than the header announces"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.problem);
    const ParsedGameReplay parsed = ParseGameReplay(c.text, "run.replay");
    EXPECT_FALSE(parsed.replay);
    // Only the start is compared, so a case may leave out the tail of a message, such as the JSON
    // parser's own wording after "column".
    EXPECT_EQ(parsed.problem.substr(0, c.problem.size()), c.problem) << parsed.problem;
    EXPECT_EQ(parsed.problem.find('\n'), std::string::npos);
  }
}

TEST(ReplayFile, TheGamesOwnFieldsAreChecked) {
  const struct {
    rw::Json game;
    std::string problem;
  } cases[] = {
      {{{"level", 26}, {"ball", 1}, {"levelHash", ""}, {"prefs", rw::Json::object()}}, "'game'/'level' expects"},
      {{{"level", 3}, {"ball", 0}, {"levelHash", ""}, {"prefs", rw::Json::object()}}, "'game'/'ball' expects"},
      {{{"level", 3}, {"ball", 1}, {"prefs", rw::Json::object()}}, "missing 'game'/'levelHash'"},
      {{{"level", 3}, {"ball", 1}, {"levelHash", ""}, {"prefs", {{"Coins", "many"}}}}, "'game'/'prefs'/'Coins'"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.problem);
    rw::Replay r = GameReplayWith({});
    r.game = c.game;
    const ParsedGameReplay parsed = ParseGameReplay(rw::SerialiseReplay(r), "run.replay");
    EXPECT_FALSE(parsed.replay);
    const std::string expected = "run.replay:1: " + c.problem;
    EXPECT_EQ(parsed.problem.substr(0, expected.size()), expected) << parsed.problem;
  }
}

TEST(ReplayFile, AnotherVersionsReplayOrAnEditedLevelsIsRefused) {
  rw::testing::TempDir dir;
  const std::filesystem::path content = dir.path();
  std::filesystem::create_directories(content / "levels");
  rw::testing::WriteWhole(content / "levels" / "level04.json", "{\"object\": {\"name\": \"Level04\"}}\n");
  // The hash is taken from the file just written, so the replay fits this content. The JSON inside
  // the inner replay still carries the made-up hash, and the match below shows that the parsed
  // game fields are the ones compared.
  GameReplay replay{GameReplayWith({}), {4, 2, LevelContentHash(content, 4), {}}};
  // With an empty hash, the checks below could pass without the level's content having been
  // compared.
  ASSERT_FALSE(replay.game.levelHash.empty());
  EXPECT_EQ(ReplayMismatch(replay, "run.replay", content), std::nullopt);

  // Changed on a copy, so `replay` keeps this build's version and the level check further down is
  // reached.
  GameReplay older = replay;
  older.replay.version = "0.9.0";
  EXPECT_EQ(ReplayMismatch(older, "run.replay", content),
            std::string("run.replay: made by version 0.9.0, this is ") + kGameVersion);

  // The same path with one more field: the hash held in `replay` is now that of the earlier text.
  rw::testing::WriteWhole(content / "levels" / "level04.json", "{\"object\": {\"name\": \"Level04\", \"tag\": \"x\"}}\n");
  EXPECT_EQ(ReplayMismatch(replay, "run.replay", content),
            "run.replay: recorded on level 4 as it was; " + (content / "levels" / "level04.json").string() +
                " has changed since");
}

TEST(ReplayFile, ATrackGivesThePoseInBetweenItsSamplesAndNoneAfterItsEnd) {
  // The first second moves 2 along x while turning 90 degrees, and the next moves 4 along z
  // without turning. So time 0.5 gives x = 1 and 45 degrees, and time 1.75 gives z = 0.75 * 4 = 3.
  const std::vector<rw::TrackSample> track = {{0, {0, 0, 0}, {1, 0, 0, 0}},
                                              {1, {2, 0, 0}, glm::angleAxis(glm::radians(90.0f), rw::kUp)},
                                              {2, {2, 0, 4}, glm::angleAxis(glm::radians(90.0f), rw::kUp)}};
  // A time before the first sample gives the first pose, while one past the last gives none. The
  // last sample's own time still counts as inside the track.
  EXPECT_EQ(rw::TrackAt(track, -1)->position, rw::Vec3(0));
  EXPECT_NEAR(rw::TrackAt(track, 0.5)->position.x, 1, 1e-5);
  EXPECT_NEAR(glm::angle(rw::TrackAt(track, 0.5)->rotation), glm::radians(45.0f), 1e-4);
  EXPECT_NEAR(rw::TrackAt(track, 1.75)->position.z, 3, 1e-5);
  EXPECT_EQ(rw::TrackAt(track, 2)->position, rw::Vec3(2, 0, 4));
  EXPECT_FALSE(rw::TrackAt(track, 2.01));
  EXPECT_FALSE(rw::TrackAt({}, 0));
}

}  // namespace

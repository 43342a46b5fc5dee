// The log sink: one call is one entry, outside text cannot fake a line or drive a terminal, and its file is never
// reached through a link.
#include <gtest/gtest.h>

#include "platform/core/Log.h"
#include "platform/services/FileOps.h"
#include "tests/ServicesTestUtil.h"

namespace {

using rw::testing::ReadWhole;
using rw::testing::TempDir;
using rw::testing::WriteWhole;

// Sends messages through the log and compares two results: the lines a LogCapture holds and the
// bytes in the log file. Both get control characters as \x and two hex digits, but only the file
// adds the "[error] " prefix, the indentation of later lines and the final newline. The link tests
// then check the file's opening and the quoting done by rw::Excerpt.
struct SinkCase {
  const char* name;
  std::string message;
  std::string captured;  // what a capture keeps
  std::string written;   // what the file gets
};

// GoogleTest finds this by argument-dependent lookup and prints the case's name instead of the raw
// bytes of the struct.
void PrintTo(const SinkCase& c, std::ostream* os) { *os << c.name; }

// Later lines are indented by 8 spaces, the width of "[error] ". The C1 case is split into two
// literals because a hex escape would otherwise swallow the 3 that follows it.
const SinkCase kSinkCases[] = {
    {"carriage return", "prefs: unknown line 'a\rb'", "prefs: unknown line 'a\\x0db'",
     "[error] prefs: unknown line 'a\\x0db'\n"},
    {"terminal escape", "key \x1b]0;owned\x07 \x1b[2J", "key \\x1b]0;owned\\x07 \\x1b[2J",
     "[error] key \\x1b]0;owned\\x07 \\x1b[2J\n"},
    {"C1 control in UTF-8", "x\xc2\x9b" "31m", "x\\xc2\\x9b31m", "[error] x\\xc2\\x9b31m\n"},
    {"tab and delete", "a\tb\x7f", "a\\x09b\\x7f", "[error] a\\x09b\\x7f\n"},
    {"UTF-8 text stays as it is", "caf\xc3\xa9", "caf\xc3\xa9", "[error] caf\xc3\xa9\n"},
    // Content errors join their problems with '\n': one entry, its later lines indented under the first.
    {"problems of one error", "a.json:3: first\nb.json:9: second", "a.json:3: first\nb.json:9: second",
     "[error] a.json:3: first\n        b.json:9: second\n"},
    {"a line planted after a newline", "bad\nrm -rf ~", "bad\nrm -rf ~", "[error] bad\n        rm -rf ~\n"},
};

class LogSink : public ::testing::TestWithParam<SinkCase> {};

TEST_P(LogSink, EachCallIsOneEntryWithControlCharactersEscaped) {
  const SinkCase& c = GetParam();
  TempDir dir;
  rw::Log::SetFile(dir / "rollway.log");
  rw::LogCapture log;
  rw::Log::Error("{}", c.message);
  // Closed before the file is read back, so that the whole entry is on disk.
  rw::Log::CloseFile();
  EXPECT_EQ(log.Lines(), std::vector<std::string>{c.captured});
  EXPECT_EQ(ReadWhole(dir / "rollway.log"), c.written);
}

INSTANTIATE_TEST_SUITE_P(Cases, LogSink, ::testing::ValuesIn(kSinkCases),
                         [](const auto& info) { return rw::testing::TestName(info.param.name); });

TEST(LogSinkFile, ALinkInTheLogFilesPlaceIsNotFollowed) {
  TempDir dir;
  const std::string startup = "the player's shell start-up file\n";
  WriteWhole(dir / "bashrc", startup);
  std::filesystem::create_directory(dir / "data");
  std::filesystem::create_symlink(dir / "bashrc", dir / "data" / "rollway.log");
  // The capture must exist before SetFile, because the refusal is logged while the file is being
  // opened.
  rw::LogCapture log;
  rw::Log::SetFile(dir / "data" / "rollway.log");
  rw::Log::Error("a line that must not reach the start-up file");
  rw::Log::CloseFile();
  EXPECT_EQ(ReadWhole(dir / "bashrc"), startup);
  EXPECT_TRUE(log.Contains("cannot open log file " + (dir / "data" / "rollway.log").string() +
                           ": it is a symbolic link, which is not followed"));
}

TEST(LogSinkFile, OutsideTextIsQuotedWithItsQuotesAndBackslashesEscaped) {
  EXPECT_EQ(rw::Excerpt("it's \"x\" \\ \n"), "it\\x27s \\x22x\\x22 \\x5c \\x0a");
  // The limit of 3 counts the text kept; the dots come on top of it.
  EXPECT_EQ(rw::Excerpt("abcdef", 3), "abc...");
}

}  // namespace

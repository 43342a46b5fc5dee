// A damaged preferences file is reported with its path and line, kept aside byte for byte, and salvaged.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <functional>

#include "platform/core/Log.h"
#include "platform/services/FilePrefsStore.h"
#include "tests/ServicesTestUtil.h"

namespace {

using rw::FilePrefsStore;
using rw::testing::ReadWhole;
using rw::testing::TempDir;
using rw::testing::WriteWhole;
using Values = std::map<std::string, int>;

// Puts damaged or unreadable entries where the store expects prefs.txt, opens a store on the
// directory and checks the values, the log and what is left on disk. The store reads in its
// constructor, so log captures come first. Damaged text is salvaged, backed up and rewritten. An
// entry that cannot be read gives empty values instead: it is either moved aside, after which
// saving works, or left in place, after which values live in memory but are not saved. Two tables
// feed the parameterised tests.
struct DamageCase {
  const char* name;
  std::string content;
  // Compared with everything the store holds, so a damaged entry that slips through fails the case
  // as well.
  Values salvaged;
  int line;
  const char* problem;
};

// Found by GoogleTest through the argument's type; without it, failures would print the struct's
// raw bytes.
void PrintTo(const DamageCase& c, std::ostream* os) { *os << c.name; }

const std::string kHeader = "rollway-prefs 1\n";

// A last line without a newline counts as cut off even if it parses: 'Coins=30' may once have been
// 300, so it is dropped. The range cases lie one past each end of a 32-bit integer. Of duplicate
// keys the first value wins and the later line is reported. A bad first line does not stop
// salvage, and 'Coins=5' in the header's place is both reported and read. The binary case passes
// its length of 12, since the text holds zero bytes that would otherwise end it, and its literal
// is split so that the E is not taken into the hex escape.
const DamageCase kCases[] = {
    {"garbage bytes", kHeader + "Coins=300\n\x01\xff\xfe\x80junk\nSound=1\n", {{"Coins", 300}, {"Sound", 1}}, 3,
     "unreadable bytes"},
    {"binary noise", std::string("\x7f" "ELF\x02\x01\0\0\n\0\0\x03", 12), {}, 1, "expected the header"},
    {"truncated last line", kHeader + "Coins=300\nSound=1\nMus", {{"Coins", 300}, {"Sound", 1}}, 4,
     "truncated line 'Mus'"},
    {"truncated value", kHeader + "Sound=1\nCoins=30", {{"Sound", 1}}, 3, "truncated line 'Coins=30'"},
    {"value above the 32-bit range", kHeader + "Coins=2147483648\nSound=1\n", {{"Sound", 1}}, 2,
     "out of the 32-bit range"},
    {"value below the 32-bit range", kHeader + "Sound=1\nCoins=-2147483649\n", {{"Sound", 1}}, 3,
     "out of the 32-bit range"},
    {"value far out of range", kHeader + "Coins=99999999999999999999999\n", {}, 2, "out of the 32-bit range"},
    {"value not a number", kHeader + "Coins=3x0\nMusic=1\n", {{"Music", 1}}, 2, "is not a whole number"},
    {"value with a plus sign", kHeader + "Coins=+5\n", {}, 2, "is not a whole number"},
    {"empty value", kHeader + "Coins=\nMusic=1\n", {{"Music", 1}}, 2, "is not a whole number"},
    {"unknown line", kHeader + "hello world\nCoins=5\n", {{"Coins", 5}}, 2, "unknown line 'hello world'"},
    {"line without a key", kHeader + "=5\nCoins=5\n", {{"Coins", 5}}, 2, "unknown line '=5'"},
    {"duplicate key", kHeader + "Coins=5\nSound=1\nCoins=7\n", {{"Coins", 5}, {"Sound", 1}}, 4,
     "duplicate key 'Coins' (first on line 2)"},
    {"missing header", "Coins=5\nSound=1\n", {{"Coins", 5}, {"Sound", 1}}, 1, "expected the header"},
    {"header of another version", "rollway-prefs 2\nCoins=5\n", {{"Coins", 5}}, 1, "found 'rollway-prefs 2'"},
    {"empty file", "", {}, 1, "the file is empty"},
};

// Both parts must be on one log line; the place in one message and the problem in another do not
// count.
bool HasLineWith(const rw::LogCapture& log, const std::string& place, const std::string& problem) {
  for (const std::string& line : log.Lines()) {
    if (line.find(place) != std::string::npos && line.find(problem) != std::string::npos) return true;
  }
  return false;
}

class PrefsDamagedFile : public ::testing::TestWithParam<DamageCase> {};

TEST_P(PrefsDamagedFile, ReportsPathAndLineKeepsABackupAndStartsOnWhatCouldBeRead) {
  const DamageCase& c = GetParam();
  TempDir dir;
  const std::filesystem::path file = dir / "prefs.txt";
  WriteWhole(file, c.content);

  rw::LogCapture log;
  FilePrefsStore store(dir.path());

  EXPECT_EQ(store.All(), c.salvaged);
  const std::string place = file.string() + ":" + std::to_string(c.line) + ": ";
  EXPECT_TRUE(HasLineWith(log, place, c.problem)) << "expected a line naming " << place << " and '" << c.problem << "'";

  // An assertion rather than an expectation, because the lines below dereference the backup.
  ASSERT_TRUE(store.Backup().has_value());
  EXPECT_TRUE(store.Backup()->filename().string().starts_with("prefs.txt.bad-"));
  EXPECT_EQ(ReadWhole(*store.Backup()), c.content) << "the backup must keep every byte of the damaged file";
  EXPECT_TRUE(log.Contains("kept it as " + store.Backup()->string()));

  // The salvaged values were written back, so the next launch is clean and makes no second backup.
  rw::LogCapture second;
  // The first store is still open, so the salvaged values must have reached the disk during its
  // construction, not at its closing.
  FilePrefsStore reopened(dir.path());
  EXPECT_EQ(reopened.All(), c.salvaged);
  EXPECT_FALSE(second.Contains("prefs.txt:"));
  EXPECT_EQ(dir.Entries("prefs.txt.bad-").size(), 1u);
}

INSTANTIATE_TEST_SUITE_P(Cases, PrefsDamagedFile, ::testing::ValuesIn(kCases),
                         [](const auto& info) { return rw::testing::TestName(info.param.name); });

TEST(PrefsDamagedFileLimits, ManyProblemsAreCountedRatherThanAllLogged) {
  TempDir dir;
  std::string content = kHeader;
  for (int i = 0; i < 50; ++i) content += "junk line " + std::to_string(i) + "\n";
  content += "Coins=9\n";
  WriteWhole(dir / "prefs.txt", content);
  rw::LogCapture log;
  FilePrefsStore store(dir.path());
  EXPECT_EQ(store.GetInt("Coins", 0), 9);
  EXPECT_TRUE(log.Contains("prefs.txt:11: unknown line 'junk line 9'"));
  EXPECT_FALSE(log.Contains("junk line 10'"));
  EXPECT_TRUE(log.Contains("40 more problems not shown"));
}

TEST(PrefsDamagedFileLimits, AFileThatCannotBeReadIsMovedAsideAndTheGameStartsOnDefaults) {
  TempDir dir;
  // A directory in the file's place cannot be read as a file, not even by root.
  std::filesystem::create_directory(dir / "prefs.txt");
  // The content shows that the directory was moved whole, not deleted and replaced by an empty
  // backup.
  WriteWhole(dir / "prefs.txt" / "inside", "kept");
  rw::LogCapture log;
  FilePrefsStore store(dir.path());
  EXPECT_TRUE(store.All().empty());
  EXPECT_TRUE(log.Contains("cannot read " + (dir / "prefs.txt").string()));
  ASSERT_TRUE(store.Backup().has_value());
  EXPECT_EQ(ReadWhole(*store.Backup() / "inside"), "kept");
  store.SetInt("Coins", 1);
  EXPECT_TRUE(store.IsSaved());
  // Moving the directory aside has freed the name, so an ordinary file can be saved there.
  EXPECT_EQ(ReadWhole(dir / "prefs.txt"), kHeader + "Coins=1\n");
}

struct SpecialCase {
  const char* name;
  // Creates the entry at the given path; it is called twice per case, for the twin and for the
  // real directory.
  std::function<void(const std::filesystem::path& file)> make;
  const char* problem;
  // A FIFO or a device is never moved, copied or replaced; a file too large to read is kept aside whole.
  bool leftInPlace;
};

void PrintTo(const SpecialCase& c, std::ostream* os) { *os << c.name; }

// Opening a FIFO for reading can block until a writer comes, and /dev/zero has no end, so both
// must be recognised before reading. The two large files hold valid entries, so their values are
// missing because of the size alone.
const SpecialCase kSpecialCases[] = {
    {"FIFO", [](const std::filesystem::path& file) { ASSERT_EQ(::mkfifo(file.c_str(), 0600), 0); },
     "it is a FIFO, not a regular file", true},
    {"link to an endless device",
     [](const std::filesystem::path& file) { std::filesystem::create_symlink("/dev/zero", file); },
     "it is a symbolic link to a character device, not a regular file", true},
    {"file far past the size limit",
     [](const std::filesystem::path& file) {
       WriteWhole(file, kHeader + "Coins=5\n");
       std::filesystem::resize_file(file, std::uintmax_t{1} << 32);  // sparse: costs no disk
     },
     "it is larger than 1048576 bytes (4294967296 bytes)", false},
    {"file just past the size limit",
     [](const std::filesystem::path& file) {
       std::string content = kHeader;
       // Stops at the first whole line past the limit, so the file is barely too large and has no
       // cut-off entry.
       for (int i = 0; content.size() <= FilePrefsStore::kMaxFileBytes; ++i) {
         content += "Key" + std::to_string(i) + "=1\n";
       }
       WriteWhole(file, content);
     },
     "it is larger than 1048576 bytes", false},
};

std::filesystem::file_type TypeAt(const std::filesystem::path& path) {
  std::error_code ec;
  // Looks at a link itself instead of its target, and the error code keeps a missing path from
  // throwing.
  return std::filesystem::symlink_status(path, ec).type();
}

class PrefsSpecialFile : public ::testing::TestWithParam<SpecialCase> {};

TEST_P(PrefsSpecialFile, IsRefusedByNameAtOnceAndTheGameStartsOnDefaults) {
  const SpecialCase& c = GetParam();
  {
    // On a twin first, in a child with an alarm: a store that blocks on the file or reads it without end fails here
    // instead of hanging the suite.
    TempDir twin;
    c.make(twin / "prefs.txt");
    // The child tells the parent its result through its exit status alone. If the alarm ends it,
    // WIFEXITED is false and the check below fails. It leaves by _exit, so it neither runs the
    // remaining tests nor removes the twin directory that the parent still owns.
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      ::alarm(20);
      FilePrefsStore store(twin.path());
      ::_exit(0);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "the store blocked or ran away: " << status;
  }
  TempDir dir;
  const auto file = dir / "prefs.txt";
  c.make(file);
  const auto type = TypeAt(file);
  // Size is asked of regular files alone, since file_size reports an error for a FIFO or a device.
  const std::uintmax_t size = type == std::filesystem::file_type::regular ? std::filesystem::file_size(file) : 0;

  rw::LogCapture log;
  FilePrefsStore store(dir.path());
  EXPECT_TRUE(store.All().empty());
  EXPECT_TRUE(log.Contains("prefs: cannot read " + file.string() + ": " + c.problem)) << log.Lines().front();
  store.SetInt("Coins", 1);
  EXPECT_EQ(store.GetInt("Coins", 0), 1);
  // Setting a value works in memory either way; the difference is whether it may reach the disk.
  // For a FIFO or link the type must be unchanged and no backup made, while an oversized file
  // keeps its full size under the backup name and a small new file takes its place.
  if (c.leftInPlace) {
    EXPECT_EQ(TypeAt(file), type) << "left where it is";
    EXPECT_FALSE(store.IsSaved()) << "nothing is saved over it";
    EXPECT_TRUE(dir.Entries("prefs.txt.bad-").empty());
  } else {
    ASSERT_TRUE(store.Backup().has_value());
    EXPECT_EQ(std::filesystem::file_size(*store.Backup()), size) << "kept aside whole";
    EXPECT_TRUE(store.IsSaved());
    EXPECT_EQ(ReadWhole(file), kHeader + "Coins=1\n");
  }
}

INSTANTIATE_TEST_SUITE_P(Cases, PrefsSpecialFile, ::testing::ValuesIn(kSpecialCases),
                         [](const auto& info) { return rw::testing::TestName(info.param.name); });

}  // namespace

// Files that are not what they claim: a FIFO, a directory, a device or a giant where content, settings or a script
// should be, a symbolic link or a device where a dump should go, a device, FIFO or socket where a saved file is
// replaced, and a working directory that is gone. Each is
// refused at once, by name, with a non-zero status where the run cannot do what it was asked.
#include <gtest/gtest.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/un.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "platform/core/FileIo.h"
#include "platform/core/SceneLoader.h"
#include "platform/services/FileOps.h"
#include "platform/services/Settings.h"
#include "tests/GameBinary.h"
#include "tests/ServicesTestUtil.h"

namespace {

namespace fs = std::filesystem;
using rw::testing::TempDir;

// Every kind of wrong file, made in a scratch directory.
enum class Kind { Missing, Fifo, Directory, DeviceLink, Oversized };

// One row per kind. The same problem text is compared against all three readers below, so a change
// to the wording of a refusal has to be made here too.
struct WrongFile {
  Kind kind;
  const char* name;
  const char* problem;
};

// The missing file's text ends in the system's own message for ENOENT. The device row names a
// link, yet expects the problem of what it points to: reading follows links, while the write test
// further down expects a link itself to be refused.
const WrongFile kWrongFiles[] = {
    {Kind::Missing, "missing", "cannot be read: No such file or directory"},
    {Kind::Fifo, "fifo", "is not a regular file"},
    {Kind::Directory, "directory", "is a directory, not a file"},
    {Kind::DeviceLink, "link to /dev/zero", "is not a regular file"},
    {Kind::Oversized, "oversized", "is larger than 16 MiB"},
};

// The path must still be free, since mkfifo and create_symlink both fail on an existing name. A
// failed ASSERT_EQ here returns from Make only, not from the test that called it.
void Make(Kind kind, const fs::path& path) {
  switch (kind) {
    case Kind::Missing: break;
    case Kind::Fifo: ASSERT_EQ(::mkfifo(path.c_str(), 0600), 0); break;
    case Kind::Directory: fs::create_directories(path); break;
    case Kind::DeviceLink: fs::create_symlink("/dev/zero", path); break;
    case Kind::Oversized: {
      std::ofstream(path) << "{}";
      // Growing the file by resize_file needs no 16 MiB of writes. One byte past the limit is the
      // smallest size that has to be refused.
      fs::resize_file(path, rw::kMaxInputFileBytes + 1);
      break;
    }
  }
}

TEST(HostileFiles, EveryWrongKindOfInputFileIsRefusedAtOnceByName) {
  for (const WrongFile& w : kWrongFiles) {
    SCOPED_TRACE(w.name);
    // A fresh directory for each kind keeps input.json free for Make.
    TempDir dir;
    const fs::path file = dir / "input.json";
    Make(w.kind, file);
    // Opening a FIFO that has no writer normally waits for one, and /dev/zero never reaches an
    // end. The five seconds cover this first read only; a reader that blocked for good would hang
    // the test instead of failing the comparison.
    const auto start = std::chrono::steady_clock::now();
    const rw::FileText read = rw::ReadInputFile(file);
    EXPECT_FALSE(read);
    EXPECT_EQ(read.problem, w.problem);
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(5)) << "nothing blocks on it";

    // Each reader names the file with that problem.
    try {
      rw::ReadJsonFile(file);
      // Reached only if nothing was thrown, which would otherwise pass unnoticed.
      ADD_FAILURE() << "content read";
    } catch (const rw::ContentError& e) {
      EXPECT_NE(std::string(e.what()).find(std::string("input.json: ") + w.problem), std::string::npos) << e.what();
    }
    try {
      rw::Settings::Load(file);
      ADD_FAILURE() << "settings read";
    } catch (const rw::SettingsError& e) {
      // Compared whole, unlike the content error above, so nothing may stand before the path or
      // after the problem.
      EXPECT_EQ(std::string(e.what()), file.string() + ": " + w.problem);
    }
  }
}

TEST(HostileFiles, AWriteRefusesALinkOrADeviceInTheFilesPlace) {
  TempDir dir;
  const fs::path victim = dir / "victim.txt";
  std::ofstream(victim) << "precious";
  fs::create_symlink(victim, dir / "dump.json");
  // The result holds the problem when the write was refused and is empty when it succeeded.
  const auto refused = rw::WriteWholeFile(dir / "dump.json", "{}");
  ASSERT_TRUE(refused.has_value());
  EXPECT_EQ(*refused, "it is a symbolic link, which is not followed");
  // The message alone would not show a writer that followed the link and truncated its target
  // before refusing.
  EXPECT_EQ(rw::testing::ReadWhole(victim), "precious");

  // On Linux each write to /dev/full fails for lack of space. The expected text speaks of the kind
  // of file instead, so the refusal has to come from that check and not from a failed write.
  const auto device = rw::WriteWholeFile("/dev/full", "{}");
  ASSERT_TRUE(device.has_value());
  EXPECT_EQ(*device, "it is not a regular file");

  EXPECT_FALSE(rw::WriteWholeFile(dir / "fine.json", "{}").has_value());
  EXPECT_EQ(rw::testing::ReadWhole(dir / "fine.json"), "{}");
}

// A rename puts a regular file where a device was (as root, /dev/null itself): a replace leaves each special file in
// its place, says what it is, and leaves no temporary behind. The device is a copy of /dev/null's node made here.
TEST(HostileFiles, AReplaceLeavesADeviceAFifoOrASocketInTheFilesPlace) {
  TempDir dir;
  struct Case {
    const char* name;
    fs::file_type type;
    const char* problem;
  };
  std::vector<Case> cases = {{"fifo", fs::file_type::fifo, "it is a FIFO, not a regular file"},
                             {"socket", fs::file_type::socket, "it is a socket, not a regular file"},
                             {"folder", fs::file_type::directory, "it is a directory, not a regular file"}};
  ASSERT_EQ(::mkfifo((dir / "fifo").c_str(), 0600), 0);
  const int sock = ::socket(AF_UNIX, SOCK_STREAM, 0);
  ASSERT_GE(sock, 0);
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  const std::string socketPath = (dir / "socket").string();
  ASSERT_LT(socketPath.size(), sizeof address.sun_path);
  socketPath.copy(address.sun_path, socketPath.size());
  ASSERT_EQ(::bind(sock, reinterpret_cast<const sockaddr*>(&address), sizeof address), 0);
  fs::create_directory(dir / "folder");
  if (::mknod((dir / "device").c_str(), S_IFCHR | 0600, ::makedev(1, 3)) == 0) {
    cases.push_back({"device", fs::file_type::character, "it is a device, not a regular file"});
  }
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const auto refused = rw::ReplaceFile(dir / c.name, "{}");
    ASSERT_TRUE(refused.has_value());
    EXPECT_EQ(*refused, c.problem);
    EXPECT_EQ(fs::symlink_status(dir / c.name).type(), c.type) << "left in its place";
    EXPECT_TRUE(dir.Entries(std::string(c.name) + ".tmp.").empty());
  }
  ::close(sock);

  EXPECT_FALSE(rw::ReplaceFile(dir / "fine.json", "{}").has_value());
  EXPECT_EQ(rw::testing::ReadWhole(dir / "fine.json"), "{}");
}

TEST(HostileFiles, ExcerptsOfOutsideTextStayOneShortLine) {
  struct Case {
    std::string text;
    std::string expected;
  };
  // Newline, both quotes, the backslash, the escape character and each byte outside ASCII become
  // \x and two hex digits, so the two-byte letter in the fifth row gives two escapes. The last row
  // is cut to 64 characters plus three dots.
  const Case cases[] = {
      {"Checkpoint", "Checkpoint"},
      {"two\nlines", "two\\x0alines"},
      {"it's \"quoted\" \\ here", "it\\x27s \\x22quoted\\x22 \\x5c here"},
      {"\x1b[31mred", "\\x1b[31mred"},
      {"caf\xc3\xa9", "caf\\xc3\\xa9"},
      {std::string(100'000'000, 'k'), std::string(64, 'k') + "..."},
  };
  for (const Case& c : cases) EXPECT_EQ(rw::Excerpt(c.text), c.expected) << c.text.substr(0, 20);
}

TEST(HostileFiles, ADeletedWorkingDirectoryDoesNotStopTheLoader) {
  TempDir dir;
  // Taken while the working directory still exists; once it is removed, asking for it fails.
  const fs::path here = fs::current_path();
  const fs::path gone = dir / "gone";
  fs::create_directories(gone);
  ASSERT_EQ(::chdir(gone.c_str()), 0);
  fs::remove(gone);
  std::string message;
  try {
    rw::ReadJsonFile(dir / "absent.json");
  } catch (const rw::ContentError& e) {
    // Kept for later, so that the process is back in its old directory before the message is
    // compared. Other tests in this process share that directory.
    message = e.what();
  }
  ASSERT_EQ(::chdir(here.c_str()), 0);
  EXPECT_EQ(message, (dir / "absent.json").string() + ": cannot be read: No such file or directory");
}

// The game itself: a script that is a directory, a dump that cannot be written, settings that are a FIFO.
class HostileRun : public ::testing::Test {
 protected:
  std::string Common() const { return "--headless --fixed-dt 0.016667 --frames 3 --data-dir " + (dir / "data").string(); }
  TempDir dir;
};

TEST_F(HostileRun, AnInputThatCannotBeReadOrAnOutputThatCannotBeWrittenEndsTheRunWithItsName) {
  fs::create_directories(dir / "scripts");
  const GameRun script = RunGameBinary(Common() + " --script " + (dir / "scripts").string());
  EXPECT_NE(script.status, 0) << script.output;
  EXPECT_NE(script.output.find((dir / "scripts").string() + ": is a directory, not a file"), std::string::npos)
      << script.output;

  const GameRun dump = RunGameBinary(Common() + " --dump-state /dev/full");
  EXPECT_EQ(dump.status, 1) << dump.output;
  EXPECT_NE(dump.output.find("cannot write the state dump to /dev/full: it is not a regular file"), std::string::npos)
      << dump.output;

  // The dump stands on the second line of the script, which is the 2 expected after the file name
  // in the message.
  std::ofstream(dir / "dump.txt") << "frames 1\ndump /dev/full\nframes 5\n";
  const GameRun scripted = RunGameBinary(Common() + " --script " + (dir / "dump.txt").string());
  EXPECT_EQ(scripted.status, 2) << scripted.output;
  EXPECT_NE(scripted.output.find("dump.txt:2: the state could not be written to /dev/full"), std::string::npos)
      << scripted.output;

  const fs::path content = dir / "content";
  // Works on a copy, because the shipped settings file is about to be replaced. It has to be
  // removed first, as mkfifo does not overwrite.
  fs::copy(ROLLWAY_CONTENT_DIR, content, fs::copy_options::recursive);
  fs::remove(content / "settings.json");
  ASSERT_EQ(::mkfifo((content / "settings.json").c_str(), 0600), 0);
  const GameRun settings = RunGameBinary(Common() + " --content " + content.string());
  EXPECT_EQ(settings.status, 1) << settings.output;
  EXPECT_NE(settings.output.find("settings.json: is not a regular file"), std::string::npos) << settings.output;
}

}  // namespace

// Every file the game writes in its data directory is opened without following a link planted in its place, so
// no write of the game's reaches another of the player's files.
#include <gtest/gtest.h>
#include <unistd.h>

#include <functional>

#include "platform/core/Log.h"
#include "platform/render/Screenshot.h"
#include "platform/services/FileAnalyticsBackend.h"
#include "platform/services/FilePrefsStore.h"
#include "tests/ServicesTestUtil.h"

namespace {

using rw::testing::ReadWhole;
using rw::testing::TempDir;
using rw::testing::WriteWhole;

// The table's planted links point at a file holding this text. Comparing the whole text after a
// write shows a truncation as well as an added byte.
const std::string kStartup = "the player's shell start-up file\n";

// Two by two pixels of four bytes each take 2 * 2 * 4 = 16 bytes, so the buffer matches the stated
// size.
rw::FrameImage TinyImage() {
  rw::FrameImage image;
  image.width = 2;
  image.height = 2;
  image.rgba.assign(16, 200);
  return image;
}

struct LinkCase {
  const char* name;
  std::string linkName;  // in the data directory
  // Writes through the game's code; false when the game reported that it could not.
  std::function<bool(const std::filesystem::path& dir)> write;
};

void PrintTo(const LinkCase& c, std::ostream* os) { *os << c.name; }

// The temporary's name ends in the process id, which fits because the store runs inside the test's
// own process. `write` gets a data directory in which the link is already planted.
const LinkCase kLinkCases[] = {
    {"prefs temporary", "prefs.txt.tmp." + std::to_string(::getpid()),
     [](const std::filesystem::path& dir) {
       rw::FilePrefsStore store(dir);
       store.SetInt("Coins", 7);
       return store.IsSaved();
     }},
    {"prefs lock", "prefs.txt.lock",
     [](const std::filesystem::path& dir) {
       rw::FilePrefsStore store(dir);
       store.SetInt("Coins", 7);
       return store.IsSaved();
     }},
    {"analytics file", "analytics.ndjson",
     [](const std::filesystem::path& dir) {
       // The capture starts before the backend is made, so the result can be read from the log
       // line that a failed write leaves.
       rw::LogCapture log;
       rw::FileAnalyticsBackend backend(dir, true);
       backend.CustomEvent("GamePlay", {{"LevelStarted", "1"}});
       backend.Flush();
       return !log.Contains("analytics: cannot write");
     }},
    {"screenshot", "shot.png",
     [](const std::filesystem::path& dir) { return rw::WritePng(TinyImage(), dir / "shot.png"); }},
};

class FilesNoFollow : public ::testing::TestWithParam<LinkCase> {};

TEST_P(FilesNoFollow, APlantedLinkIsNeitherFollowedNorWrittenThrough) {
  const LinkCase& c = GetParam();
  TempDir root;
  WriteWhole(root / "bashrc", kStartup);
  const auto dir = root / "data";
  std::filesystem::create_directory(dir);
  std::filesystem::create_symlink(root / "bashrc", dir / c.linkName);
  // The result is not checked here: a write may fail or may replace the link, and either passes as
  // long as the file behind the link keeps its text.
  c.write(dir);
  EXPECT_EQ(ReadWhole(root / "bashrc"), kStartup) << "the file behind the link is untouched";
}

INSTANTIATE_TEST_SUITE_P(Cases, FilesNoFollow, ::testing::ValuesIn(kLinkCases),
                         [](const auto& info) { return rw::testing::TestName(info.param.name); });

TEST(FilesNoFollowPrefs, ALeftoverAtTheTemporarysNameDoesNotStopTheSave) {
  TempDir root;
  // The link's target does not exist, so a store that wrote through the link would create
  // `elsewhere`; the last check looks for exactly that.
  std::filesystem::create_symlink(root / "elsewhere", root / ("prefs.txt.tmp." + std::to_string(::getpid())));
  rw::FilePrefsStore store(root.path());
  store.SetInt("Coins", 7);
  EXPECT_TRUE(store.IsSaved());
  EXPECT_EQ(ReadWhole(root / "prefs.txt"), "rollway-prefs 1\nCoins=7\n");
  EXPECT_FALSE(std::filesystem::exists(std::filesystem::symlink_status(root / "elsewhere")));
}

TEST(FilesNoFollowScreenshot, OneThroughALinkIsRefusedByNameAndAPlainOneIsAPng) {
  TempDir root;
  WriteWhole(root / "bashrc", kStartup);
  std::filesystem::create_symlink(root / "bashrc", root / "link.png");
  rw::LogCapture log;
  EXPECT_FALSE(rw::WritePng(TinyImage(), root / "link.png"));
  EXPECT_TRUE(log.Contains("cannot write the screenshot " + (root / "link.png").string() + ": it is a symbolic link"));
  ASSERT_TRUE(rw::WritePng(TinyImage(), root / "shot.png"));
  // These eight bytes open every PNG file. `P` is no hex digit, so the escape before it ends at
  // 89.
  EXPECT_TRUE(ReadWhole(root / "shot.png").starts_with("\x89PNG\r\n\x1a\n"));
}

}  // namespace

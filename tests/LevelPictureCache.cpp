// The level pictures' cache: what is fresh is read and not drawn; an edited level or piece, or a damaged or foreign
// picture (of any format but PNG, or whose header claims another size), is drawn again (the damage logged with its
// file); a picture that cannot be saved is drawn and told once a run; old pictures of a level go; nothing happens
// without level buttons; and a headless run of the game has no pictures at all.
#include <gtest/gtest.h>

#include <signal.h>

#include <algorithm>
#include <filesystem>
#include <memory>
#include <vector>

#include "frontend/LevelPicture.h"
#include "frontend/LevelPictures.h"
#include "platform/core/Log.h"
#include "platform/render/Screenshot.h"
#include "services/Replays.h"
#include "tests/EngineFixture.h"
#include "tests/GameBinary.h"
#include "tests/ScriptedRun.h"
#include "tests/ServicesTestUtil.h"
#include "services/Catalogue.h"

namespace {

namespace fs = std::filesystem;
using rw::testing::ReadWhole;
using rw::testing::WriteWhole;

constexpr int kLevels = 3;

// A picture that tells its level and its drawing apart: each pixel's red is the level, its green the draw.
rw::FrameImage Stripe(int level, int draw, glm::ivec2 pixels) {
  rw::FrameImage image{pixels.x, pixels.y, {}};
  image.rgba.resize(static_cast<size_t>(pixels.x * pixels.y * 4), 255);
  for (size_t i = 0; i < image.rgba.size(); i += 4) {
    image.rgba[i] = static_cast<uint8_t>(level);
    image.rgba[i + 1] = static_cast<uint8_t>(draw);
  }
  return image;
}

class LevelPictureCache : public EngineTest {
 protected:
  void SetUp() override {
    fs::create_directories(content / "levels");
    for (int level = 1; level <= kLevels; ++level) {
      WriteLevel(level, "{\"objects\": []}  // level " + std::to_string(level));
    }
  }

  void WriteLevel(int level, const std::string& text) {
    WriteWhole(content / "levels" / ("level0" + std::to_string(level) + ".json"), text);
  }
  fs::path FileOf(int level) const {
    const std::string text = ReadWhole(content / "levels" / ("level0" + std::to_string(level) + ".json"));
    const uint64_t hash = LevelPictures::HashOf(text, LevelPictures::PiecesHash(content.path()));
    return LevelPictures::FileFor(data.path(), level, hash);
  }
  std::vector<std::string> Saved() const {
    std::vector<std::string> names;
    if (!fs::exists(data / "pictures")) return names;
    for (const auto& entry : fs::directory_iterator(data / "pictures")) names.push_back(entry.path().filename());
    std::sort(names.begin(), names.end());
    return names;
  }

  // A start of the menu: new pictures over the same directories, with the level buttons there, ticked as the
  // frames would until the cache is read and every missing picture drawn. Returns the levels drawn.
  std::vector<int> StartMenu(bool buttons = true) {
    ++starts_;
    drawnLevels_.clear();
    pictures_ = std::make_unique<LevelPictures>(LevelPictureOptions{content.path(), data.path(), kLevels},
                                                [this](int level, glm::ivec2 pixels) {
                                                  drawnLevels_.push_back(level);
                                                  return Stripe(level, starts_, pixels);
                                                });
    if (buttons && button_ == nullptr) button_ = Make("LevelButton")->AddComponent<LevelPicture>();
    pictures_->Tick(0);  // the first frame with the buttons is drawn before any work
    pictures_->Tick(0);
    if (buttons) pictures_->FinishReading();
    for (int i = 0; i <= kLevels; ++i) pictures_->Tick(0);
    return drawnLevels_;
  }
  // The red and green of level `level`'s picture in this run: its level and the start that drew it.
  std::pair<int, int> Shown(int level) const {
    const auto picture = pictures_->Find(level);
    if (!picture) return {-1, -1};
    return {picture->rgba[0], picture->rgba[1]};
  }

  rw::testing::TempDir content;
  rw::testing::TempDir data;
  std::unique_ptr<LevelPictures> pictures_;
  LevelPicture* button_ = nullptr;
  std::vector<int> drawnLevels_;
  int starts_ = 0;
};

TEST_F(LevelPictureCache, DrawnOnceThenReadFromTheCacheUntilTheLevelFileOrAPieceChanges) {
  EXPECT_EQ(StartMenu(), (std::vector<int>{1, 2, 3}));
  for (int level = 1; level <= kLevels; ++level) {
    EXPECT_TRUE(fs::is_regular_file(FileOf(level))) << FileOf(level);
    EXPECT_EQ(Shown(level), std::make_pair(level, 1));
  }
  EXPECT_EQ(pictures_->Find(0), nullptr);
  EXPECT_EQ(pictures_->Find(kLevels + 1), nullptr);

  // The next start reads all three, as drawn by the first, and draws none.
  EXPECT_TRUE(StartMenu().empty());
  for (int level = 1; level <= kLevels; ++level) EXPECT_EQ(Shown(level), std::make_pair(level, 1));

  // Level 2 edited: only its picture is drawn again, and its old one is gone.
  const fs::path old = FileOf(2);
  WriteLevel(2, "{\"objects\": []}  // level 2, with a new ramp");
  EXPECT_NE(FileOf(2), old);
  EXPECT_EQ(StartMenu(), (std::vector<int>{2}));
  EXPECT_EQ(Shown(2), std::make_pair(2, 3));
  EXPECT_EQ(Shown(1), std::make_pair(1, 1));
  EXPECT_FALSE(fs::exists(old));
  EXPECT_EQ(Saved().size(), static_cast<size_t>(kLevels));

  // A piece that every level may use changed: all of them are drawn again.
  fs::create_directories(content / "prefabs" / "pieces");
  WriteWhole(content / "prefabs" / "pieces" / "Ramp.json", "{\"object\": {\"name\": \"Ramp\"}}");
  EXPECT_EQ(StartMenu(), (std::vector<int>{1, 2, 3}));
  EXPECT_EQ(Saved().size(), static_cast<size_t>(kLevels));
}

TEST_F(LevelPictureCache, ADamagedOrForeignPictureIsLoggedWithItsFileAndDrawnAgain) {
  StartMenu();
  struct Case {
    int level;
    const char* why;
  };
  // Level 1: bytes that are no PNG; level 3: a good PNG of another size.
  WriteWhole(FileOf(1), "\x89PNG\r\n\x1a\n then nothing a decoder can use");
  ASSERT_TRUE(rw::WritePng(Stripe(9, 9, {64, 64}), FileOf(3)));
  rw::LogCapture log;
  EXPECT_EQ(StartMenu(), (std::vector<int>{1, 3}));
  for (const Case& c : {Case{1, "cannot be used ("}, Case{3, "64x64 pixels where 256x144 are wanted"}}) {
    bool named = false;
    for (const std::string& line : log.Lines()) {
      named = named || (line.find(FileOf(c.level).string()) != std::string::npos &&
                        line.find(c.why) != std::string::npos && line.find("drawn again") != std::string::npos);
    }
    EXPECT_TRUE(named) << "level " << c.level;
    EXPECT_EQ(Shown(c.level), std::make_pair(c.level, 2));
  }
  // Drawn again means saved again: the third start draws nothing.
  EXPECT_TRUE(StartMenu().empty());
}

// The bytes of a good level picture, to damage.
std::string GoodPictureBytes(const fs::path& scratch) {
  EXPECT_TRUE(rw::WritePng(Stripe(1, 1, LevelPictures::kPixels), scratch));
  return ReadWhole(scratch);
}

// A big-endian 32-bit number at `at`.
void PutBigEndian(std::string& bytes, size_t at, uint32_t value) {
  for (int i = 0; i < 4; ++i) bytes[at + static_cast<size_t>(i)] = static_cast<char>(value >> (24 - 8 * i));
}

TEST_F(LevelPictureCache, APictureOfAnyOtherFormatOrAHostileHeaderIsRefusedBeforeDecodingAndDrawnAgain) {
  StartMenu();
  const std::string good = GoodPictureBytes(data / "scratch.png");
  std::string huge = good;
  PutBigEndian(huge, 16, 100000);
  PutBigEndian(huge, 20, 100000);
  std::string wrongSize = good;
  PutBigEndian(wrongSize, 16, 4096);
  PutBigEndian(wrongSize, 20, 2047);
  // After the header chunk, a critical chunk the decoder does not know, named by control bytes.
  std::string oddChunk = good;
  oddChunk.insert(33, std::string("\0\0\0\0\n\x1bXY\0\0\0\0", 12));
  // The data chunk, right after the header's, claiming more than a gigabyte.
  std::string claimsMore = good;
  PutBigEndian(claimsMore, 33, 0x5f000000);
  // An empty data chunk first, which the decoder read from a buffer it had not made yet.
  std::string emptyData = good;
  emptyData.insert(33, std::string("\0\0\0\0IDAT\x35\xaf\x06\x1e", 12));
  std::string pgm16 = "P5\n256 144\n65535\n";
  pgm16.append(256 * 144 * 2, '\x7f');
  struct Case {
    const char* name;
    std::string bytes;
    const char* why;
  };
  const Case cases[] = {
      // Decoded as PGM, a 16-bit one of the picture's size used to be over-read and accepted; a large one crashed.
      {"16-bit PGM of the picture's size", pgm16, "not a PNG file"},
      {"16-bit PGM, 4096x2047", "P5\n4096 2047\n65535\n" + std::string(64, '\x01'), "not a PNG file"},
      // A run-length line cut short used to send the decoder round for ever.
      {"Radiance HDR, run cut short",
       std::string("#?RADIANCE\nFORMAT=32-bit_rle_rgbe\n\n-Y 2 +X 64\n\x02\x02\x00\x40\x85\x01", 52), "not a PNG file"},
      {"empty", "", "not a PNG file"},
      {"PNG claiming 100000 a side", huge, "100000x100000 pixels, not 1 to 4096 a side"},
      {"PNG claiming another size", wrongSize, "4096x2047 pixels where 256x144 are wanted"},
      {"PNG cut short", good.substr(0, good.size() / 2), "a damaged PNG file"},
      {"PNG with an empty data chunk", emptyData, "a damaged PNG file (an empty 'IDAT' chunk)"},
      // Reserved in full before a byte of it was read.
      {"PNG whose data claims more than the file holds", claimsMore,
       "a damaged PNG file (its 'IDAT' chunk runs past the end)"},
      // Its name was written raw, splitting the line.
      {"PNG with an unknown chunk", oddChunk, "a damaged PNG file (\\x0a\\x1bXY PNG chunk not known)"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    WriteWhole(FileOf(2), c.bytes);
    rw::LogCapture log;
    EXPECT_EQ(StartMenu(), std::vector<int>{2});
    bool named = false;
    for (const std::string& line : log.Lines()) {
      named = named || (line.find(FileOf(2).string()) != std::string::npos && line.find(c.why) != std::string::npos);
    }
    EXPECT_TRUE(named) << "no line names the file and '" << c.why << "'";
    EXPECT_EQ(Shown(2), std::make_pair(2, starts_));
  }
}

TEST_F(LevelPictureCache, APictureThatCannotBeSavedIsDrawnAndToldOnceARun) {
  // A folder where each picture belongs: none can be saved.
  for (int level = 1; level <= kLevels; ++level) fs::create_directories(FileOf(level));
  rw::LogCapture log;
  EXPECT_EQ(StartMenu(), (std::vector<int>{1, 2, 3}));
  const int told = static_cast<int>(log.Lines().size());
  int cannotWrite = 0;
  for (const std::string& line : log.Lines()) cannotWrite += line.find("cannot write") != std::string::npos;
  EXPECT_EQ(cannotWrite, kLevels) << "once for each picture";
  EXPECT_EQ(Shown(1), std::make_pair(1, 1)) << "shown in this run all the same";

  // Out of the level select and back, twice: nothing drawn or told again, the pictures shown.
  for (int visit = 0; visit < 2; ++visit) {
    engine.scene().Destroy(button_->gameObject());
    engine.RunFrame();
    pictures_->Tick(0);
    button_ = Make("LevelButton")->AddComponent<LevelPicture>();
    drawnLevels_.clear();
    pictures_->Tick(0);
    pictures_->Tick(0);
    pictures_->FinishReading();
    for (int i = 0; i <= kLevels; ++i) pictures_->Tick(0);
    EXPECT_TRUE(drawnLevels_.empty());
    for (int level = 1; level <= kLevels; ++level) EXPECT_EQ(Shown(level), std::make_pair(level, 1));
  }
  int retold = 0;
  for (size_t i = static_cast<size_t>(told); i < log.Lines().size(); ++i) {
    const std::string& line = log.Lines()[i];
    retold += line.find("cannot write") != std::string::npos || line.find("cannot be used") != std::string::npos;
  }
  EXPECT_EQ(retold, 0);
}

TEST_F(LevelPictureCache, AnUnreadableLevelFileIsLoggedAndLeftWithoutAPicture) {
  fs::remove(content / "levels" / "level02.json");
  rw::LogCapture log;
  EXPECT_EQ(StartMenu(), (std::vector<int>{1, 3}));
  EXPECT_EQ(pictures_->Find(2), nullptr);
  EXPECT_TRUE(log.Contains("level 2 has no picture"));
  EXPECT_TRUE(log.Contains("level02.json"));
}

TEST_F(LevelPictureCache, NothingIsReadOrDrawnWhileTheSceneHasNoLevelButtonsAndLeavingThemLetsThePicturesGo) {
  EXPECT_TRUE(StartMenu(/*buttons=*/false).empty());
  EXPECT_TRUE(Saved().empty());
  EXPECT_EQ(pictures_->Find(1), nullptr);

  StartMenu();
  ASSERT_NE(pictures_->Find(1), nullptr);
  engine.scene().Destroy(button_->gameObject());
  engine.RunFrame();
  button_ = nullptr;
  pictures_->Tick(0);
  EXPECT_EQ(pictures_->Find(1), nullptr);
  // Back in the menu: read again, not drawn.
  button_ = Make("LevelButton")->AddComponent<LevelPicture>();
  drawnLevels_.clear();
  pictures_->Tick(0);
  pictures_->Tick(0);
  pictures_->FinishReading();
  EXPECT_TRUE(drawnLevels_.empty());
  EXPECT_EQ(Shown(1), std::make_pair(1, 2));
}

// A folder of the player's linked in as pictures/ is not the game's: nothing is read, written or removed there,
// and the pictures are still drawn for the run.
TEST_F(LevelPictureCache, ALinkedPicturesFolderIsRefusedWithALogLineAndLeftUntouched) {
  rw::testing::TempDir theirs;
  WriteWhole(theirs / "level01-holiday.png", "the player's own");
  fs::create_directory_symlink(theirs.path(), data / "pictures");
  rw::LogCapture log;
  EXPECT_EQ(StartMenu(), (std::vector<int>{1, 2, 3}));
  EXPECT_EQ(Shown(1), std::make_pair(1, 1)) << "drawn for this run";
  EXPECT_TRUE(log.Contains("level pictures: " + (data / "pictures").string() + " is not used: it is a symbolic link"));
  EXPECT_EQ(theirs.Entries(), (std::vector<std::string>{"level01-holiday.png"})) << "nothing written there";
  EXPECT_TRUE(fs::is_symlink(data / "pictures"));
}

// Of the files beside a new picture, only the level's old pictures go, named exactly as the game names them.
TEST_F(LevelPictureCache, OnlyTheGamesOwnOldPicturesOfTheLevelAreRemoved) {
  StartMenu();
  const fs::path folder = data / "pictures";
  const std::string old = "level01-0123456789abcdef.png";
  const std::vector<std::string> kept = {
      "level01-holiday.png",           "level01-0123456789ABCDEF.png", "level01-0123456789abcde.png",
      "level01-0123456789abcdef0.png", "level01-0123456789abcdef.png.bak", "level01-0123456789abcdeg.png",
      "level02-0123456789abcdef.png",
  };
  for (const std::string& name : kept) WriteWhole(folder / name, "the player's");
  WriteWhole(folder / old, "an old picture");
  WriteLevel(1, "{\"objects\": []}  // level 1, edited");
  EXPECT_EQ(StartMenu(), (std::vector<int>{1}));
  EXPECT_FALSE(fs::exists(folder / old));
  for (const std::string& name : kept) EXPECT_TRUE(fs::exists(folder / name)) << name;
}

// The game with a window, opening on the level select over a cache whose every picture is a Radiance HDR with a
// run cut short (which used to keep the reading worker, and then the quit, waiting for ever).
TEST(LevelPicturesInTheGame, AHostileCacheNeitherHoldsUpThePicturesNorTheQuit) {
  rw::testing::TempDir data;
  WriteWhole(data / "prefs.txt", "rollway-prefs 1\nConsentSet=1\nPrivacyPolicy=1\nBallSelected=1\n");
  const fs::path content = ROLLWAY_CONTENT_DIR;
  const uint64_t pieces = LevelPictures::PiecesHash(content);
  const std::string hdr("#?RADIANCE\nFORMAT=32-bit_rle_rgbe\n\n-Y 2 +X 64\n\x02\x02\x00\x40\x85\x01", 52);
  for (int level = 1; level <= Catalogue::kLevelCount; ++level) {
    const fs::path file = content / LevelFileOf(level);
    const fs::path picture = LevelPictures::FileFor(data.path(), level, LevelPictures::HashOf(ReadWhole(file), pieces));
    fs::create_directories(picture.parent_path());
    WriteWhole(picture, hdr);
  }
  GameProcess game("--fixed-dt 0.016667 --max-fps 0 --data-dir " + data.path().string());
  ASSERT_TRUE(game.WaitForLine("level pictures: 0 of 25 read from the cache"));
  game.Signal(SIGTERM);
  const GameRun run = game.Finish();
  EXPECT_EQ(run.status, 0) << "ended by signal " << run.signal << "\n" << run.output;
  EXPECT_NE(run.output.find("quit requested by a signal"), std::string::npos) << run.output;
  EXPECT_NE(run.output.find("cannot be used (not a PNG file); it is drawn again"), std::string::npos) << run.output;
}

class LevelPicturesHeadless : public ScriptedRunTest {};

TEST_F(LevelPicturesHeadless, TheLevelSelectOfAHeadlessRunHasNoPicturesAndDrawsNone) {
  Run(Script("select.txt",
             "wait 2.2\npress OnAccept\nwait 0.5\npress BallSelectionInterface\nwait 2.2\n"
             "press BallSelectionToMainMenu\nwait 3\n"));
  EXPECT_TRUE(Active("/Canvas/LevelSelection/Page1/Level01"));
  EXPECT_FALSE(fs::exists(dir / "data" / "pictures"));
}

}  // namespace

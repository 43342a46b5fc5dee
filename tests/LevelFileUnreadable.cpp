// The shipped gameplay scene with one level file that cannot be read (missing, a directory, a FIFO): the scene
// loads, that level is shown empty with its file and the reason, and every other level is built and played.
#include <sys/stat.h>

#include <filesystem>
#include <functional>

#include "gameplay/GamePlay.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/services/ActiveServices.h"
#include "platform/services/PlayerPrefs.h"
#include "services/PrefKeys.h"
#include "tests/EngineFixture.h"
#include "tests/GameplaySceneLoad.h"
#include "tests/LevelOutsideTheGame.h"
#include "tests/ServicesTestUtil.h"

namespace {

namespace fs = std::filesystem;

// Builds a throwaway content directory of symbolic links for each kind of unreadable file, then
// loads the gameplay scene from it in a headless engine. LinkContentWithoutLevel leaves a gap
// where the level file belongs, and the case's own function fills it, or leaves it, before an
// engine is made. Each case loads the scene twice, on the broken level and on the one after it,
// with a new engine each time but the same services and log.
constexpr int kBrokenLevel = 5;

// The game's content seen from a temporary directory, the level files linked one by one so that one can be
// replaced.
void LinkContentWithoutLevel(const rw::testing::TempDir& dir, int level) {
  const fs::path shipped(ROLLWAY_CONTENT_DIR);
  for (const fs::directory_entry& entry : fs::directory_iterator(shipped)) {
    // Linked whole, the levels folder would be the shipped one itself, and the broken entry would
    // then be made inside the real content.
    if (entry.path().filename() == "levels") continue;
    fs::create_symlink(entry.path(), dir / entry.path().filename().string());
  }
  fs::create_directory(dir / "levels");
  // The listing is compared by bare name: level 5 gives "levels/level05.json", so "level05.json"
  // is left out.
  const fs::path skipped = fs::path(LevelFile(level)).filename();
  for (const fs::directory_entry& entry : fs::directory_iterator(shipped / "levels")) {
    if (entry.path().filename() == skipped) continue;
    fs::create_symlink(entry.path(), dir / "levels" / entry.path().filename().string());
  }
}

TEST(LevelFileUnreadable, TheSceneLoadsThatLevelIsShownEmptyAndTheOthersPlay) {
  struct Case {
    const char* name;
    std::function<void(const fs::path&)> make;
    const char* reason;
  };
  const Case cases[] = {
      {"missing", [](const fs::path&) {}, "cannot be read: No such file or directory"},
      {"a directory", [](const fs::path& p) { fs::create_directory(p); }, "is a directory, not a file"},
      {"a FIFO", [](const fs::path& p) { ASSERT_EQ(::mkfifo(p.c_str(), 0644), 0); }, "is not a regular file"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    rw::testing::TempDir content;
    LinkContentWithoutLevel(content, kBrokenLevel);
    c.make(content / LevelFile(kBrokenLevel));
    const std::string reason = rw::Format("{}: {}", LevelFile(kBrokenLevel), c.reason);

    rw::EngineOptions options;
    options.headless = true;
    options.fixedDt = 1.0 / 60;
    options.seed = 1;
    options.contentDir = content.path();
    rw::ScopedServices services;
    rw::LogCapture log;
    for (const int played : {kBrokenLevel, kBrokenLevel + 1}) {
      SCOPED_TRACE(played);
      rw::Engine engine(options);
      // The stored level counts from zero, so level 5 is saved as 4. It must be stored before the
      // scene loads, which starts on it.
      rw::PlayerPrefs::SetInt(PrefKeys::kSaveLevelValue, played - 1);
      ASSERT_NO_THROW(LoadGameplayScene(engine));
      engine.RunFrames(30);
      ASSERT_TRUE(GamePlay::Instance);
      EXPECT_EQ(engine.scene().name(), "Ball Balancing");
      rw::GameObject& level = *GamePlay::Instance->levels[static_cast<size_t>(played - 1)];
      EXPECT_TRUE(level.activeInHierarchy());
      if (played == kBrokenLevel) {
        // The object's path is spelled out here, so it has to change together with kBrokenLevel.
        EXPECT_TRUE(log.Contains(reason + "; /Levels_Container/Level05 is shown empty"));
        EXPECT_TRUE(log.Contains("/Levels_Container/Level05 is shown without its content"));
        EXPECT_EQ(level.transform().childCount(), 0);
      } else {
        EXPECT_GT(level.transform().childCount(), 0) << "the level after it is built and played";
      }
    }
  }
}

}  // namespace

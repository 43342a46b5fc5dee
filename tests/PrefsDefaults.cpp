// First launch: every key reads its default through the game's facade, and the typed helpers read the encodings.
#include <gtest/gtest.h>

#include <climits>

#include "platform/core/Log.h"
#include "platform/services/ActiveServices.h"
#include "platform/services/FilePrefsStore.h"
#include "platform/services/PlayerPrefs.h"
#include "services/GamePrefs.h"
#include "services/PrefKeys.h"
#include "tests/ServicesTestUtil.h"

namespace {

using rw::PlayerPrefs;

// The store sits on an empty temporary directory, so every key is absent and each read has to fall
// back to a default.
TEST(PrefsDefaults, FirstLaunchReadsEveryDefaultAndWritesNothing) {
  rw::testing::TempDir dir;
  rw::ServiceSet set;
  // A file-backed store is put in the set so that the directory check at the end can catch a read
  // that saves something.
  set.prefs = std::make_unique<rw::FilePrefsStore>(dir.path());
  rw::ScopedServices scope(std::move(set));

  for (const PrefKeys::KeyDefault& entry : PrefKeys::kDefaults) {
    EXPECT_FALSE(PlayerPrefs::HasKey(entry.key)) << entry.key;
    // With no second argument the fallback comes from the kDefaults table; the next call passes
    // its own, which takes precedence over the table.
    EXPECT_EQ(PlayerPrefs::GetInt(entry.key), entry.defaultValue) << entry.key;
    EXPECT_EQ(PlayerPrefs::GetInt(entry.key, 7), 7) << entry.key << ": the caller's default wins when absent";
  }
  EXPECT_TRUE(GamePrefs::IsOn(PrefKeys::kSound));
  EXPECT_TRUE(GamePrefs::IsOn(PrefKeys::kMusic));
  EXPECT_TRUE(GamePrefs::IsOn(PrefKeys::kVibrate));
  EXPECT_EQ(GamePrefs::Coins(), 0);
  EXPECT_FALSE(GamePrefs::HasConsent());
  // An absent level or ball index reads as 0, and the text is the index plus one.
  EXPECT_EQ(GamePrefs::LevelNumberText(), "1");
  EXPECT_EQ(GamePrefs::BallNumberText(), "1");
  EXPECT_TRUE(dir.Entries().empty()) << "reading must not create files";
}

TEST(PrefsDefaults, EveryKeyIsListedOnceWithItsExactSpelling) {
  const std::vector<std::string> expected = {"Sound",         "Music",       "Vibrate",    "Coins",
                                             "SaveLevelValue", "RestartButtonClicked", "SaveBikeValue",
                                             "BallSelected",  "ConsentSet",  "PrivacyPolicy"};
  std::vector<std::string> listed;
  for (const PrefKeys::KeyDefault& entry : PrefKeys::kDefaults) listed.emplace_back(entry.key);
  // Vector equality compares position by position, so reordering kDefaults fails here just as a
  // missing, repeated or misspelt key does.
  EXPECT_EQ(listed, expected);
}

TEST(PrefsDefaults, SettingsReadZeroAsOnOneAsOffAndAnythingElseAsNeither) {
  rw::ScopedServices scope;
  struct Case {
    int stored;
    SettingState expected;
  };
  const Case cases[] = {{0, SettingState::On}, {1, SettingState::Off}, {2, SettingState::Other},
                        {-1, SettingState::Other}, {INT_MAX, SettingState::Other}};
  for (const char* key : {PrefKeys::kSound, PrefKeys::kMusic, PrefKeys::kVibrate}) {
    for (const Case& c : cases) {
      PlayerPrefs::SetInt(key, c.stored);
      EXPECT_EQ(GamePrefs::ReadSetting(key), c.expected) << key << "=" << c.stored;
      // IsOn is true for 0 alone: 2, -1 and INT_MAX are not off, yet they don't count as on
      // either.
      EXPECT_EQ(GamePrefs::IsOn(key), c.expected == SettingState::On) << key << "=" << c.stored;
    }
    // The flag means "on" and is stored inverted, so false writes 1 and true writes 0. The loop
    // left INT_MAX behind, so both writes must really change the value.
    GamePrefs::StoreSetting(key, false);
    EXPECT_EQ(PlayerPrefs::GetInt(key), 1) << key;
    GamePrefs::StoreSetting(key, true);
    EXPECT_EQ(PlayerPrefs::GetInt(key), 0) << key;
  }
}

TEST(PrefsDefaults, CoinsOnlyGrowAndSaturate) {
  rw::ScopedServices scope;
  // The capture has to exist before the refused award below, whose message is checked.
  rw::LogCapture log;
  GamePrefs::AddCoins(100);
  GamePrefs::AddCoins(100);
  EXPECT_EQ(GamePrefs::Coins(), 200) << "each award is read, added and written";
  GamePrefs::AddCoins(-50);
  GamePrefs::AddCoins(0);
  EXPECT_EQ(GamePrefs::Coins(), 200);
  EXPECT_TRUE(log.Contains("refused to add -50"));
  // Only 10 below the limit, so adding 100 would pass INT_MAX by 90; the sum has to stop at
  // INT_MAX.
  PlayerPrefs::SetInt(PrefKeys::kCoins, INT_MAX - 10);
  GamePrefs::AddCoins(100);
  EXPECT_EQ(GamePrefs::Coins(), INT_MAX) << "the balance must not wrap to a negative number";
}

TEST(PrefsDefaults, NumbersForAnalyticsAreTheStoredIndexPlusOne) {
  rw::ScopedServices scope;
  PlayerPrefs::SetInt(PrefKeys::kSaveLevelValue, 24);
  PlayerPrefs::SetInt(PrefKeys::kSaveBikeValue, 3);
  EXPECT_EQ(GamePrefs::LevelNumberText(), "25");
  EXPECT_EQ(GamePrefs::BallNumberText(), "4");
  // INT_MAX plus one doesn't fit in an int, so the addition needs a wider type to give 2147483648.
  PlayerPrefs::SetInt(PrefKeys::kSaveLevelValue, INT_MAX);
  EXPECT_EQ(GamePrefs::LevelNumberText(), "2147483648") << "no overflow on a hand-edited value";
}

TEST(PrefsDefaults, WithoutAnActiveSetTheBuiltInDoublesAnswer) {
  rw::SetActiveServices(nullptr);
  // This key is not among the listed game keys, so the value left in the doubles can't be mistaken
  // for a real setting.
  PlayerPrefs::SetInt("PrefsDefaultsProbe", 5);
  EXPECT_EQ(PlayerPrefs::GetInt("PrefsDefaultsProbe"), 5);
  {
    // The inner block ends this scope before the last read, which must find the 5 again.
    rw::ScopedServices scope;
    EXPECT_FALSE(PlayerPrefs::HasKey("PrefsDefaultsProbe")) << "a scoped set starts empty";
  }
  EXPECT_EQ(PlayerPrefs::GetInt("PrefsDefaultsProbe"), 5) << "the previous set comes back after the scope";
}

}  // namespace

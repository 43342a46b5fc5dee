// The records and the desktop settings when their file cannot be read (a directory in its place, no permission):
// no damage, so the file is named in the log with why, left where it is, and the run's changes wait in memory,
// said once, until the file can be read, when they are saved over what it holds.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <functional>
#include <iostream>
#include <memory>
#include <string>

#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "services/DesktopSettings.h"
#include "services/Records.h"
#include "tests/ServicesTestUtil.h"

namespace {

namespace fs = std::filesystem;
using rw::testing::ReadWhole;
using rw::testing::WriteWhole;

// One of the files, as the game uses it.
struct KeptStore {
  const char* name;
  const char* fileName;
  const char* logName;
  std::string ownText;           // what the player's file holds
  std::function<void()> load;    // as the game does at start-up
  std::function<bool()> empty;   // the run started without the file's contents
  std::function<void(int)> change;
  // After changes 1, 2 and 3: the file holds them all, and its own contents when `own`.
  std::function<bool(const std::string& text, bool own)> holds;
};

const KeptStore kStores[] = {
    {"records", Records::kFileName, "records", SerialiseRecords({{1, {20, 0}}}), [] { Records::Of(1); },
     [] { return !Records::Of(1).has_value(); }, [](int n) { Records::Submit(n + 1, 40, 0); },
     [](const std::string& text, bool own) {
       const RecordTable saved = ParseRecords(text, "r").records;
       return saved.count(2) + saved.count(3) + saved.count(4) == 3 && saved.count(1) == (own ? 1u : 0u);
     }},
    {"settings", kDesktopSettingsFileName, "settings", R"({"version": 1, "ghost": false})",
     [] { LoadDesktopSettings(); },
     [] { return ActiveDesktopSettings() == DesktopSettings{}; },
     [](int n) {
       DesktopSettings& s = ActiveDesktopSettings();
       (n == 1 ? s.musicVolume : n == 2 ? s.soundVolume : s.interfaceScale) = 90 + n;
       SaveDesktopSettings();
     },
     [](const std::string& text, bool own) {
       const DesktopSettings saved = ParseDesktopSettings(text, "options.json").settings;
       return saved.musicVolume == 91 && saved.soundVolume == 92 && saved.interfaceScale == 93 && saved.ghost == !own;
     }},
};

struct Blockage {
  const char* name;
  const char* why;
  bool keepsOwnText;
  std::function<void(const fs::path& file, const std::string& text)> block;
  std::function<void(const fs::path& file)> unblock;
};

const Blockage kBlockages[] = {
    {"a directory in its place", "is a directory", false,
     [](const fs::path& file, const std::string&) { fs::create_directory(file); },
     [](const fs::path& file) { fs::remove(file); }},
    {"no permission to read it", "Permission denied", true,
     [](const fs::path& file, const std::string& text) {
       WriteWhole(file, text);
       fs::permissions(file, fs::perms::none);
     },
     [](const fs::path& file) { fs::permissions(file, fs::perms::owner_read | fs::perms::owner_write); }},
};

int LinesStartingWith(const rw::LogCapture& log, const std::string& start) {
  int n = 0;
  for (const std::string& line : log.Lines()) n += line.starts_with(start) ? 1 : 0;
  return n;
}

TEST(KeptFileUnreadable, IsLeftInPlaceAndTheRunsChangesWaitInMemoryUntilItCanBeRead) {
  for (const KeptStore& store : kStores) {
    for (const Blockage& b : kBlockages) {
      SCOPED_TRACE(std::string(store.name) + ", " + b.name);
      rw::testing::TempDir dir;
      const fs::path file = dir / store.fileName;
      b.block(file, store.ownText);
      if (b.keepsOwnText && ::access(file.c_str(), R_OK) == 0) {
        std::cout << "skipped " << b.name << ": permission bits do not stop this user (root)\n";
        continue;
      }
      rw::EngineOptions o;
      o.headless = true;
      o.dataDir = dir.path();
      auto engine = std::make_unique<rw::Engine>(o);
      rw::LogCapture log;
      store.load();
      EXPECT_TRUE(store.empty());
      const std::string prefix = std::string(store.logName) + ": ";
      EXPECT_EQ(LinesStartingWith(log, prefix + file.string() + " "), 1) << "named";
      EXPECT_TRUE(log.Contains(b.why)) << "with the reason";
      EXPECT_TRUE(log.Contains("it is left as it is"));
      store.change(1);
      store.change(2);
      EXPECT_EQ(LinesStartingWith(log, prefix + "cannot save " + file.string()), 1) << "said once";
      EXPECT_TRUE(fs::exists(file)) << "left in place";
      EXPECT_TRUE(dir.Entries(std::string(store.fileName) + ".damaged-").empty()) << "not set aside as damaged";

      b.unblock(file);
      store.change(3);
      EXPECT_TRUE(log.Contains(prefix + "saving to " + file.string() + " works again"));
      EXPECT_TRUE(store.holds(ReadWhole(file), b.keepsOwnText))
          << "what waited in memory reaches the file, beside the file's own:\n" << ReadWhole(file);
    }
  }
}

}  // namespace

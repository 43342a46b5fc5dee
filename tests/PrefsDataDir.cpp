// The data directory: --data-dir, else $XDG_DATA_HOME/rollway, else ~/.local/share/rollway, else a warned fallback.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <map>

#include "platform/core/Log.h"
#include "platform/services/DataDir.h"
#include "platform/services/FilePrefsStore.h"
#include "tests/ServicesTestUtil.h"

namespace {

using rw::testing::ReadWhole;
using rw::testing::TempDir;
using rw::testing::WriteWhole;

// One row of the resolution table. The test turns `env` into a lookup, resolves with or without an
// override, and compares the result with `expected`. A null `warning` is a strict claim too: the
// log must then hold no line at all.
struct DirCase {
  const char* name;
  bool useOverride;
  std::map<std::string, std::string> env;  // values relative to the scratch root unless absolute
  std::string expected;                    // relative to the scratch root; "FALLBACK" for the fallback
  const char* warning;                     // expected in the log, or nullptr for none
};

// GoogleTest finds this by argument-dependent lookup and prints a failing case by its name instead
// of dumping the struct's bytes.
void PrintTo(const DirCase& c, std::ostream* os) { *os << c.name; }

// The mask 07777 keeps the set-id and sticky bits beside the permissions, so 01777 is not mistaken
// for 0777. A path that cannot be read gives 0, which no test here expects.
unsigned ModeOf(const std::filesystem::path& path) {
  struct stat info {};
  return ::stat(path.c_str(), &info) == 0 ? info.st_mode & 07777 : 0;
}

// A failed stat gives the all-ones id rather than 0, since 0 would pass for a path owned by root.
uid_t OwnerOf(const std::filesystem::path& path) {
  struct stat info {};
  return ::stat(path.c_str(), &info) == 0 ? info.st_uid : static_cast<uid_t>(-1);
}

// The lookup holds the map by reference and hands out pointers into its strings, so the map must
// outlive it and stay unchanged meanwhile; callers keep theirs in a named local. A missing name
// gives null, as getenv does.
rw::EnvLookup LookupIn(const std::map<std::string, std::string>& env) {
  return [&env](const char* name) -> const char* {
    const auto it = env.find(name);
    return it == env.end() ? nullptr : it->second.c_str();
  };
}

constexpr uid_t kOtherUser = 65534;

// Hands a directory to another user, the way another local user would have made it; only root can do that here.
bool GiveAway(const std::filesystem::path& dir) {
  // The user is checked first, so an ordinary user never attempts the chown. False means the setup
  // could not be made, and the tests that need it skip.
  return ::geteuid() == 0 && ::chown(dir.c_str(), kOtherUser, kOtherUser) == 0;
}

const DirCase kCases[] = {
    {"override wins", true, {{"XDG_DATA_HOME", "@/xdg"}, {"HOME", "@/home"}}, "override", nullptr},
    {"XDG_DATA_HOME", false, {{"XDG_DATA_HOME", "@/xdg"}, {"HOME", "@/home"}}, "xdg/rollway", nullptr},
    {"relative XDG_DATA_HOME is ignored", false, {{"XDG_DATA_HOME", "xdg"}, {"HOME", "@/home"}},
     "home/.local/share/rollway", nullptr},
    {"HOME", false, {{"HOME", "@/home"}}, "home/.local/share/rollway", nullptr},
    {"no home at all", false, {}, "FALLBACK", "neither XDG_DATA_HOME nor HOME"},
    {"home cannot hold a directory", false, {{"HOME", "@/homefile"}}, "FALLBACK", "cannot use"},
};

class PrefsDataDir : public ::testing::TestWithParam<DirCase> {};

TEST_P(PrefsDataDir, ResolvesCreatesAndFallsBackWithAWarning) {
  const DirCase& c = GetParam();
  TempDir root;
  // HOME points at this regular file in the last case, so `.local/share/rollway` cannot be created
  // beneath it and the fallback has to take over.
  WriteWhole(root / "homefile", "not a directory");
  std::map<std::string, std::string> env;
  for (const auto& [key, value] : c.env) {
    // Only a leading "@/" is replaced by the scratch root: "@/xdg" becomes <root>/xdg, while plain
    // "xdg" passes through untouched and so reaches the resolver as a relative path.
    env[key] = value.starts_with("@/") ? (root.path() / value.substr(2)).string() : value;
  }
  // The scratch `tmp` goes both into the lookup and, below, into the process environment, so a
  // fallback lands inside the scratch root whichever of the two is read.
  env["TMPDIR"] = (root / "tmp").string();
  std::filesystem::create_directory(root / "tmp");
  const rw::EnvLookup lookup = [&env](const char* name) -> const char* {
    const auto it = env.find(name);
    return it == env.end() ? nullptr : it->second.c_str();
  };
  // Copied into a string before setenv runs, because setenv may invalidate the pointer getenv
  // returned. An unset variable is kept as an empty string, which the restoring line turns back
  // into unsetenv.
  const std::string oldTmp = ::getenv("TMPDIR") != nullptr ? ::getenv("TMPDIR") : "";
  ::setenv("TMPDIR", env["TMPDIR"].c_str(), 1);

  rw::LogCapture log;
  const auto resolved = rw::ResolveDataDir(c.useOverride ? std::optional(root / "override") : std::nullopt, lookup);

  if (oldTmp.empty()) ::unsetenv("TMPDIR"); else ::setenv("TMPDIR", oldTmp.c_str(), 1);
  // The end of the fallback's name differs from run to run, so only its parent and its start can
  // be compared: for user id 1000 the name must begin with "rollway-1000-".
  if (c.expected == "FALLBACK") {
    EXPECT_EQ(resolved.parent_path(), root / "tmp");
    EXPECT_TRUE(resolved.filename().string().starts_with("rollway-" + std::to_string(::geteuid()) + "-"))
        << resolved;
    EXPECT_TRUE(log.Contains("last for this run only"));
  } else {
    EXPECT_EQ(resolved, root / c.expected);
  }
  EXPECT_TRUE(std::filesystem::is_directory(resolved)) << "the directory is created";
  EXPECT_EQ(ModeOf(resolved), 0700u) << "private to the player";
  if (c.warning != nullptr) {
    EXPECT_TRUE(log.Contains(c.warning));
    EXPECT_TRUE(log.Contains("using " + resolved.string() + " instead"));
  } else {
    // The streamed message is evaluated only when the expectation fails, that is when there is at
    // least one line, so front() is not called on an empty list.
    EXPECT_TRUE(log.Lines().empty()) << log.Lines().front();
  }
}

INSTANTIATE_TEST_SUITE_P(Cases, PrefsDataDir, ::testing::ValuesIn(kCases),
                         [](const auto& info) { return rw::testing::TestName(info.param.name); });

// The override lies beneath a regular file, so it cannot be created. With neither home variable in
// the lookup, the result must sit directly under TMPDIR.
TEST(PrefsDataDirOverride, AnOverrideThatCannotBeUsedFallsBackAndNamesIt) {
  TempDir root;
  WriteWhole(root / "file", "x");
  const std::map<std::string, std::string> env{{"TMPDIR", root.path().string()}};
  rw::LogCapture log;
  const auto resolved = rw::ResolveDataDir(root / "file" / "data", LookupIn(env));
  EXPECT_NE(resolved, root / "file" / "data");
  EXPECT_EQ(resolved.parent_path(), root.path());
  EXPECT_TRUE(log.Contains("cannot use " + (root / "file" / "data").string()));
}

// One regular file blocks both the override and TMPDIR, so each place the resolver could turn to
// fails.
TEST(PrefsDataDirOverride, WhenNoDirectoryCanBeHadItSaysSoAndNamesNone) {
  TempDir root;
  WriteWhole(root / "file", "x");
  const std::map<std::string, std::string> env{{"TMPDIR", (root / "file").string()}};
  rw::LogCapture log;
  EXPECT_EQ(rw::ResolveDataDir(root / "file" / "data", LookupIn(env)), std::filesystem::path())
      << "an empty path, rather than one relative to wherever the game was started";
  EXPECT_TRUE(log.Contains("cannot make a directory under " + (root / "file").string() + " either"));
  EXPECT_TRUE(log.Contains("no file is written"));
}

TEST(PrefsDataDirSafety, DirectoriesItMakesArePrivateWhateverTheUmask) {
  TempDir root;
  // With the mask cleared, mkdir grants exactly the bits it is asked for, so a directory requested
  // with 0777 would show as such. The mask belongs to the whole process and is put back straight
  // after the call. The parent `share` is checked as well, since it is created on the way.
  const mode_t oldMask = ::umask(0);
  const auto resolved = rw::ResolveDataDir(root / "share" / "rollway", [](const char*) { return nullptr; });
  ::umask(oldMask);
  EXPECT_EQ(resolved, root / "share" / "rollway");
  EXPECT_EQ(ModeOf(root / "share"), 0700u);
  EXPECT_EQ(ModeOf(resolved), 0700u);
}

// The old fallback was a fixed name under the shared temporary directory: whoever made it first owned the saves, and
// a link planted in it took the log's appends anywhere the player could write.
TEST(PrefsDataDirSafety, AFallbackThatAnotherUserMadeFirstIsNeverUsed) {
  TempDir root;
  // The name stops at the user id, "rollway-0" for root, without the further part a real fallback
  // carries.
  const std::filesystem::path planted = root / "tmp" / ("rollway-" + std::to_string(::geteuid()));
  std::filesystem::create_directories(planted);
  std::filesystem::permissions(planted, std::filesystem::perms::all);
  // The link's target need not exist; a write through the link would create it.
  std::filesystem::create_symlink(root / "victim", planted / "rollway.log");
  if (!GiveAway(planted)) GTEST_SKIP() << "only root can make a directory of another user here";
  const std::map<std::string, std::string> env{{"TMPDIR", (root / "tmp").string()}};

  rw::LogCapture log;
  // Resolved twice with the same environment: two different results show that the name is not
  // fixed and that an earlier directory is not picked up again.
  const auto first = rw::ResolveDataDir(std::nullopt, LookupIn(env));
  const auto second = rw::ResolveDataDir(std::nullopt, LookupIn(env));

  EXPECT_NE(first, planted);
  EXPECT_EQ(first.parent_path(), root / "tmp");
  EXPECT_EQ(OwnerOf(first), ::geteuid());
  EXPECT_EQ(ModeOf(first), 0700u);
  EXPECT_TRUE(std::filesystem::is_empty(first)) << "a fresh directory, with nothing planted in it";
  EXPECT_NE(first, second) << "made anew for each run";
  EXPECT_TRUE(log.Contains("last for this run only"));
}

// Past the skip the test runs as root, whom permission bits do not stop, so the refusal has to
// come from comparing owners and not from a failed write.
TEST(PrefsDataDirSafety, ADirectoryOfAnotherUserIsRefusedByName) {
  TempDir root;
  std::filesystem::create_directories(root / "theirs");
  if (!GiveAway(root / "theirs")) GTEST_SKIP() << "only root can make a directory of another user here";
  const std::map<std::string, std::string> env{{"TMPDIR", (root / "tmp").string()}};
  std::filesystem::create_directory(root / "tmp");
  rw::LogCapture log;
  const auto resolved = rw::ResolveDataDir(root / "theirs", LookupIn(env));
  EXPECT_NE(resolved, root / "theirs");
  EXPECT_TRUE(log.Contains("cannot use " + (root / "theirs").string() + ": it belongs to user " +
                           std::to_string(kOtherUser)));
}

// The player's own directory, shared on purpose or not: its mode is theirs (as root, --data-dir /tmp once took the
// others' write permission from the system's temporary directory). It is used, with one warning.
TEST(PrefsDataDirSafety, OurExistingDirectoryThatOthersCanWriteKeepsItsModeWithOneWarning) {
  // Open to everyone, the same with the sticky bit, and open to the group only. The trace prints
  // the mode in decimal: 0777 shows as 511, 01777 as 1023 and 0775 as 509.
  for (const unsigned mode : {0777u, 01777u, 0775u}) {
    SCOPED_TRACE(mode);
    TempDir root;
    const auto dir = root / "data";
    // The mode is set by a separate chmod below because a mode given at creation would be cut down
    // by the umask.
    std::filesystem::create_directory(dir);
    WriteWhole(dir / "prefs.txt", "rollway-prefs 1\nCoins=50\n");
    ::chmod(dir.c_str(), mode);
    rw::LogCapture log;
    EXPECT_EQ(rw::ResolveDataDir(dir, [](const char*) { return nullptr; }), dir);
    EXPECT_EQ(ModeOf(dir), mode);
    // Matching lines are counted, since Contains could not tell one warning from several.
    int warnings = 0;
    for (const std::string& line : log.Lines()) {
      warnings += line.find("other users can write to " + dir.string()) != std::string::npos ? 1 : 0;
    }
    EXPECT_EQ(warnings, 1) << "warned once";
    EXPECT_EQ(rw::FilePrefsStore(dir).GetInt("Coins", 0), 50);
  }
}

struct RuntimeCase {
  const char* name;
  const char* runtime;  // under the scratch root, or as it stands when it does not start with '@'
  unsigned mode;
  bool used;
};

void PrintTo(const RuntimeCase& c, std::ostream* os) { *os << c.name; }

const RuntimeCase kRuntimeCases[] = {
    {"private runtime directory", "@run", 0700, true},
    {"runtime directory others can write", "@run", 0777, false},
    {"relative runtime directory", "run", 0700, false},
};

class PrefsDataDirRuntime : public ::testing::TestWithParam<RuntimeCase> {};

TEST_P(PrefsDataDirRuntime, IsTheFallbackOnlyWhenItIsAbsoluteOursAndPrivate) {
  const RuntimeCase& c = GetParam();
  TempDir root;
  std::filesystem::create_directory(root / "run");
  // Both directories exist in each case, so a refused runtime directory leaves the resolver
  // somewhere else to go.
  std::filesystem::create_directory(root / "tmp");
  ::chmod((root / "run").c_str(), c.mode);
  // The '@' is skipped and the rest joined to the root, so "@run" becomes <root>/run. Plain "run"
  // stays relative, although a private directory of that name exists under the root.
  const std::string runtime = c.runtime[0] == '@' ? (root / (c.runtime + 1)).string() : c.runtime;
  const std::map<std::string, std::string> env{{"XDG_RUNTIME_DIR", runtime}, {"TMPDIR", (root / "tmp").string()}};
  rw::LogCapture log;
  const auto resolved = rw::ResolveDataDir(std::nullopt, LookupIn(env));
  if (c.used) {
    EXPECT_EQ(resolved, root / "run" / "rollway");
    EXPECT_EQ(ModeOf(resolved), 0700u);
    EXPECT_TRUE(log.Contains("last until this machine restarts"));
  } else {
    EXPECT_EQ(resolved.parent_path(), root / "tmp");
    // A refused directory must also be left untouched, with no `rollway` made in it before the
    // check.
    EXPECT_FALSE(std::filesystem::exists(root / "run" / "rollway"));
  }
}

INSTANTIATE_TEST_SUITE_P(Cases, PrefsDataDirRuntime, ::testing::ValuesIn(kRuntimeCases),
                         [](const auto& info) { return rw::testing::TestName(info.param.name); });

const std::string kSaves = "rollway-prefs 1\nCoins=50\n";

// Permission bits do not stop root, so this runs for other users only; the next test plays the same directory
// through the check the data directory asks.
TEST(PrefsReadOnlyDataDir, ItsSavesArePlayedOnAndChangesStayInMemory) {
  TempDir root;
  const auto dir = root / "data";
  std::filesystem::create_directory(dir);
  // The saves are written while the directory is still writable; 0500 then leaves reading and
  // searching but no creating of files.
  WriteWhole(dir / "prefs.txt", kSaves);
  ::chmod(dir.c_str(), 0500);
  if (::access(dir.c_str(), W_OK) == 0) GTEST_SKIP() << "permission bits do not stop this user (root)";
  rw::LogCapture log;
  const auto resolved = rw::ResolveDataDir(dir, [](const char*) { return nullptr; });
  EXPECT_EQ(resolved, dir) << "its saves are not left behind for an empty directory elsewhere";
  rw::FilePrefsStore store(resolved);
  EXPECT_EQ(store.GetInt("Coins", 0), 50);
  // Two changes are made so that the count below can show one complaint for the whole store and
  // not one for each change.
  store.SetInt("Coins", 60);
  store.SetInt("Coins", 70);
  EXPECT_EQ(store.GetInt("Coins", 0), 70);
  EXPECT_EQ(ReadWhole(dir / "prefs.txt"), kSaves);
  int cannotSave = 0;
  for (const std::string& line : log.Lines()) cannotSave += line.find("prefs: cannot save") != std::string::npos;
  EXPECT_EQ(cannotSave, 1);
}

TEST(PrefsReadOnlyDataDir, ADirectoryThatCannotBeWrittenIsStillUsedForItsSaves) {
  TempDir root;
  const auto dir = root / "data";
  std::filesystem::create_directory(dir);
  WriteWhole(dir / "prefs.txt", kSaves);
  rw::LogCapture log;
  // The third argument replaces the check for writability and says no to `dir` alone, so the case
  // can be played as root too. Other places still count as writable, which is why the absence of
  // "instead" in the log means something.
  const auto resolved = rw::ResolveDataDir(dir, [](const char*) { return nullptr; },
                                           [&dir](const std::filesystem::path& p) { return p != dir; });
  EXPECT_EQ(resolved, dir);
  EXPECT_TRUE(log.Contains(dir.string() + " cannot be written; its settings and progress are played on"));
  EXPECT_FALSE(log.Contains("instead"));
  EXPECT_EQ(rw::FilePrefsStore(resolved).GetInt("Coins", 0), 50);
}

}  // namespace

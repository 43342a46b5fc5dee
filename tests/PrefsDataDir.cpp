// The data directory: --data-dir, else $XDG_DATA_HOME/rollway, else ~/.local/share/rollway, else a warned fallback.
#include <gtest/gtest.h>
#include <unistd.h>

#include <map>

#include "platform/core/Log.h"
#include "platform/services/DataDir.h"
#include "tests/ServicesTestUtil.h"

namespace {

using rw::testing::TempDir;
using rw::testing::WriteWhole;

struct DirCase {
  const char* name;
  bool useOverride;
  std::map<std::string, std::string> env;  // values relative to the scratch root unless absolute
  std::string expected;                    // relative to the scratch root; "FALLBACK" for the fallback
  const char* warning;                     // expected in the log, or nullptr for none
};

void PrintTo(const DirCase& c, std::ostream* os) { *os << c.name; }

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
  WriteWhole(root / "homefile", "not a directory");
  std::map<std::string, std::string> env;
  for (const auto& [key, value] : c.env) {
    env[key] = value.starts_with("@/") ? (root.path() / value.substr(2)).string() : value;
  }
  env["TMPDIR"] = (root / "tmp").string();
  std::filesystem::create_directory(root / "tmp");
  const rw::EnvLookup lookup = [&env](const char* name) -> const char* {
    const auto it = env.find(name);
    return it == env.end() ? nullptr : it->second.c_str();
  };
  const std::string oldTmp = ::getenv("TMPDIR") != nullptr ? ::getenv("TMPDIR") : "";
  ::setenv("TMPDIR", env["TMPDIR"].c_str(), 1);

  rw::LogCapture log;
  const auto resolved = rw::ResolveDataDir(c.useOverride ? std::optional(root / "override") : std::nullopt, lookup);

  if (oldTmp.empty()) ::unsetenv("TMPDIR"); else ::setenv("TMPDIR", oldTmp.c_str(), 1);
  const std::filesystem::path expected = c.expected == "FALLBACK"
                                             ? root / "tmp" / ("rollway-" + std::to_string(::getuid()))
                                             : root / c.expected;
  EXPECT_EQ(resolved, expected);
  EXPECT_TRUE(std::filesystem::is_directory(resolved)) << "the directory is created";
  if (c.warning != nullptr) {
    EXPECT_TRUE(log.Contains(c.warning));
    EXPECT_TRUE(log.Contains("using " + expected.string() + " instead"));
  } else {
    EXPECT_TRUE(log.Lines().empty()) << log.Lines().front();
  }
}

INSTANTIATE_TEST_SUITE_P(Cases, PrefsDataDir, ::testing::ValuesIn(kCases),
                         [](const auto& info) { return rw::testing::TestName(info.param.name); });

TEST(PrefsDataDirOverride, AnOverrideThatCannotBeUsedFallsBackAndNamesIt) {
  TempDir root;
  WriteWhole(root / "file", "x");
  rw::LogCapture log;
  const auto resolved = rw::ResolveDataDir(root / "file" / "data", [](const char*) { return nullptr; });
  EXPECT_NE(resolved, root / "file" / "data");
  EXPECT_TRUE(log.Contains("cannot use " + (root / "file" / "data").string()));
}

}  // namespace

// The command line refuses, before anything runs, what the run would otherwise get wrong: an empty value, options
// that cannot go together, and a --record file that could not be written at the end; and the game binary ends a
// run that did not do what was asked (a --record write that failed, a soak cut short) with a non-zero status.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <stdexcept>
#include <string>
#include <vector>

#include "app/CommandLine.h"
#include "app/Game.h"
#include "tests/GameBinary.h"
#include "tests/ServicesTestUtil.h"

namespace {

namespace fs = std::filesystem;
using rw::testing::TempDir;

// The refusal's message, or "accepted".
std::string Refusal(const std::vector<std::string>& args) {
  // The parsed options are dropped, since only the verdict matters here. Just
  // std::invalid_argument counts as a refusal; an exception of another type leaves this function
  // and fails the test.
  try {
    ParseCommandLine(args);
  } catch (const std::invalid_argument& e) {
    return e.what();
  }
  return "accepted";
}

std::string Joined(const std::vector<std::string>& args) {
  std::string all;
  // Each argument is quoted so that an empty one stays visible in a failure trace: {"--seed", ""}
  // gives '--seed' ''.
  for (const std::string& a : args) all += (all.empty() ? "'" : " '") + a + "'";
  return all;
}

TEST(CommandLineOptions, AnEmptyValueIsRefusedByTheOptionsName) {
  const char* const options[] = {"--fixed-dt", "--frames",   "--seconds", "--scene",    "--data-dir",
                                 "--script",   "--dump-state", "--seed",  "--width",    "--height",
                                 "--max-fps",  "--screenshot", "--ads",   "--level",    "--autoplay",
                                 "--autoplay-delay", "--soak", "--overview", "--ball",  "--content",
                                 "--tidy",     "--record",   "--replay"};
  for (const char* option : options) {
    SCOPED_TRACE(option);
    const std::string message = Refusal({option, ""});
    // With a start position of 0, rfind can match only at the very beginning, so this asks whether
    // the message starts with the option's name.
    EXPECT_EQ(message.rfind(option, 0), 0u) << message;
    EXPECT_NE(message.find("needs a value"), std::string::npos) << message;
  }
}

TEST(CommandLineOptions, OptionsThatCannotGoTogetherAreRefusedWithOneLineEach) {
  TempDir dir;
  // Neither path is created. The replay one is still accepted further down, so parsing must not
  // demand that the recording exists.
  const std::string replay = (dir / "run.replay").string();
  const std::string record = (dir / "out.replay").string();
  struct Case {
    std::vector<std::string> args;
    std::string expected;
  };
  // Several rows put the deciding option second, so the outcome must not hang on the order of the
  // arguments. The last row spells one file in two ways, with and without a "." component: the
  // paths have to be compared after normalising, and the message repeats the --record spelling.
  const Case cases[] = {
      {{"--soak", "1", "--autoplay", "3"}, "--soak plays the whole game through its menus, to its end: not with --autoplay"},
      {{"--soak", "1", "--level", "3"}, "--soak plays the whole game through its menus, to its end: not with --level"},
      {{"--soak", "2", "--frames", "100"}, "--soak plays the whole game through its menus, to its end: not with --frames"},
      {{"--soak", "2", "--seconds", "30"}, "--soak plays the whole game through its menus, to its end: not with --seconds"},
      {{"--soak", "1", "--record", record}, "--soak plays the whole game through its menus, to its end: not with --record"},
      {{"--replay", replay, "--soak", "1"}, "--replay plays the recorded run alone, on its own level, screen, seed and "
                                            "frame time: not with --soak"},
      {{"--replay", replay, "--autoplay", "2"}, "--replay plays the recorded run alone, on its own level, screen, seed "
                                                "and frame time: not with --autoplay"},
      {{"--replay", replay, "--record", record}, "--replay plays the recorded run alone, on its own level, screen, seed "
                                                 "and frame time: not with --record"},
      {{"--fixed-dt", "0.02", "--replay", replay}, "not with --fixed-dt"},
      {{"--replay", replay, "--seed", "4"}, "not with --seed"},
      {{"--autoplay", "3", "--level", "2"}, "--autoplay plays its own level in the gameplay scene: not with --level"},
      {{"--autoplay", "3", "--scene", "MainMenu"}, "--autoplay plays its own level in the gameplay scene: not with --scene"},
      {{"--overview", "3", "--level", "2"}, "--overview draws its own level in the gameplay scene: not with --level"},
      {{"--autoplay", "3", "--overview", "4"}, "--autoplay 3 and --overview 4 name different levels"},
      {{"--autoplay-delay", "2"}, "--autoplay-delay delays the bot: it needs --autoplay"},
      {{"--level", "2", "--scene", "MainMenu"},
       "--level starts the gameplay scene ('Ball Balancing'): not with --scene 'MainMenu'"},
      {{"--tidy", "levels/x.json", "--headless"},
       "--tidy rewrites its file and exits: not with --headless (only --content goes with it)"},
      {{"--record", record, "--dump-state", (dir / "." / "out.replay").string()},
       "--record and --dump-state name the same file, " + record},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(Joined(c.args));
    const std::string message = Refusal(c.args);
    // A search rather than an equality, because some rows give only the end of the message, such
    // as "not with --seed".
    EXPECT_NE(message.find(c.expected), std::string::npos) << message;
    EXPECT_EQ(message.find('\n'), std::string::npos) << "one line";
  }

  // What does go together.
  const std::vector<std::vector<std::string>> fine = {
      {"--autoplay", "3", "--overview", "3", "--autoplay-delay", "1"},
      {"--autoplay", "1", "--ball", "2", "--record", record, "--headless"},
      {"--level", "2", "--scene", kGameplaySceneName},
      {"--replay", replay, "--frames", "100", "--headless", "--dump-state", (dir / "state.json").string()},
      {"--soak", "1", "--headless", "--data-dir", dir.path().string()},
      {"--tidy", "levels/x.json", "--content", dir.path().string()},
  };
  // Several of these lie close to a refused row: --autoplay and --overview both name level 3
  // instead of 3 and 4, --level comes with the gameplay scene instead of MainMenu, and --frames,
  // which --soak refuses, is allowed with --replay.
  for (const auto& args : fine) EXPECT_EQ(Refusal(args), "accepted") << Joined(args);
}

// Of several refusals at once, the one named is that of the option deciding what the run is: the one refusing the
// most, wherever it stands on the line; an option that needs another is told so before any clash of values.
TEST(CommandLineOptions, OfSeveralRefusalsTheOptionThatDecidesTheRunIsNamed) {
  struct Case {
    std::vector<std::string> args;
    std::string expected;
  };
  // The rows fix a ranking: --tidy before --replay, --replay before --soak, --soak before
  // --autoplay. In the first row --autoplay and --level clash as well and stand earlier on the
  // line, yet the --soak message is the one expected. A new option that decides the run needs a
  // place in this ranking.
  const Case cases[] = {
      {{"--autoplay", "2", "--level", "3", "--soak", "1"},
       "--soak plays the whole game through its menus, to its end: not with --autoplay"},
      {{"--soak", "1", "--autoplay", "2", "--replay", "run.replay"},
       "--replay plays the recorded run alone, on its own level, screen, seed and frame time: not with --autoplay"},
      {{"--replay", "run.replay", "--seed", "1", "--tidy", "levels/x.json"},
       "--tidy rewrites its file and exits: not with --replay (only --content goes with it)"},
      {{"--autoplay-delay", "1", "--level", "2", "--scene", "MainMenu"},
       "--autoplay-delay delays the bot: it needs --autoplay"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(Joined(c.args));
    // The whole message is compared here, so a different choice among the clashing options cannot
    // slip through as a partial match.
    EXPECT_EQ(Refusal(c.args), c.expected);
  }
  // A request for help wins even at the end of the line: --tidy accepts no other option than
  // --content, but with --help or -h the same line is not refused.
  for (const char* help : {"--help", "-h"}) EXPECT_EQ(Refusal({"--tidy", "levels/x.json", help}), "accepted") << help;
}

TEST(CommandLineOptions, ARecordFileThatCouldNotBeWrittenIsRefusedBeforeTheRun) {
  TempDir dir;
  fs::create_directory(dir / "folder");
  // Opening a FIFO for writing normally blocks until a reader appears, so a check that simply
  // opened the target could hang here; its type has to be looked up instead.
  ASSERT_EQ(::mkfifo((dir / "fifo").c_str(), 0600), 0);
  // This file serves twice: as a parent it makes plain/run.replay a path through something that is
  // not a directory, and as a target it is the old file that may be overwritten.
  rw::testing::WriteWhole(dir / "plain", "not a folder");
  struct Case {
    std::string target;
    std::string expected;
  };
  // The folder appears with and without a trailing slash and gets two different messages: without
  // it the existing entry's type decides, with it the spelling alone already names a directory.
  const Case cases[] = {
      {"/dev/null", "--record /dev/null: it is a device, not a regular file"},
      {(dir / "fifo").string(), ": it is a FIFO, not a regular file"},
      {(dir / "folder").string(), ": it is a directory, not a regular file"},
      {(dir / "folder").string() + "/", ": it names a directory, not a file"},
      {(dir / "missing" / "run.replay").string(), ": its directory " + (dir / "missing").string() + " does not exist"},
      {(dir / "plain" / "run.replay").string(), ": " + (dir / "plain").string() + " is not a directory"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.target);
    const std::string message = Refusal({"--record", c.target});
    EXPECT_EQ(message.rfind("--record " + c.target, 0), 0u) << message;
    EXPECT_NE(message.find(c.expected), std::string::npos) << message;
  }
  // The check must leave the target as it found it, even when it refuses.
  EXPECT_TRUE(fs::is_fifo(dir / "fifo"));

  // A new file, an old one, and a link (the rename replaces the link, never what it points to) are fine.
  fs::create_symlink("/dev/null", dir / "link");
  // The link points to /dev/null, which is refused when named directly. Accepting it here means
  // the check must examine the link itself and not follow it.
  for (const std::string& target : {(dir / "new.replay").string(), (dir / "plain").string(), (dir / "link").string()}) {
    EXPECT_EQ(Refusal({"--record", target}), "accepted") << target;
  }
}

TEST(CommandLineOptions, ARecordFileInAReadOnlyDirectoryIsRefused) {
  // The effective user id is the one asked for, because file access is decided by it and not by
  // the real id.
  if (::geteuid() == 0) GTEST_SKIP() << "root writes into a read-only directory";
  TempDir dir;
  // Read and search permission stay, so looking up run.replay inside still works and the missing
  // write permission is the only ground for a refusal.
  fs::permissions(dir.path(), fs::perms::owner_read | fs::perms::owner_exec);
  const std::string message = Refusal({"--record", (dir / "run.replay").string()});
  EXPECT_NE(message.find("its directory " + dir.path().string() + " cannot be written"), std::string::npos) << message;
}

// A level played until a signal, its record file's place taken by a FIFO meanwhile: the write at the end refuses to
// put a file in the FIFO's place, and the run says so and fails.
TEST(CommandLineRuns, ARecordWriteThatFailsAtTheEndFailsTheRun) {
  TempDir dir;
  const fs::path target = dir / "run.replay";
  GameProcess game("--headless --level 1 --data-dir " + (dir / "data").string() + " --record " + target.string());
  // The order matters: the target must not exist while the command line is checked, or the FIFO
  // would be refused at the start and the write at the end never tried. The ready line shows that
  // the start is over.
  ASSERT_TRUE(game.WaitForLine(kGameReadyLine));
  ASSERT_EQ(::mkfifo(target.c_str(), 0600), 0);
  // The signal ends the level and brings on the write of the record; Finish then collects the exit
  // status and the output.
  game.Signal(SIGTERM);
  const GameRun run = game.Finish();
  EXPECT_EQ(run.status, 1) << run.output;
  EXPECT_NE(run.output.find("record: cannot write " + target.string() + ": it is a FIFO, not a regular file"),
            std::string::npos)
      << run.output;
  EXPECT_TRUE(fs::is_fifo(target)) << "left in its place";
  // The recording is first written beside its target under a name starting with run.replay.tmp.
  // and then renamed, so a refused write has to remove that file too.
  EXPECT_TRUE(dir.Entries("run.replay.tmp.").empty()) << "no temporary left behind";
}

TEST(CommandLineRuns, ASoakCutShortBySignalFails) {
  TempDir dir;
  GameProcess game("--headless --soak 1 --data-dir " + dir.path().string());
  // A SIGTERM sent before the game handles signals would kill the process by default, and the
  // soak's own failure message would never be printed.
  ASSERT_TRUE(game.WaitForLine(kGameReadyLine));
  game.Signal(SIGTERM);
  const GameRun run = game.Finish();
  EXPECT_EQ(run.status, 1) << run.output;
  // The total in "pass 1 of 1" comes from --soak 1, so changing the argument changes this text as
  // well.
  EXPECT_NE(run.output.find("soak: failed: the run ended before the soak did, in pass 1 of 1"), std::string::npos)
      << run.output;
}

}  // namespace

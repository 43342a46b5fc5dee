// The game binary played headless by a script, with a fixed frame time, from a data directory of its own; the
// state it dumps at the end is at hand as JSON.
#pragma once

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <fstream>
#include <string>

#include "platform/core/Registry.h"
#include "tests/GameBinary.h"
#include "tests/ServicesTestUtil.h"

class ScriptedRunTest : public ::testing::Test {
 protected:
  // Runs `script` (a path) with `args` before it; the dumped state lands in `state`; returns what the game printed.
  std::string Run(const std::string& script, const std::string& args = "") {
    const auto dump = dir / "state.json";
    const GameRun run = RunGameBinary("--headless --fixed-dt 0.016667 --data-dir " + (dir / "data").string() + " " +
                                      args + " --script " + script + " --dump-state " + dump.string());
    EXPECT_EQ(run.status, 0) << run.output;
    std::ifstream in(dump);
    state = rw::Json::parse(in, nullptr, false);
    EXPECT_FALSE(state.is_discarded()) << run.output;
    return run.output;
  }
  // A script written into the test's directory; its path.
  std::string Script(const std::string& name, const std::string& text) {
    rw::testing::WriteWhole(dir / name, text);
    return (dir / name).string();
  }
  static std::string Shipped(const std::string& name) { return std::string(ROLLWAY_TEST_DATA) + "/" + name; }
  // Whether the dump lists `path` among the active objects.
  bool Active(const std::string& path) const {
    for (const rw::Json& o : state["objects"]) {
      if (o == path) return true;
    }
    return false;
  }

  rw::testing::TempDir dir;
  rw::Json state;
};

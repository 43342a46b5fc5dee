// The graveyard levels start their ambience loop from their own content as they are shown, and only they do: the
// binary plays each level's first seconds and lists what is heard.
#include <nlohmann/json.hpp>
#include <string>

#include "tests/ScriptedRun.h"

namespace {

using GraveyardLevelRun = ScriptedRunTest;

bool Playing(const rw::Json& state, const std::string& source) {
  for (const rw::Json& playing : state["audio"]["playing"]) {
    if (playing.get<std::string>().find(source) != std::string::npos) return true;
  }
  return false;
}

TEST_F(GraveyardLevelRun, OnlyTheGraveyardLevelsStartTheAmbienceLoop) {
  const struct {
    int level;
    bool ambience;
  } cases[] = {{20, false}, {21, true}, {24, false}, {25, true}};
  const std::string script = Script("look.txt", "wait 3\n");
  for (const auto& c : cases) {
    SCOPED_TRACE(c.level);
    const std::string output = Run(script, "--level " + std::to_string(c.level));
    EXPECT_EQ(Playing(state, "GraveYardAmbienceSound"), c.ambience) << state["audio"].dump();
    EXPECT_TRUE(Playing(state, "GamePlaySound")) << "the level's music plays beside it";
    EXPECT_EQ(output.find("GamePlayRelay"), std::string::npos) << output;
  }
}

}  // namespace

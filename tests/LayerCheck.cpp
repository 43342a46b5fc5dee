// The layer check refuses an include against the table, with the file and line, including one that climbs out of
// its folder with ".." and one that brings in, through a header, what the includer may not include; and passes a
// clean tree.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "tests/GameBinary.h"
#include "tests/ServicesTestUtil.h"

namespace {

namespace fs = std::filesystem;

// The script is found from the content directory, whose parent also holds the scripts directory.
const fs::path kScript = fs::path(ROLLWAY_CONTENT_DIR).parent_path() / "scripts" / "check-layers.sh";

// A small tree: base <- middle <- top in the engine, and one game layer above.
class LayerCheck : public ::testing::Test {
 protected:
  void SetUp() override {
    Write("CMakeLists.txt", "rollway_layer(game DIRS game DEPENDS top middle base HEADERS json)\n");
    Write("platform/CMakeLists.txt",
          "rollway_layer(base DIRS platform/base HEADERS json)\n"
          "rollway_layer(middle DIRS platform/middle DEPENDS base)\n"
          "rollway_layer(top DIRS platform/top DEPENDS middle base HEADERS sdl)\n");
    Write("platform/base/Base.h", "#pragma once\n#include <vector>\n");
    Write("platform/base/Base.cpp", "#include \"platform/base/Base.h\"\n#include <nlohmann/json.hpp>\n");
    Write("platform/middle/Middle.h", "#pragma once\n#include \"platform/base/Base.h\"\n");
    Write("platform/middle/Middle.cpp", "#include \"platform/middle/Middle.h\"\n#include \"Middle.h\"\n");
    Write("platform/top/Top.cpp", "#include \"platform/middle/Middle.h\"\n#include <SDL.h>\n");
    // Headers that bring in, through others, only what their includers may include themselves.
    Write("platform/top/Top.h", "#pragma once\n#include \"platform/middle/Middle.h\"\n");
    Write("platform/top/Window.h", "#pragma once\n#include <SDL.h>\n");
    Write("platform/top/Deep.h", "#pragma once\n#include \"platform/top/Window.h\"\n");
    Write("platform/top/Deep.cpp", "#include \"platform/top/Deep.h\"\n");
    Write("game/Game.cpp", "#include \"platform/top/Top.h\"\n#include \"game/Game.h\"\n");
    Write("game/Game.h", "#pragma once\n");
  }

  // An existing file is replaced, which the test of the circle uses to swap the table.
  void Write(const std::string& name, const std::string& text) {
    const fs::path path = dir / name;
    fs::create_directories(path.parent_path());
    std::ofstream(path) << text;
  }

  GameRun Run() const { return RunCommand(kScript.string() + " " + dir.path().string()); }

  rw::testing::TempDir dir;
};

TEST_F(LayerCheck, ACleanTreePasses) {
  const GameRun r = Run();
  EXPECT_EQ(r.status, 0) << r.output;
  // Success is silent, so even a harmless message would fail here.
  EXPECT_EQ(r.output, "");
}

TEST_F(LayerCheck, RefusesEachWrongIncludeWithItsFileAndLine) {
  struct Case {
    const char* file;
    const char* text;
    const char* expected;
  };
  const Case cases[] = {
      {"platform/base/Wrong.cpp", "#include <vector>\n#include \"platform/middle/Middle.h\"\n",
       "platform/base/Wrong.cpp:2: layer 'base' may not include \"platform/middle/Middle.h\" (layer 'middle')"},
      {"platform/middle/Up.h", "#include \"platform/top/Top.h\"\n",
       "platform/middle/Up.h:1: layer 'middle' may not include \"platform/top/Top.h\" (layer 'top')"},
      {"platform/top/Game.cpp", "#include \"game/Game.h\"\n",
       "platform/top/Game.cpp:1: layer 'top' may not include \"game/Game.h\" (layer 'game')"},
      {"game/Device.cpp", "#include <SDL.h>\n", "game/Device.cpp:1: layer 'game' may not include <SDL.h> (sdl)"},
      {"platform/middle/Json.cpp", "  #  include <nlohmann/json.hpp>\n",
       "platform/middle/Json.cpp:1: layer 'middle' may not include <nlohmann/json.hpp> (json)"},
      {"platform/base/Stray.cpp", "#include \"elsewhere/Thing.h\"\n",
       "platform/base/Stray.cpp:1: layer 'base' includes \"elsewhere/Thing.h\", which belongs to no layer"},
      // A path from beside the file that climbs into a folder the layer may not include.
      {"platform/top/Climb.cpp", "#include <vector>\n#include \"../../game/Game.h\"\n",
       "platform/top/Climb.cpp:2: layer 'top' includes \"../../game/Game.h\", which climbs out of its folder with "
       "'..'"},
      // Climbing into a folder it may include is refused too: every include names its folder from the top.
      {"platform/middle/Sibling.cpp", "#include \"../base/Base.h\"\n",
       "platform/middle/Sibling.cpp:1: layer 'middle' includes \"../base/Base.h\", which climbs out of its folder"},
      // The game may include the top layer, but not the SDL that a header of it brings in.
      {"game/Window.cpp", "#include \"platform/top/Window.h\"\n",
       "game/Window.cpp:1: layer 'game' includes \"platform/top/Window.h\", which exposes what 'game' may not "
       "include: <SDL.h> (sdl) through platform/top/Window.h:2"},
      // Through two headers: the outside family is named where it comes in.
      {"game/Deep.cpp", "#include \"platform/top/Deep.h\"\n",
       "game/Deep.cpp:1: layer 'game' includes \"platform/top/Deep.h\", which exposes what 'game' may not include: "
       "<SDL.h> (sdl) through platform/top/Window.h:2"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.file);
    Write(c.file, c.text);
    const GameRun r = Run();
    EXPECT_EQ(r.status, 1) << r.output;
    EXPECT_NE(r.output.find(c.expected), std::string::npos) << r.output;
    fs::remove(dir / c.file);
  }
}

// json's forward declarations are no library: a layer without json includes them, and a header of one that has
// json hands them on, while the full header stays json's.
TEST_F(LayerCheck, JsonsForwardDeclarationsGoEverywhere) {
  Write("platform/base/Names.h", "#pragma once\n#include <nlohmann/json_fwd.hpp>\n");
  Write("platform/middle/Names.cpp", "#include <nlohmann/json_fwd.hpp>\n#include \"platform/base/Names.h\"\n");
  const GameRun r = Run();
  EXPECT_EQ(r.status, 0) << r.output;
  EXPECT_EQ(r.output, "");
  Write("platform/base/Names.h", "#pragma once\n#include <nlohmann/json.hpp>\n");
  const GameRun full = Run();
  EXPECT_EQ(full.status, 1) << full.output;
  EXPECT_NE(full.output.find("platform/middle/Names.cpp:2: layer 'middle' includes \"platform/base/Names.h\", which "
                             "exposes what 'middle' may not include: <nlohmann/json.hpp> (json) through "
                             "platform/base/Names.h:2"),
            std::string::npos)
      << full.output;
}

// Said once, where it comes in: not again by everything that includes the header that includes it.
TEST_F(LayerCheck, NamesAnExposureOnlyWhereItComesIn) {
  Write("game/Game.h", "#pragma once\n#include \"platform/top/Window.h\"\n");
  Write("game/Game.cpp", "#include \"game/Game.h\"\n");
  Write("game/Other.cpp", "#include <vector>\n#include \"game/Game.h\"\n");
  const GameRun r = Run();
  EXPECT_EQ(r.status, 1) << r.output;
  EXPECT_NE(r.output.find("game/Game.h:2: layer 'game' includes \"platform/top/Window.h\", which exposes what 'game' "
                          "may not include: <SDL.h> (sdl) through platform/top/Window.h:2"),
            std::string::npos)
      << r.output;
  EXPECT_EQ(r.output.find("game/Game.cpp"), std::string::npos) << r.output;
  EXPECT_EQ(r.output.find("game/Other.cpp"), std::string::npos) << r.output;
}

// A header hands on the layers it includes too: a layer allowed only the top one gets the middle through it.
TEST_F(LayerCheck, RefusesAHeaderThatHandsOnALayerTheIncluderMayNotInclude) {
  Write("platform/CMakeLists.txt",
        "rollway_layer(base DIRS platform/base HEADERS json)\n"
        "rollway_layer(middle DIRS platform/middle DEPENDS base)\n"
        "rollway_layer(top DIRS platform/top DEPENDS middle base HEADERS sdl)\n"
        "rollway_layer(edge DIRS platform/edge DEPENDS top HEADERS sdl json)\n");
  Write("platform/edge/Edge.cpp", "#include \"platform/top/Top.h\"\n");
  const GameRun r = Run();
  EXPECT_EQ(r.status, 1) << r.output;
  EXPECT_NE(r.output.find("platform/edge/Edge.cpp:1: layer 'edge' includes \"platform/top/Top.h\", which exposes "
                          "what 'edge' may not include: \"platform/middle/Middle.h\" (layer 'middle'); "
                          "\"platform/base/Base.h\" (layer 'base')"),
            std::string::npos)
      << r.output;
}

TEST_F(LayerCheck, RefusesATableWithACircle) {
  // Only the added dependency of base on top differs from the first table, which closes the circle
  // from base to top and back. The includes in the tree stay allowed, so the table itself must
  // cause the failure.
  Write("platform/CMakeLists.txt",
        "rollway_layer(base DIRS platform/base DEPENDS top HEADERS json)\n"
        "rollway_layer(middle DIRS platform/middle DEPENDS base)\n"
        "rollway_layer(top DIRS platform/top DEPENDS middle base HEADERS sdl)\n");
  const GameRun r = Run();
  EXPECT_EQ(r.status, 1);
  EXPECT_NE(r.output.find("layer table: 'base' depends on itself through its dependencies"), std::string::npos)
      << r.output;
}

}  // namespace

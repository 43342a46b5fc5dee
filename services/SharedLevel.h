// A course built in the editor and passed from player to player as one self-contained file. Nothing in it may reach
// past the piece vocabulary: the file comes from a stranger, so the reader takes only what a shipped level could
// hold and names every other thing it finds.
//
// The file is one JSON object (comments allowed, as in every content file):
//   {"format": "rollway-level",      always this
//    "version": 1,                   a later version is refused as newer, not as damaged
//    "name": "Ridge Run",            1-64 bytes; later the name of a file, so no '/', '\', leading '.', control
//                                    characters, nor a name of only dots and spaces
//    "author": "Someone",            optional; 1-128 bytes, no control characters
//    "level": {"objects": [...]},    a level file's object: pieces as {"prefab": "prefabs/pieces/NAME.json", ...}
//                                    from kSharedLevelPieces, plain objects with components of
//                                    kSharedLevelComponents
//    "route": {"level": "@shared", "waypoints": [...], ...}}   optional; the bot's route, a route file's object
//                                    whose "level" is kSharedRouteLevel since the level travels with it
#pragma once

#include <nlohmann/json.hpp>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/Registry.h"

inline constexpr std::string_view kSharedLevelFormat = "rollway-level";
inline constexpr int kSharedLevelVersion = 1;
// What a route's "level" says in a shared file: the level is the one beside it in the same file, not a path.
inline constexpr std::string_view kSharedRouteLevel = "@shared";

// The shipped levels have a few hundred objects, nest five deep, and lie within a few hundred units of the root;
// the limits leave an editor room many times over and still keep a hostile file from costing a frame or a float.
inline constexpr size_t kMaxSharedLevelBytes = 4u << 20;
inline constexpr size_t kMaxSharedLevelObjects = 2000;
inline constexpr int kMaxSharedLevelNesting = 8;
inline constexpr double kMaxSharedLevelExtent = 10000;
inline constexpr size_t kMaxSharedLevelNameBytes = 64;
inline constexpr size_t kMaxSharedLevelAuthorBytes = 128;

// The pieces a shared level may place (NAME of "prefabs/pieces/NAME.json") and the component types it may set or
// add; tests/SharedLevelFile.cpp holds both to the content directory.
std::span<const std::string_view> SharedLevelPieces();
std::span<const std::string_view> SharedLevelComponents();

struct SharedLevel {
  std::string name;
  std::string author;            // empty: none written
  rw::Json level;                // the level file's object
  std::optional<rw::Json> route;  // the route file's object
};

// The level, or every problem found, each naming the file and the JSON place ("FILE: /level/objects/0/prefab: ...").
struct SharedLevelRead {
  std::optional<SharedLevel> level;
  std::vector<std::string> problems;
};

// Laid out as the content files are, keys in the order above and inside in a fixed order, ending with a newline.
std::string WriteSharedLevel(const SharedLevel& level);
SharedLevelRead ReadSharedLevel(std::string_view text, const std::string& fileName);

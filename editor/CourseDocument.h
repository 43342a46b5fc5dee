// The course being edited, as data: the level's root settings and the pieces placed under it, read from a level
// file's text and written back to one. What the editor does not understand (objects with components of their own, a
// piece with more than a transform and overrides) is kept as the file had it and written back unchanged, in its
// place among the others, so that opening a shipped level and saving it changes nothing the game reads. The comments
// of the file's head and those between the entries stay with the entries they describe; comments inside an entry
// are dropped, as --tidy drops them.
#pragma once

#include <cstdint>
#include <glm/vec3.hpp>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/JsonText.h"

using rw::OrderedJson;

// Stable for the document's life: an undone delete brings a piece back under the id it had.
using PieceId = std::uint32_t;

// Doubles, not the engine's floats: a position the file says is 38.928 must be written back as 38.928.
using CourseVec = glm::dvec3;

struct PlacedPiece {
  PieceId id = 0;
  // As the file names it: "prefabs/pieces/Platform.json".
  std::string prefab;
  // Empty when the file gave none and the prefab's own name is used (scenery that nothing refers to).
  std::string name;
  CourseVec position{0, 0, 0};
  // Euler degrees as the file holds them: pitch, yaw, roll.
  CourseVec rotation{0, 0, 0};
  CourseVec scale{1, 1, 1};
  // The file's "set" object, verbatim: {"Component": {field: value}, "Child#Component": {...}}.
  OrderedJson set = OrderedJson::object();
  // An entry the editor only carries: written back exactly as read, never edited. The fields above are unused.
  std::optional<OrderedJson> kept;
  // The // lines written just before it in the file ("// The first hazard: ..."), one a line, kept before it.
  std::string comment;
  // Whether the file wrote these out: a default the file left out stays out, one it spelled out stays in.
  bool wrotePosition = false;
  bool wroteRotation = false;
  bool wroteScale = false;

  bool operator==(const PlacedPiece&) const = default;
};

struct CourseSettings {
  // The root object's name, "Level01".
  std::string name;
  std::vector<double> medalTimes;
  // The RenderSettings fields (sky, fog, light, ground) without its "type"; null when the level has none.
  OrderedJson theme;
  // The countdown's start in seconds, the Countdown piece's TimerGame "currentTimeLeft"; none when the level has
  // no such piece.
  std::optional<double> countdown;
  bool operator==(const CourseSettings&) const = default;
};

class CourseDocument {
 public:
  CourseSettings settings;
  // In the file's order, which is the order the game builds them in.
  std::vector<PlacedPiece> entries;

  // Throws rw::ContentError (rw::JsonTextError for text that is not JSON) naming fileName.
  static CourseDocument FromText(std::string_view text, const std::string& fileName);
  std::string ToText() const;

  PlacedPiece* Find(PieceId id);
  const PlacedPiece* Find(PieceId id) const;
  std::optional<size_t> IndexOf(PieceId id) const;
  bool HasName(std::string_view name) const;
  // base itself when no entry has it, else base with its trailing digits replaced by the first free number from 2:
  // "Gem" -> "Gem2", "Gem2" -> "Gem3", the way the shipped levels number their copies.
  std::string UniqueName(std::string_view base) const;
  PieceId NextId() { return nextId_++; }

  // Compares what the file would hold, ids aside.
  bool SameContent(const CourseDocument& other) const;

 private:
  // The file's lines of // comments before its JSON: the level's description, kept at its head.
  std::string header_;
  // The comment lines before the countdown, and those after the last entry.
  std::string countdownComment_;
  std::string trailingComment_;
  // The root's components in the file's order; LevelRoot and RenderSettings are filled from settings on writing.
  OrderedJson components_ = OrderedJson::array();
  // The rest of LevelRoot (anything but its medal times), the root's other keys, and the file's other keys and
  // objects, kept as read.
  OrderedJson levelRootRest_ = OrderedJson::object();
  OrderedJson rootRest_ = OrderedJson::object();
  OrderedJson fileRest_ = OrderedJson::object();
  OrderedJson otherObjects_ = OrderedJson::array();
  PieceId nextId_ = 1;
};

// A prefab path for one of the pieces of prefabs/pieces/: "Platform" -> "prefabs/pieces/Platform.json".
std::string PiecePrefabPath(std::string_view pieceName);

// The tidying of level objects that validateMe stands for, done on a content file's JSON: the object carrying it
// goes to the world origin, its children become Level_1, Level_2..., their first children Boat_1, Boat_2...
// tagged "Boat", and the children of those are untagged and collide as non-convex meshes. Objects that carry a
// gameplay tag, or a name the level check looks for, are left as they are with everything below them.
#pragma once

#include <functional>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "platform/core/JsonText.h"

// The parsed prefab or included file that content names ("prefabs/pieces/Pendulum.json"); null, with `problem`
// saying why, when there is none.
using ContentFileLookup = std::function<const rw::OrderedJson*(const std::string& name, std::string& problem)>;

struct TidyResult {
  rw::OrderedJson file;               // the tidied file; the input as it was when there are problems
  std::vector<std::string> problems;  // why the file cannot be tidied, each with its place
  std::vector<std::string> notes;     // what was left alone, and why
  int changes = 0;                    // values written; a second target may write over the first one's
};

// The object tidied is each one that carries a validateMe component, or, when none does, the file's one
// top-level object (a level file's root). `fileName` names the places in messages; prefabs and includes are read
// through `lookup` only, so that the tidying needs no disk.
TidyResult TidyLevelFile(const rw::OrderedJson& file, const std::string& fileName, const ContentFileLookup& lookup);

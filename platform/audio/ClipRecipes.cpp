// The table of named clip recipes.
#include "platform/audio/ClipRecipes.h"

#include <map>

#include "platform/core/Log.h"

namespace rw {
namespace {

// Built on first use, so recipes added from other files' static initialisers always find it.
struct Table {
  std::map<std::string, ClipRecipes::Recipe, std::less<>> recipes;
  // A copy of the map's keys, kept so that Names() can hand out a reference instead of building a
  // list per call.
  std::vector<std::string> names;
};

Table& TheTable() {
  static Table table;
  return table;
}

}  // namespace

bool ClipRecipes::Add(std::string_view name, Recipe recipe) {
  Table& table = TheTable();
  if (name.empty() || recipe == nullptr) {
    Log::Warn("audio: refused a clip recipe without a name or without a body ('{}')", name);
    return false;
  }
  // emplace leaves an existing entry as it is and reports false, so a refused duplicate changes
  // neither the map nor the list of names.
  if (!table.recipes.emplace(std::string(name), recipe).second) {
    Log::Warn("audio: a second clip recipe named '{}' was refused; the first one stays", name);
    return false;
  }
  // Rebuilt in full because the map iterates in key order: "bell" added after "chime" is still
  // listed first. References to elements of the old list end here.
  table.names.clear();
  for (const auto& [known, unused] : table.recipes) table.names.push_back(known);
  return true;
}

const std::vector<std::string>& ClipRecipes::Names() { return TheTable().names; }

bool ClipRecipes::Has(std::string_view name) { return TheTable().recipes.contains(name); }

std::optional<PcmClip> ClipRecipes::Render(std::string_view name) {
  const auto& recipes = TheTable().recipes;
  const auto it = recipes.find(name);
  if (it == recipes.end()) return std::nullopt;
  return it->second();
}

}  // namespace rw

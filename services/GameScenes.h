// Scene loads as the game makes them: the next scene starts with game time running, whatever had stopped it in
// this one (a result panel, the pause, a tutorial card). The time scale outlives a load, so it is set here, once.
#pragma once

#include <string_view>

namespace GameScenes {

void Load(std::string_view name);
// The scene playing now, loaded again (a restart, the next level).
void Reload();

}  // namespace GameScenes

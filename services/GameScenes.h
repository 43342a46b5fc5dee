// Scene loads as the game makes them: the next scene starts with game time running, whatever had stopped it in
// this one (a result panel, the pause, a tutorial card). The time scale outlives a load, so it is set here, once.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace GameScenes {

void Load(std::string_view name);
// The scene playing now, loaded again (a restart, the next level).
void Reload();

// A scene that could not be loaded from a scene that cannot stay (the gameplay scene failing its own restart),
// kept for the menu loaded in its place to say so; the menu takes it once.
void NoteFailedLoad(std::string scene);
std::optional<std::string> TakeFailedLoad();

}  // namespace GameScenes

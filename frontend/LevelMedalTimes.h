// A level's medal times as the menus know them: read from the head of its file, once a run, without building it.
#pragma once

#include <optional>
#include <string>

#include "services/Medals.h"

// Level `level`'s medal times (1 to 25), none when its file gives none or cannot be read (logged once).
std::optional<MedalTimes> LevelMedalTimesOf(int level);

// The line the level select shows for the level chosen: what each medal asks for and the gems brought so far,
// "Gold 0:40.00 · Silver 0:48.00 · Bronze 1:00.00 · Gems 2/3".
std::string LevelGoalsText(int level);

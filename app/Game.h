// Start-up of the game from a parsed command line: data directory, engine, content check, first scene.
#pragma once

#include "app/CommandLine.h"

// Runs the game to its end and returns the exit status.
int RunGame(const CommandLine& cl);

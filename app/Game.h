// Start-up of the game from a parsed command line: data directory, engine, content check, first scene.
#pragma once

#include "app/CommandLine.h"

// Logged right before the first frame, when SIGINT and SIGTERM already quit through the engine: a harness that
// signals the game waits for it.
inline constexpr const char* kGameReadyLine = "ready; SIGINT or SIGTERM quits";

// Runs the game to its end and returns the exit status.
int RunGame(const CommandLine& cl);

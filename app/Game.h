// Start-up of the game from a parsed command line: data directory, engine, content check, first scene.
#pragma once

#include "app/CommandLine.h"
#include "platform/core/Math.h"

// Logged right before the first frame, when SIGINT and SIGTERM already quit through the engine: a harness that
// signals the game waits for it.
inline constexpr const char* kGameReadyLine = "ready; SIGINT or SIGTERM quits";

// The loading screens' colour (/Canvas/LoadingScreenPanel of the menu and the gameplay scene): the window opens
// filled with it, and the first frame, the menu's loading screen, comes up on the colour already shown.
inline constexpr rw::Color kStartColour{0x0d / 255.0f, 0x15 / 255.0f, 0x26 / 255.0f, 1};

// Runs the game to its end and returns the exit status.
int RunGame(const CommandLine& cl);

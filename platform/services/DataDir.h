// Where the player's files live: --data-dir, else $XDG_DATA_HOME/rollway, else ~/.local/share/rollway.
#pragma once

#include <filesystem>
#include <functional>
#include <optional>

namespace rw {

// Reads one environment variable (nullptr when unset); tests pass their own.
using EnvLookup = std::function<const char*(const char*)>;

// Creates the directory. One that has no home or cannot be written is replaced, with a warning, by a
// directory under the system's temporary directory, so the game always starts.
std::filesystem::path ResolveDataDir(const std::optional<std::filesystem::path>& overrideDir = std::nullopt,
                                     const EnvLookup& env = {});

}  // namespace rw

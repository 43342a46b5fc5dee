// Where the player's files live: --data-dir, else $XDG_DATA_HOME/rollway, else ~/.local/share/rollway.
#pragma once

#include <filesystem>
#include <functional>
#include <optional>

namespace rw {

// Reads one environment variable (nullptr when unset); tests pass their own.
using EnvLookup = std::function<const char*(const char*)>;
// Whether this process may create files in an existing directory; tests pass their own to stand for a read-only
// directory where permission bits do not stop the user (root).
using WriteCheck = std::function<bool(const std::filesystem::path&)>;

// Creates the directory, private to this user (mode 0700). Only a directory of this user is used: of one that
// others can write, the mode is left as the player set it, with a warning, and one that cannot be written is still
// used for its saves, which are played on without being updated. One that has no home, belongs to another user or
// cannot be made is replaced, with a warning, by $XDG_RUNTIME_DIR/rollway or a new private directory under the
// temporary directory, so the game always starts. Empty when even that fails: nothing is written then.
std::filesystem::path ResolveDataDir(const std::optional<std::filesystem::path>& overrideDir = std::nullopt,
                                     const EnvLookup& env = {}, const WriteCheck& canWrite = {});

}  // namespace rw

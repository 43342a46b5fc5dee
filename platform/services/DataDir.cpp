// Where the player's files live, and the fallback when that place cannot be used.
#include "platform/services/DataDir.h"

#include <unistd.h>

#include <cstdlib>
#include <string>
#include <system_error>

#include "platform/core/Log.h"

namespace rw {
namespace {

std::optional<std::filesystem::path> Preferred(const std::optional<std::filesystem::path>& overrideDir,
                                               const EnvLookup& env) {
  if (overrideDir) return overrideDir;
  const char* xdg = env("XDG_DATA_HOME");
  // A relative XDG_DATA_HOME is to be ignored, so a game started from another directory finds the same files.
  if (xdg != nullptr && xdg[0] == '/') return std::filesystem::path(xdg) / "rollway";
  const char* home = env("HOME");
  if (home != nullptr && home[0] == '/') return std::filesystem::path(home) / ".local" / "share" / "rollway";
  Log::Warn("data directory: neither XDG_DATA_HOME nor HOME is set to an absolute path");
  return std::nullopt;
}

// Empty when the directory exists (or was made) and can be written; otherwise why not.
std::string Unusable(const std::filesystem::path& dir) {
  std::error_code ec;
  std::filesystem::create_directories(dir, ec);
  if (ec) return ec.message();
  if (!std::filesystem::is_directory(dir, ec)) return "not a directory";
  if (::access(dir.c_str(), W_OK | X_OK) != 0) return std::error_code(errno, std::generic_category()).message();
  return {};
}

}  // namespace

std::filesystem::path ResolveDataDir(const std::optional<std::filesystem::path>& overrideDir, const EnvLookup& env) {
  const EnvLookup lookup = env ? env : EnvLookup([](const char* name) { return std::getenv(name); });
  if (const auto preferred = Preferred(overrideDir, lookup)) {
    const std::string problem = Unusable(*preferred);
    if (problem.empty()) return *preferred;
    Log::Warn("data directory: cannot use {}: {}", preferred->string(), problem);
  }
  std::error_code ec;
  std::filesystem::path temp = std::filesystem::temp_directory_path(ec);
  if (ec) temp = "/tmp";
  const std::filesystem::path fallback = temp / ("rollway-" + std::to_string(::getuid()));
  const std::string problem = Unusable(fallback);
  if (problem.empty()) {
    Log::Warn("data directory: using {} instead; settings and progress may not outlast this machine's restart",
              fallback.string());
  } else {
    Log::Error("data directory: cannot use {} either: {}; settings and progress last for this run only",
               fallback.string(), problem);
  }
  return fallback;
}

}  // namespace rw

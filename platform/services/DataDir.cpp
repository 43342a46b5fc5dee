// Where the player's files live, and the fallback when that place cannot be used.
#include "platform/services/DataDir.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "platform/core/Log.h"

namespace rw {
namespace {

constexpr mode_t kOthersWrite = S_IWGRP | S_IWOTH;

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

std::string Octal(mode_t mode) {
  char text[8];
  std::snprintf(text, sizeof text, "%04o", static_cast<unsigned>(mode & 07777));
  return text;
}

// Each missing directory of the path is made private to this user, whatever the umask says: mkdir's mode can only
// lose bits to it. So only a directory that was there before can be open to others.
std::optional<std::string> MakeDirectories(const std::filesystem::path& dir) {
  std::filesystem::path sofar;
  for (const std::filesystem::path& part : dir) {
    sofar /= part;
    if (::mkdir(sofar.c_str(), 0700) != 0 && errno != EEXIST) {
      return Format("cannot create {}: {}", sofar.string(), std::strerror(errno));
    }
  }
  return std::nullopt;
}

struct Verdict {
  std::string problem;  // empty when the directory can be used
  bool readOnly = false;
};

Verdict Check(const std::filesystem::path& dir, const WriteCheck& canWrite) {
  if (const auto problem = MakeDirectories(dir)) return {*problem};
  struct stat info {};
  if (::stat(dir.c_str(), &info) != 0) return {std::strerror(errno)};
  if (!S_ISDIR(info.st_mode)) return {"not a directory"};
  // Another user's directory could hand our saves to them, or feed us a planted link.
  if (info.st_uid != ::geteuid()) {
    return {Format("it belongs to user {}, not to this user ({})", info.st_uid, ::geteuid())};
  }
  if ((info.st_mode & kOthersWrite) != 0) {
    // The player's own, and maybe shared on purpose (a 1777 directory): its mode is theirs to set, never ours. The
    // saves in it are written through temporaries and renames that never follow a link, so it is used all the same.
    Log::Warn("data directory: other users can write to {} (mode {}); its mode is left as it is", dir.string(),
              Octal(info.st_mode));
  }
  if (canWrite(dir)) return {};
  if (::access(dir.c_str(), R_OK | X_OK) != 0) {
    return {Format("it can be neither written nor read: {}", std::strerror(errno))};
  }
  return {"", true};
}

// $XDG_RUNTIME_DIR, when it is absolute, this user's and nobody else's to write.
std::optional<std::filesystem::path> RuntimeDir(const EnvLookup& env) {
  const char* runtime = env("XDG_RUNTIME_DIR");
  if (runtime == nullptr || runtime[0] != '/') return std::nullopt;
  struct stat info {};
  if (::stat(runtime, &info) != 0 || !S_ISDIR(info.st_mode)) return std::nullopt;
  if (info.st_uid != ::geteuid() || (info.st_mode & kOthersWrite) != 0) return std::nullopt;
  return std::filesystem::path(runtime);
}

// Never a fixed name in a shared directory: another user could have made it first, or planted links in it.
std::filesystem::path Fallback(const EnvLookup& env, const WriteCheck& canWrite) {
  if (const auto runtime = RuntimeDir(env)) {
    const std::filesystem::path dir = *runtime / "rollway";
    const Verdict verdict = Check(dir, canWrite);
    if (verdict.problem.empty() && !verdict.readOnly) {
      Log::Warn("data directory: using {} instead; settings and progress last until this machine restarts",
                dir.string());
      return dir;
    }
    Log::Warn("data directory: cannot use {}: {}", dir.string(),
              verdict.readOnly ? "it cannot be written" : verdict.problem);
  }
  const char* tmp = env("TMPDIR");
  const std::filesystem::path temp = tmp != nullptr && tmp[0] == '/' ? tmp : "/tmp";
  std::string dir = (temp / ("rollway-" + std::to_string(::geteuid()) + "-XXXXXX")).string();
  if (::mkdtemp(dir.data()) != nullptr) {
    Log::Warn("data directory: using {} instead, made for this run; settings and progress last for this run only",
              dir);
    return dir;
  }
  const std::string problem = std::strerror(errno);
  Log::Error("data directory: cannot make a directory under {} either: {}; settings and progress last for this run "
             "only, and no file is written", temp.string(), problem);
  return {};
}

}  // namespace

std::filesystem::path ResolveDataDir(const std::optional<std::filesystem::path>& overrideDir, const EnvLookup& env,
                                     const WriteCheck& canWrite) {
  const EnvLookup lookup = env ? env : EnvLookup([](const char* name) { return std::getenv(name); });
  const WriteCheck writable = canWrite ? canWrite : WriteCheck([](const std::filesystem::path& dir) {
    return ::access(dir.c_str(), W_OK | X_OK) == 0;
  });
  if (const auto preferred = Preferred(overrideDir, lookup)) {
    const Verdict verdict = Check(*preferred, writable);
    if (verdict.problem.empty()) {
      if (verdict.readOnly) {
        Log::Warn("data directory: {} cannot be written; its settings and progress are played on, but what changes "
                  "in this run cannot be saved", preferred->string());
      }
      return *preferred;
    }
    Log::Warn("data directory: cannot use {}: {}", preferred->string(), verdict.problem);
  }
  return Fallback(lookup, writable);
}

}  // namespace rw

// The device services of the desktop game.
#include "platform/services/DesktopDevice.h"

#include <SDL.h>
#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <optional>
#include <string_view>

#include "platform/core/Log.h"

extern char** environ;

namespace rw {
namespace {

constexpr Uint16 kRumbleLow = 0x7fff;
constexpr Uint16 kRumbleHigh = 0xffff;
constexpr const char* kOpener = "xdg-open";
constexpr const char* kDefaultPath = "/usr/local/bin:/usr/bin:/bin";

// Searched by hand so a missing opener is reported, instead of a child that fails where nobody looks.
std::optional<std::string> FindOnPath(std::string_view name) {
  const char* env = std::getenv("PATH");
  std::string_view path = (env != nullptr && env[0] != '\0') ? env : kDefaultPath;
  while (!path.empty()) {
    const std::size_t colon = path.find(':');
    const std::string_view dir = path.substr(0, colon);
    path.remove_prefix(colon == std::string_view::npos ? path.size() : colon + 1);
    // An empty or relative entry means the current directory, which is no place to pick an opener from.
    if (dir.empty() || dir.front() != '/') continue;
    const std::string candidate = std::string(dir) + "/" + std::string(name);
    struct stat info {};
    if (::stat(candidate.c_str(), &info) == 0 && S_ISREG(info.st_mode) && ::access(candidate.c_str(), X_OK) == 0) {
      return candidate;
    }
  }
  return std::nullopt;
}

}  // namespace

DesktopDevice::~DesktopDevice() { ReapOpeners(); }

void DesktopDevice::Vibrate(int milliseconds) {
  RecordingDevice::Vibrate(milliseconds);
  if (milliseconds <= 0 || SDL_WasInit(SDL_INIT_GAMECONTROLLER) == 0) return;
  for (int i = 0; i < SDL_NumJoysticks(); ++i) {
    // Only the pads that the input system has opened are found here; others are left alone.
    SDL_GameController* pad = SDL_GameControllerFromInstanceID(SDL_JoystickGetDeviceInstanceID(i));
    if (pad != nullptr) SDL_GameControllerRumble(pad, kRumbleLow, kRumbleHigh, static_cast<Uint32>(milliseconds));
  }
}

void DesktopDevice::SetScreenNeverSleep(bool neverSleep) {
  RecordingDevice::SetScreenNeverSleep(neverSleep);
  if (SDL_WasInit(SDL_INIT_VIDEO) == 0) return;
  if (neverSleep) {
    SDL_DisableScreenSaver();
  } else {
    SDL_EnableScreenSaver();
  }
}

bool DesktopDevice::OpenUrl(const std::string& url) {
  ReapOpeners();
  if (!RecordingDevice::OpenUrl(url)) return false;
  if (links_ == Links::RecordOnly) return true;
  return Launch(url);
}

int DesktopDevice::FailedLinks() {
  ReapOpeners();
  return RecordingDevice::FailedLinks();
}

bool DesktopDevice::Launch(const std::string& url) {
  const std::optional<std::string> opener = FindOnPath(kOpener);
  if (!opener) {
    Log::Error("links: cannot open {}: {} was not found on PATH (install xdg-utils)", url, kOpener);
    CountFailedLink();
    return false;
  }
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
  // The address travels as one argument of its own: no shell ever sees it.
  std::string arg0 = kOpener;
  std::string arg1 = url;
  char* argv[] = {arg0.data(), arg1.data(), nullptr};
  // The game ignores SIGPIPE and SIGXFSZ for itself; the opener, a shell script of pipelines, gets them back.
  posix_spawnattr_t attributes;
  posix_spawnattr_init(&attributes);
  sigset_t defaults;
  sigemptyset(&defaults);
  sigaddset(&defaults, SIGPIPE);
  sigaddset(&defaults, SIGXFSZ);
  posix_spawnattr_setsigdefault(&attributes, &defaults);
  posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSIGDEF);
  pid_t pid = 0;
  const int result = posix_spawn(&pid, opener->c_str(), &actions, &attributes, argv, environ);
  posix_spawn_file_actions_destroy(&actions);
  posix_spawnattr_destroy(&attributes);
  if (result != 0) {
    Log::Error("links: cannot start {} for {}: {}", *opener, url, std::strerror(result));
    CountFailedLink();
    return false;
  }
  openers_.emplace_back(pid, url);
  return true;
}

void DesktopDevice::ReapOpeners() {
  std::erase_if(openers_, [this](const std::pair<pid_t, std::string>& opener) {
    int status = 0;
    const pid_t done = ::waitpid(opener.first, &status, WNOHANG);
    if (done == 0) return false;
    if (done > 0 && !(WIFEXITED(status) && WEXITSTATUS(status) == 0)) {
      Log::Warn("links: {} failed for {} (status {})", kOpener, opener.second, status);
      CountFailedLink();
    }
    return true;
  });
}

}  // namespace rw

// Opening the window and its GL context, the event pump, fullscreen and the vsync check.
#include "platform/os/Window.h"

#include <SDL.h>

#include <cmath>

#include "platform/core/Log.h"
#include "platform/core/ProcessClock.h"
#include "platform/core/Screen.h"
#include "platform/os/DisplayMode.h"
#include "platform/os/DriverAllocations.h"

namespace rw {
namespace {

constexpr Uint32 kRequiredSystems = SDL_INIT_VIDEO | SDL_INIT_EVENTS;
constexpr int kVsyncProbeFrames = 60;
// Swaps faster than this many times the display's rate do not wait for it.
constexpr float kVsyncTolerance = 1.5f;

}  // namespace

// Builds the window in steps on an object that exists as soon as SDL video is up, so a later
// failure just returns and the destructor undoes the steps reached. Missing game controller
// support is only a warning.
std::unique_ptr<Window> Window::Open(const WindowSettings& settings, std::string& error, const ContextCheck& check) {
  const IgnoreDriverAllocations driverAllocations;
  auto fail = [&error](std::string why) -> std::unique_ptr<Window> {
    error = std::move(why);
    Log::Error("{}", error);
    return nullptr;
  };
  if (SDL_InitSubSystem(kRequiredSystems) != 0) return fail(Format("cannot start SDL video: {}", SDL_GetError()));
  std::unique_ptr<Window> w(new Window());
  if (SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER) != 0) {
    Log::Warn("no game controller support: {}", SDL_GetError());
  } else {
    w->gameControllerStarted_ = true;
  }

  // SDL reads these attributes when it creates the window and the context, so they have to be set
  // before both.
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_FLAGS, SDL_GL_CONTEXT_FORWARD_COMPATIBLE_FLAG);
  SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
  SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
  SDL_GL_SetAttribute(SDL_GL_RED_SIZE, 8);
  SDL_GL_SetAttribute(SDL_GL_GREEN_SIZE, 8);
  SDL_GL_SetAttribute(SDL_GL_BLUE_SIZE, 8);

  Uint32 flags = SDL_WINDOW_OPENGL | SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI;
  if (settings.fullscreen) flags |= SDL_WINDOW_FULLSCREEN_DESKTOP;
  // A negative minimum counts as 0. Each axis is then raised on its own: 800x600 with a minimum of
  // 960x540 opens at 960x600.
  const glm::ivec2 smallest = glm::max(settings.minimumSize, glm::ivec2(0));
  const glm::ivec2 size = glm::max(glm::ivec2(settings.width, settings.height), smallest);
  if (size != glm::ivec2(settings.width, settings.height)) {
    Log::Warn("window: {}x{} is below the smallest window, {}x{}; it opens at {}x{}", settings.width, settings.height,
              smallest.x, smallest.y, size.x, size.y);
  }
  w->window_ = SDL_CreateWindow(settings.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, size.x, size.y,
                                flags);
  if (w->window_ == nullptr) return fail(Format("cannot open a window: {}", SDL_GetError()));
  if (smallest.x > 0 && smallest.y > 0) SDL_SetWindowMinimumSize(w->window_, smallest.x, smallest.y);
  Log::Info("window shown {} ms after start", std::lround(MillisecondsSinceProcessStart()));
  w->context_ = SDL_GL_CreateContext(w->window_);
  if (w->context_ == nullptr) {
    return fail(Format("cannot create an OpenGL 3.3 core context: {}", SDL_GetError()));
  }
  if (SDL_GL_MakeCurrent(w->window_, w->context_) != 0) {
    return fail(Format("cannot make the OpenGL context current: {}", SDL_GetError()));
  }
  if (check && !check(error)) return fail(error);

  w->fullscreen_ = settings.fullscreen;
  SDL_DisplayMode mode{};
  // Without a reported rate, refreshRate_ keeps its default of 60, and WatchVsync compares against
  // that.
  if (SDL_GetCurrentDisplayMode(SDL_GetWindowDisplayIndex(w->window_), &mode) == 0 && mode.refresh_rate > 0) {
    w->refreshRate_ = static_cast<float>(mode.refresh_rate);
  }
  if (!settings.vsync) {
    SDL_GL_SetSwapInterval(0);  // refused by some drivers (Xvfb's GLX); the frame cap paces the loop anyway
    w->ReportVsync(false, "turned off by --no-vsync or the settings");
  } else if (SDL_GL_SetSwapInterval(1) != 0) {
    w->ReportVsync(false, "the driver refuses a swap interval");
  } else {
    w->ReportVsync(true, "");
  }
  w->RefreshSizes();
  return w;
}

// Also runs for a window Open gave up on, hence the null checks. SDL counts the starts of each
// subsystem, so only those that Open started are quit here, after the context and the window are
// gone.
Window::~Window() {
  for (auto& [id, listener] : closeListeners_) listener();
  closeListeners_.clear();
  if (context_ != nullptr) SDL_GL_DeleteContext(context_);
  if (window_ != nullptr) SDL_DestroyWindow(window_);
  if (gameControllerStarted_) SDL_QuitSubSystem(SDL_INIT_GAMECONTROLLER);
  SDL_QuitSubSystem(kRequiredSystems);
}

// Keeps the window's flag and the engine's in step; without a current engine only the window's
// flag is set. The reason is read only when vsync is off.
void Window::ReportVsync(bool active, const char* why) {
  vsyncActive_ = active;
  if (!active) Log::Info("vsync off ({}); frames are paced by the frame cap", why);
  if (Engine* engine = Engine::Current()) engine->SetVsyncActive(active);
}

// The two sizes differ on a high-DPI screen: 1280x720 points at scale 2 are 2560x1440 pixels. The
// shared screen size is in points and keeps its last value while either side is zero.
void Window::RefreshSizes() {
  SDL_GetWindowSize(window_, &pointSize_.x, &pointSize_.y);
  SDL_GL_GetDrawableSize(window_, &pixelSize_.x, &pixelSize_.y);
  if (pointSize_.x > 0 && pointSize_.y > 0) SetScreenSize(Vec2(pointSize_));
}

void Window::PollInput(InputState& input) {
  (void)input;
  SDL_Event e;
  while (SDL_PollEvent(&e) != 0) {
    // The window acts first, so a listener that gets a resize event already finds the new sizes.
    HandleOwnEvent(e);
    for (size_t i = 0; i < listeners_.size(); ++i) listeners_[i].second(e);
  }
}

void Window::HandleOwnEvent(const SDL_Event& e) {
  switch (e.type) {
    case SDL_QUIT:
      Log::Info("the window was closed");
      if (Engine* engine = Engine::Current()) engine->RequestQuit(0);
      break;
    case SDL_WINDOWEVENT:
      switch (e.window.event) {
        case SDL_WINDOWEVENT_SIZE_CHANGED:
        case SDL_WINDOWEVENT_RESIZED: RefreshSizes(); break;
        case SDL_WINDOWEVENT_MINIMIZED:
        case SDL_WINDOWEVENT_HIDDEN: SetBackground(true); break;
        case SDL_WINDOWEVENT_RESTORED:
        case SDL_WINDOWEVENT_MAXIMIZED:
        case SDL_WINDOWEVENT_SHOWN:
        case SDL_WINDOWEVENT_EXPOSED: SetBackground(false); break;
        default: break;
      }
      break;
    case SDL_KEYDOWN:
      // A held key repeats its down event; without this, holding F11 would flip fullscreen back
      // and forth.
      if (e.key.repeat != 0) break;
      if (e.key.keysym.sym == SDLK_F11) SetFullscreen(!fullscreen_);
      if (e.key.keysym.sym == SDLK_F12) screenshotRequested_ = true;
      break;
    default: break;
  }
}

void Window::SetBackground(bool background) {
  Engine* engine = Engine::Current();
  // One change can bring several events, such as restored and then exposed. Only the first that
  // differs from the engine's state gets through, so each change is logged once.
  if (engine == nullptr || engine->background() == background) return;
  engine->SetBackground(background);
  if (background) {
    Log::Info("the window cannot be seen; {} frames a second until it can", Engine::kBackgroundFps);
  } else {
    Log::Info("the window can be seen again");
  }
}

// When SDL refuses, fullscreen_ keeps its old value, which is how SetWindowFullscreen detects the
// refusal. Sizes are refreshed before the listeners run, so they can lay out for the new mode;
// asking for the current mode tells no listener.
void Window::SetFullscreen(bool on) {
  if (SDL_SetWindowFullscreen(window_, on ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0) != 0) {
    Log::Warn("cannot {} fullscreen: {}", on ? "enter" : "leave", SDL_GetError());
    return;
  }
  const bool changed = fullscreen_ != on;
  fullscreen_ = on;
  RefreshSizes();
  if (!changed) return;
  for (const auto& listener : fullscreenListeners_) listener(on);
}

bool Window::SetVsync(bool on) {
  // Restarts the probe in WatchVsync, so a newly accepted swap interval is measured afresh even
  // after an earlier probe has finished.
  vsyncSamples_ = 0;
  if (!on) {
    SDL_GL_SetSwapInterval(0);  // refused by some drivers; the frame cap paces the loop anyway
    ReportVsync(false, "turned off in the settings");
    return true;
  }
  if (SDL_GL_SetSwapInterval(1) != 0) {
    ReportVsync(false, "the driver refuses a swap interval");
    return false;
  }
  ReportVsync(true, "");
  return true;
}

bool SetWindowFullscreen(bool on) {
  Engine* engine = Engine::Current();
  Window* window = engine != nullptr ? engine->Find<Window>() : nullptr;
  if (window == nullptr) return false;
  window->SetFullscreen(on);
  return window->fullscreen() == on;
}

bool SetWindowVsync(bool on) {
  Engine* engine = Engine::Current();
  Window* window = engine != nullptr ? engine->Find<Window>() : nullptr;
  return window != nullptr && window->SetVsync(on);
}

// Event and close listeners draw their ids from one counter starting at 1, so no id appears in
// both lists. Removing an id that is not in the list does nothing.
int Window::AddEventListener(EventListener listener) {
  listeners_.emplace_back(nextListenerId_, std::move(listener));
  return nextListenerId_++;
}

void Window::RemoveEventListener(int id) {
  std::erase_if(listeners_, [id](const auto& entry) { return entry.first == id; });
}

int Window::AddCloseListener(std::function<void()> listener) {
  closeListeners_.emplace_back(nextListenerId_, std::move(listener));
  return nextListenerId_++;
}

void Window::RemoveCloseListener(int id) {
  std::erase_if(closeListeners_, [id](const auto& entry) { return entry.first == id; });
}

void Window::AddFullscreenListener(std::function<void(bool)> listener) {
  fullscreenListeners_.push_back(std::move(listener));
}

// Reading clears the request, so several F12 presses between two calls count as one.
bool Window::TakeScreenshotRequest() { return std::exchange(screenshotRequested_, false); }

void Window::Swap() {
  SDL_GL_SwapWindow(window_);
  WatchVsync();
}

// Timing 60 intervals takes 61 swaps: the first call only stores the start time, calls 2 to 60
// just count, and call 61 works out the rate. The count then stays at 61, which ends the probe
// until SetVsync resets it.
void Window::WatchVsync() {
  if (!vsyncActive_ || vsyncSamples_ > kVsyncProbeFrames) return;
  const Uint64 now = SDL_GetPerformanceCounter();
  if (vsyncSamples_++ == 0) {
    vsyncWatchStart_ = now;
    return;
  }
  if (vsyncSamples_ <= kVsyncProbeFrames) return;
  const double seconds = static_cast<double>(now - vsyncWatchStart_) / static_cast<double>(SDL_GetPerformanceFrequency());
  // On a 60 Hz display the limit is 90 swaps a second: 60 swaps in 0.5 s make 120, so vsync is
  // reported off, while 60 in 0.8 s make 75 and it stays on. The floor on seconds prevents a
  // division by zero.
  const double rate = kVsyncProbeFrames / std::max(seconds, 1e-6);
  if (rate > refreshRate_ * kVsyncTolerance) ReportVsync(false, "swaps do not wait for the display");
}

}  // namespace rw

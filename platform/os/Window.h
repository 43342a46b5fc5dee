// The game's window and its OpenGL 3.3 core context, as SDL2 opens them; whether the context can draw is for the
// drawing side to judge (render checks it and fills the window). It owns SDL's video, game-controller and event
// subsystems and pumps the events once per frame in PollInput, handing each one to every listener (input devices
// register here); it handles quitting, resizing, F11 (fullscreen) and F12 (screenshot) itself.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/core/Engine.h"

// Declared, not included: game code opens and sizes the window through this header, and SDL stays with the
// platform layers that name it (the input devices, which listen to the events, include <SDL.h> themselves).
struct SDL_Window;
union SDL_Event;

namespace rw {

struct WindowSettings {
  int width = 1280;   // points
  int height = 720;
  bool fullscreen = false;
  bool vsync = true;
  std::string title = "Rollway";
  // Points the window never shrinks below, by the player's hand or the size asked for (0: no limit).
  glm::ivec2 minimumSize{0};
};

class Window : public Subsystem {
 public:
  using EventListener = std::function<void(const SDL_Event&)>;
  // Asked about the new context as soon as it is current, before the swap interval is set: false, with the reason
  // in `error`, closes the window again.
  using ContextCheck = std::function<bool(std::string& error)>;

  // Opens the window with its context current; on failure returns null and says why in `error` (also logged).
  static std::unique_ptr<Window> Open(const WindowSettings& settings, std::string& error,
                                      const ContextCheck& check = {});
  ~Window() override;
  Window(const Window&) = delete;
  Window& operator=(const Window&) = delete;

  void PollInput(InputState& input) override;
  int Priority() const override { return -100; }

  // Listeners see every event, in the order they were added; the id removes one again.
  int AddEventListener(EventListener listener);
  void RemoveEventListener(int id);
  // Called just before the GL context goes, so GL resources can be released while it still exists.
  int AddCloseListener(std::function<void()> listener);
  void RemoveCloseListener(int id);
  // Told each time the window enters or leaves fullscreen, by F11 or by SetFullscreen.
  void AddFullscreenListener(std::function<void(bool fullscreen)> listener);

  // Size in points (what pointer events use) and in pixels (the drawable; larger on high-DPI screens).
  Vec2 SizeInPoints() const { return Vec2(pointSize_); }
  Vec2 DrawableSize() const { return Vec2(pixelSize_); }
  glm::ivec2 DrawablePixels() const { return pixelSize_; }
  bool fullscreen() const { return fullscreen_; }
  void SetFullscreen(bool on);
  bool vsyncActive() const { return vsyncActive_; }
  // Asks the driver to wait (or not) for the display; false when it refuses.
  bool SetVsync(bool on);

  void Swap();
  // True once after F12 was pressed.
  bool TakeScreenshotRequest();
  SDL_Window* handle() const { return window_; }

 private:
  Window() = default;
  void RefreshSizes();
  void HandleOwnEvent(const SDL_Event& e);
  void WatchVsync();
  void SetBackground(bool background);
  void ReportVsync(bool active, const char* why);

  SDL_Window* window_ = nullptr;
  void* context_ = nullptr;  // an SDL_GLContext
  glm::ivec2 pointSize_{0};
  glm::ivec2 pixelSize_{0};
  bool fullscreen_ = false;
  bool vsyncActive_ = false;
  bool screenshotRequested_ = false;
  bool gameControllerStarted_ = false;
  int nextListenerId_ = 1;
  std::vector<std::pair<int, EventListener>> listeners_;
  std::vector<std::pair<int, std::function<void()>>> closeListeners_;
  std::vector<std::function<void(bool)>> fullscreenListeners_;
  // Swaps timed while vsync is claimed: a driver that accepts the swap interval but does not wait is caught here.
  int vsyncSamples_ = 0;
  std::uint64_t vsyncWatchStart_ = 0;
  float refreshRate_ = 60;
};

}  // namespace rw

// The outside services the game talks to, each behind an interface with a real implementation and a test double.
// The engine owns one of each; game code reaches them through the facades below, never through a concrete class.
#pragma once

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace rw {

class RewardedOverlay;

// Integers by case-sensitive string key, kept across launches.
class PrefsStore {
 public:
  virtual ~PrefsStore() = default;
  virtual bool HasKey(const std::string& key) const = 0;
  virtual int GetInt(const std::string& key, int defaultValue) const = 0;
  // Reaches durable storage before it returns (or logs why it could not).
  virtual void SetInt(const std::string& key, int value) = 0;
  virtual std::map<std::string, int> All() const = 0;
};

struct AnalyticsEvent {
  double time = 0;  // real seconds since start-up
  std::string name;
  std::map<std::string, std::string> data;
};

class AnalyticsBackend {
 public:
  virtual ~AnalyticsBackend() = default;
  virtual void CustomEvent(const std::string& name, const std::map<std::string, std::string>& data) = 0;
  virtual void Flush() = 0;
  virtual bool InitializeOnStartup() const = 0;
  // What this run has sent, in order (for the state dump and tests).
  virtual const std::vector<AnalyticsEvent>& Sent() const = 0;
};

enum class AdOutcome { Fill, NoFill, Fail };

struct AdRequest {
  bool nonPersonalised = true;
};

class Advertising {
 public:
  virtual ~Advertising() = default;
  // Calls after the first are ignored.
  virtual void Initialize() = 0;
  virtual bool IsInitialized() const = 0;
  // Success runs when the reward was earned, failure when no video could be shown, closed when the player closed
  // the video before its reward (each caller decides what that means to it; an empty one does nothing). Each runs
  // later, on the main thread, inside the frame loop.
  virtual void ShowRewardedVideo(std::function<void()> onSuccess, std::function<void()> onFailure,
                                 std::function<void()> onClosed) = 0;
  virtual void OpenStoreRating() = 0;
  virtual void SetOutcome(AdOutcome outcome) = 0;
  virtual const std::vector<AdRequest>& Requests() const = 0;
  // The in-game video overlay, for the component that draws it and its close button; none for a silent double.
  virtual RewardedOverlay* Overlay() { return nullptr; }
  // Called by the engine once a frame, after the routines have resumed: runs due callbacks, drives the overlay.
  virtual void Tick(double realDelta) { (void)realDelta; }
};

class RatingPrompt {
 public:
  virtual ~RatingPrompt() = default;
  virtual void CountCustomEvent() = 0;
  // Shows the pop-up if the prompt decides the moment has come.
  virtual void RequestShow() = 0;
  virtual bool IsShowing() const = 0;
  // The pop-up's buttons: rate opens the store page, later just closes it.
  virtual void Rate() = 0;
  virtual void Later() = 0;
  // Runs each time the pop-up really shows; the game reports it to analytics from here.
  virtual void SetOnShown(std::function<void()> onShown) = 0;
  virtual void Tick(double realDelta) { (void)realDelta; }
};

class Device {
 public:
  virtual ~Device() = default;
  virtual void Vibrate(int milliseconds) = 0;
  virtual bool IsInternetReachable() const = 0;
  virtual void SetInternetReachable(bool reachable) = 0;
  virtual void SetScreenNeverSleep(bool neverSleep) = 0;
  // Opens an http or https address in the browser; anything else is refused with a log line.
  virtual bool OpenUrl(const std::string& url) = 0;
  // Links that could not be opened so far in the run (refused, no opener, an opener that failed later): the notice
  // on screen shows each time it grows.
  virtual int FailedLinks() = 0;
  virtual const std::vector<int>& Vibrations() const = 0;
  virtual const std::vector<std::string>& OpenedUrls() const = 0;
};

// The set the engine holds. Missing entries are filled with in-memory doubles, so nothing is ever null.
struct ServiceSet {
  std::unique_ptr<PrefsStore> prefs;
  std::unique_ptr<AnalyticsBackend> analytics;
  std::unique_ptr<Advertising> ads;
  std::unique_ptr<RatingPrompt> rating;
  std::unique_ptr<Device> device;
};

}  // namespace rw

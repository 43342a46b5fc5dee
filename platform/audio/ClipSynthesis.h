// Clip recipes rendered on worker threads while the game starts, so the window does not wait for the music.
#pragma once

#include <condition_variable>
#include <deque>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <thread>
#include <utility>
#include <vector>

#include "platform/audio/SoundSynth.h"

namespace rw {

// The rendered samples of a clip by name, kept for the life of the program (they depend on nothing but the
// name); rendered here on first use, null for a name without a recipe. Safe from any thread.
std::shared_ptr<const PcmClip> RenderCachedClip(std::string_view name);
// The samples already rendered, without rendering; null when there are none yet.
std::shared_ptr<const PcmClip> CachedClip(std::string_view name);

class ClipSynthesis {
 public:
  using Finished = std::pair<std::string, std::shared_ptr<const PcmClip>>;

  // Starts rendering `names` in that order on `threads` workers.
  ClipSynthesis(std::vector<std::string> names, int threads);
  // Waits for the clips being rendered; the ones not started are dropped.
  ~ClipSynthesis();
  ClipSynthesis(const ClipSynthesis&) = delete;
  ClipSynthesis& operator=(const ClipSynthesis&) = delete;

  // Whether the name is still queued or being rendered.
  bool Pending(std::string_view name);
  // Whether any clip is.
  bool Pending();
  // Renders a queued name next.
  void Prefer(std::string_view name);
  // The clips finished since the last call, in the order they finished.
  std::vector<Finished> TakeFinished();
  // Takes a name still queued out of the queue, for the caller to render itself; false when it is not queued.
  bool Claim(std::string_view name);
  // Blocks until the name is neither queued nor being rendered.
  void Wait(std::string_view name);
  // Blocks until every clip is rendered.
  void WaitAll();

 private:
  void Work();
  bool PendingLocked(std::string_view name) const;

  std::mutex mutex_;
  std::condition_variable idle_;
  std::deque<std::string> queued_;
  std::vector<std::string> rendering_;
  std::vector<Finished> finished_;
  bool stopping_ = false;
  std::vector<std::thread> workers_;
};

}  // namespace rw

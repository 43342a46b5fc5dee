// The worker threads that render clip recipes, and the program-wide cache of rendered samples.
#include "platform/audio/ClipSynthesis.h"

#include <algorithm>
#include <map>

#include "platform/audio/ClipRecipes.h"

namespace rw {
namespace {

// Renders named clips on worker threads and keeps the samples in one program-wide cache. A name
// moves from queued_ to rendering_ and then to finished_, where TakeFinished collects it; Claim
// takes it out of the queue instead, so its caller must do the rendering. These lists are guarded
// by mutex_, while the cache has a mutex of its own that is not held during a render.
struct PcmCache {
  std::mutex mutex;
  std::map<std::string, std::shared_ptr<const PcmClip>, std::less<>> clips;
};

PcmCache& TheCache() {
  static PcmCache cache;
  return cache;
}

}  // namespace

std::shared_ptr<const PcmClip> CachedClip(std::string_view name) {
  PcmCache& cache = TheCache();
  const std::lock_guard lock(cache.mutex);
  const auto it = cache.clips.find(name);
  return it != cache.clips.end() ? it->second : nullptr;
}

std::shared_ptr<const PcmClip> RenderCachedClip(std::string_view name) {
  if (auto cached = CachedClip(name)) return cached;
  // Rendered outside the lock: two threads asking at once render twice and keep the first, which is the same.
  std::optional<PcmClip> pcm = ClipRecipes::Render(name);
  if (!pcm) return nullptr;
  auto shared = std::make_shared<const PcmClip>(std::move(*pcm));
  PcmCache& cache = TheCache();
  const std::lock_guard lock(cache.mutex);
  // If another thread stored the clip first, emplace keeps that one and this copy is dropped, so
  // both callers share the same samples.
  return cache.clips.emplace(std::string(name), std::move(shared)).first->second;
}

ClipSynthesis::ClipSynthesis(std::vector<std::string> names, int threads) : queued_(names.begin(), names.end()) {
  // No more workers than names, but at least one: 4 threads for 2 names gives 2, and an empty list
  // gives one worker that ends at once. The queue's size is read before any worker can change it.
  const int count = std::clamp(threads, 1, std::max(1, static_cast<int>(queued_.size())));
  for (int i = 0; i < count; ++i) workers_.emplace_back([this] { Work(); });
}

ClipSynthesis::~ClipSynthesis() {
  {
    const std::lock_guard lock(mutex_);
    stopping_ = true;
    queued_.clear();
  }
  for (std::thread& worker : workers_) worker.join();
}

void ClipSynthesis::Work() {
  std::unique_lock lock(mutex_);
  while (!stopping_ && !queued_.empty()) {
    std::string name = std::move(queued_.front());
    queued_.pop_front();
    rendering_.push_back(name);
    // Rendering without the lock lets other workers take names, and callers query or reorder the
    // queue, in the meantime.
    lock.unlock();
    std::shared_ptr<const PcmClip> pcm = RenderCachedClip(name);
    lock.lock();
    // Leaving rendering_ and entering finished_ happen under one lock, so a name that stops being
    // pending here already has its result waiting for TakeFinished, a null one if it has no
    // recipe.
    std::erase(rendering_, name);
    finished_.emplace_back(std::move(name), std::move(pcm));
    idle_.notify_all();
  }
}

bool ClipSynthesis::Pending(std::string_view name) {
  const std::lock_guard lock(mutex_);
  return PendingLocked(name);
}

bool ClipSynthesis::PendingLocked(std::string_view name) const {
  return std::find(queued_.begin(), queued_.end(), name) != queued_.end() ||
         std::find(rendering_.begin(), rendering_.end(), name) != rendering_.end();
}

bool ClipSynthesis::Pending() {
  const std::lock_guard lock(mutex_);
  return !queued_.empty() || !rendering_.empty();
}

void ClipSynthesis::Prefer(std::string_view name) {
  const std::lock_guard lock(mutex_);
  const auto it = std::find(queued_.begin(), queued_.end(), name);
  if (it == queued_.end() || it == queued_.begin()) return;
  std::string moved = std::move(*it);
  queued_.erase(it);
  queued_.push_front(std::move(moved));
}

std::vector<ClipSynthesis::Finished> ClipSynthesis::TakeFinished() {
  const std::lock_guard lock(mutex_);
  return std::exchange(finished_, {});
}

bool ClipSynthesis::Claim(std::string_view name) {
  const std::lock_guard lock(mutex_);
  const auto it = std::find(queued_.begin(), queued_.end(), name);
  if (it == queued_.end()) return false;
  queued_.erase(it);
  return true;
}

void ClipSynthesis::Wait(std::string_view name) {
  std::unique_lock lock(mutex_);
  idle_.wait(lock, [&] { return !PendingLocked(name); });
}

void ClipSynthesis::WaitAll() {
  std::unique_lock lock(mutex_);
  idle_.wait(lock, [this] { return queued_.empty() && rendering_.empty(); });
}

}  // namespace rw

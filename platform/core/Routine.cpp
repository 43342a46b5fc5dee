// The waits a routine can make; the engine's scheduler reads them from the promise.
#include "platform/core/Routine.h"

#include <exception>

#include "platform/core/Engine.h"
#include "platform/core/Log.h"

namespace rw {

void Routine::promise_type::unhandled_exception() {
  try {
    std::rethrow_exception(std::current_exception());
  } catch (const std::exception& e) {
    Log::Error("a routine ended with an error: {}", e.what());
  } catch (...) {
    Log::Error("a routine ended with an unknown error");
  }
}

void WaitSeconds::await_suspend(Routine::Handle h) const noexcept {
  auto& p = h.promise();
  p.wait = WaitKind::ScaledSeconds;
  p.until = Engine::Get().time().scaledNow + seconds;
}

void WaitRealSeconds::await_suspend(Routine::Handle h) const noexcept {
  auto& p = h.promise();
  p.wait = WaitKind::RealSeconds;
  p.until = Engine::Get().time().realNow + seconds;
}

void NextFrame::await_suspend(Routine::Handle h) const noexcept {
  auto& p = h.promise();
  p.wait = WaitKind::Frames;
  p.untilFrame = Engine::Get().time().frame + 1;
}

}  // namespace rw

// The waits a routine can make; the engine's scheduler reads them from the promise.
#include "platform/core/Routine.h"

#include <exception>

#include "platform/core/Component.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"

namespace rw {

void Routine::promise_type::unhandled_exception() {
  // The routine ends here; its component goes quiet as if the step had been any other hook.
  std::string what = "an exception of an unknown type";
  try {
    std::rethrow_exception(std::current_exception());
  } catch (const std::exception& e) {
    what = e.what();
  } catch (...) {
  }
  if (owner != nullptr) {
    owner->Fault("a routine", what);
  } else {
    Log::Error("a routine ended with an error: {}", what);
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

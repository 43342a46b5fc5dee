// ConfettiSetup: children 1..4 shown, then their particle effects started, both in child order.
#include "actors/ConfettiSetup.h"

#include <algorithm>

#include "platform/core/Log.h"
#include "platform/physics/Collision.h"
#include "platform/render/ParticleSystem.h"

RW_COMPONENT(ConfettiSetup) {}

void ConfettiSetup::OnCollisionEnter(const rw::Collision& collision) {
  if (collision.tag() != "Player") return;
  // Clamped to the children present: with 3 children last is 2, so bursts 1 and 2 still fire after
  // the warning; with none it is -1 and both loops are skipped.
  const int last = std::min(kLastBurst, transform().childCount() - 1);
  if (last < kLastBurst) {
    rw::Log::Warn("{}: ConfettiSetup has {} children; its bursts are children {} to {}", gameObject().Path(),
                  transform().childCount(), kFirstBurst, kLastBurst);
  }
  for (int i = kFirstBurst; i <= last; ++i) transform().GetChild(i)->gameObject().SetActive(true);
  for (int i = kFirstBurst; i <= last; ++i) {
    // A child without a particle system of its own is shown but plays nothing.
    if (auto* burst = transform().GetChild(i)->gameObject().GetComponent<rw::ParticleSystem>()) burst->Play();
  }
}

// Gem: picked up by the ball once, reported to the level's host.
#include "actors/Gem.h"

#include "actors/LevelHost.h"
#include "platform/core/Log.h"
#include "platform/physics/Collider.h"

RW_COMPONENT(Gem) { t.SinglePerObject(); }

void Gem::OnTriggerEnter(rw::Collider& other) {
  if (picked_ || other.gameObject().tag != tagToCheck) return;
  picked_ = true;
  if (auto* volume = GetComponent<rw::Collider>()) volume->SetEnabled(false);
  if (body) body->SetActive(false);
  if (sparkle) sparkle->SetActive(true);
  if (LevelHost* host = LevelHost::Current()) host->GemPicked(index);
}

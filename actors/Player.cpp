// Player: moves and turns by the axes, in game time.
#include "actors/Player.h"

#include "platform/core/Input.h"
#include "platform/core/Time.h"

RW_COMPONENT(Player) {}

void Player::Update() {
  const float dt = rw::Time::DeltaTime();
  const float v = rw::Input::GetAxis("Vertical");
  const float h = rw::Input::GetAxis("Horizontal");
  transform().Translate(rw::kForward * (moveSpeed * v * dt), rw::Space::Self);
  transform().Rotate(rw::Vec3(0, rotationSpeed * h * dt, 0), rw::Space::Self);
}

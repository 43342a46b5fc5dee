// The balls in play: the player's ball, and for a frame the one that fell beside its respawned copy.
#pragma once

#include <vector>

#include "platform/core/GameObject.h"
#include "platform/core/Ref.h"
#include "platform/physics/Rigidbody.h"

inline constexpr const char* kPlayerTag = "Player";

// The first ball in play: active, tagged "Player" and not on its way out (a fallen ball lives to the frame's end).
rw::GameObject* BallInPlay();
// Makes every active ball kinematic, so that nothing rolls on into a dead zone or the finish once an attempt is
// over; returns the bodies it stopped.
std::vector<rw::Ref<rw::Rigidbody>> StopEveryBall();

// A checkpoint across the way: the first time the ball passes it, it becomes the respawn point; the respawn puts a
// copy of the chosen ball's template there after a fall, or fails the level when no life is left.
#pragma once

#include <string>

#include "platform/core/Component.h"

class Checkpoint : public rw::Component {
 public:
  RW_FIELDS(Checkpoint);
  RW_FIELD(std::string, tagToCheck, "Player");

  // Shared by every checkpoint and kept across scene loads.
  // The respawn point: the transform of the checkpoint reached last in this load of the scene; none before the
  // first one is reached, and the respawn then uses the scene's spawn marker.
  static rw::Ref<rw::Transform> lastPoint;
  // What a respawn clones: the live ball, or the chosen ball's template once a respawn has picked it.
  static rw::Ref<rw::GameObject> moto;
  // The first checkpoint that started in the scene, while it lives; the receiver of respawn requests.
  static rw::Ref<Checkpoint> Instance;

  void Start() override;
  void Update() override;
  void OnTriggerEnter(rw::Collider& other) override;

  // Respawns the ball at the last checkpoint, or fails the level when no life is left.
  void Reset();
  // Shows the watch-a-video button once a checkpoint has been reached.
  void WatchAdActivate();

  // Asks the level's host for the respawn, which needs no checkpoint in the scene: the fall and the rewarded
  // continue ask for it too. The host makes a ball only while none is in play, so a second call in the same frame
  // (or a call while a ball still rolls) adds no second ball.
  static void Respawn();
};

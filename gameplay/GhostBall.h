// The best run's ghost: a translucent ball that follows the kept track by the countdown's time used, beside the
// player's ball. It has no collider, body or sound, so nothing in the run can tell it is there.
#pragma once

#include <vector>

#include "platform/core/Component.h"
#include "platform/core/ReplayFile.h"
#include "platform/core/Scene.h"

class GhostBall : public rw::Component {
 public:
  RW_FIELDS(GhostBall);
  RW_FIELD(float, fade, 0.4f);  // how much of the ghost shows: 0 none, 1 solid
  RW_FIELD(rw::Color, color, {0.75f, 0.9f, 1, 1});

  // A root object "Ghost" with its (hidden) body, following `track`.
  static GhostBall* Create(rw::Scene& scene, std::vector<rw::TrackSample> track);

  void LateUpdate() override;
  // The body is shown: the setting is on, the run goes on and the track has not ended.
  bool shown() const;

 private:
  std::vector<rw::TrackSample> track_;
  rw::Ref<rw::GameObject> body_;
};

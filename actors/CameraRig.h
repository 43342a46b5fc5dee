// The follow camera of the player: finds the ball tagged "Player" while no player is detected, then trails it,
// smoothly, behind its direction of travel and never inside a wall; moving obstacles that come between it and the
// ball are thinned out instead, so a swinging pendulum does not jerk the view.
#pragma once

#include <vector>

#include "platform/core/Component.h"

class CameraRig : public rw::Component {
 public:
  RW_FIELDS(CameraRig);
  RW_FIELD(float, distance, 6.5f);          // behind the ball
  RW_FIELD(float, height, 3.2f);            // above the ball
  RW_FIELD(float, lookHeight, 0.8f);        // the point looked at, above the ball's centre
  RW_FIELD(float, positionSmoothing, 5);    // per second: how fast the camera closes on its place
  RW_FIELD(float, headingSmoothing, 2.5f);  // per second: how fast it swings round behind a new direction
  RW_FIELD(float, minTravelSpeed, 0.6f);    // slower than this, the ball keeps the heading it had
  RW_FIELD(float, wallMargin, 0.35f);       // kept between the camera and what blocks its view
  RW_FIELD(float, snapDistance, 25);        // farther than this from its place, the camera jumps there
  RW_FIELD(float, blockerFade, 0.3f);       // how much shows of a moving obstacle between the camera and the ball
  RW_FIELD(float, fadeSpeed, 5);            // per second, of the obstacles' fading out and back in

  // Whether a rig follows a ball; the respawn clears it so that the rigs look up the new ball.
  static bool playerDetected;
  static void ClearPlayerDetected() { playerDetected = false; }

  RW_FIELD(rw::Ref<rw::Transform>, target);  // the ball followed
  rw::Vec3 heading{0, 0, 1};      // flattened direction of travel

  void LateUpdate() override;

  // Where the camera stands for a ball at `ballPosition` travelling along `travelHeading` (flat, unit).
  rw::Vec3 PlaceBehind(const rw::Vec3& ballPosition, const rw::Vec3& travelHeading) const;

 private:
  bool PickUpPlayer();
  void UpdateHeading(float dt);
  // Brings `wanted` out of a pipe the ball has left, to just outside its mouth on the way to the ball: trailing the
  // ball out of a pipe, the camera would otherwise look out through the tube for as long as it takes to follow.
  rw::Vec3 OverPipes(const rw::Vec3& ballPosition, const rw::Vec3& wanted) const;
  // Pulls `wanted` in towards `from` when something solid stands between them.
  rw::Vec3 KeepInView(const rw::Vec3& from, const rw::Vec3& wanted) const;
  // Thins the moving obstacles between the camera at `eye` and the ball, and brings back the ones that left.
  void FadeBlockers(const rw::Vec3& eye, float dt);

  struct Faded {
    rw::Ref<rw::GameObject> object;  // the moving body, its meshes below it
    float shown = 1;
    bool blocking = false;
  };
  rw::Vec3 lastTargetPosition_{0};
  std::vector<Faded> faded_;
};

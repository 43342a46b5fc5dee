// BallUserControl: stick and jump button read each frame, camera-relative direction, handed over each physics step.
#include "gameplay/BallUserControl.h"

#include "gameplay/Ball.h"
#include "platform/core/Engine.h"
#include "platform/core/Input.h"
#include "platform/core/Log.h"
#include "platform/physics/Rigidbody.h"
#include "platform/render/Camera.h"

// Samples the stick and jump button every frame in Update, turns them into a level direction
// relative to the main camera, and hands the result to Ball::Move in FixedUpdate. The fields move
// and jump carry input from one step to the other, and Awake must have found the ball and camera
// first. Drag and constraints are set directly on the rigidbody.
RW_COMPONENT(BallUserControl) {}

namespace {

// The main camera: the first active object tagged "MainCamera" that carries an enabled camera.
rw::Transform* MainCamera() {
  for (rw::GameObject* go : rw::Engine::Get().scene().FindAllWithTag("MainCamera")) {
    const rw::Camera* camera = go->GetComponent<rw::Camera>();
    if (camera != nullptr && camera->enabled()) return &go->transform();
  }
  return nullptr;
}

}  // namespace

void BallUserControl::Awake() {
  ball = GetComponent<Ball>();
  cam = MainCamera();
  if (!cam) {
    rw::Log::Warn(
        "Warning: no main camera found. Ball needs a Camera tagged \"MainCamera\", for camera-relative controls.");
  }
}

void BallUserControl::Update() {
  h = rw::Input::GetAxis("Horizontal");
  v = rw::Input::GetAxis("Vertical");
  jump = rw::Input::GetButton("Jump");

  rw::Rigidbody* body = GetComponent<rw::Rigidbody>();
  if (h == 0 && v == 0) {
    // High drag brakes the spin once the stick is released; steering sets it back to 0.
    if (body != nullptr) body->angularDrag = kReleasedAngularDrag;
    move = rw::Vec3(0);
    camForward = rw::Vec3(0);
  } else if (body != nullptr) {
    body->angularDrag = kSteeringAngularDrag;
    body->ClearConstraints();
  }

  if (cam) {
    const rw::Vec3 forward = cam->forward();
    camForward = rw::SafeNormalize(rw::Vec3(forward.x, 0, forward.z));
    // Normalizing drops the stick's deflection: h = 0.3, v = 0 gives the same move as h = 1, v =
    // 0.
    move = rw::SafeNormalize(v * camForward + h * cam->right());
  } else {
    move = rw::SafeNormalize(v * rw::kForward + h * rw::kRight);
  }
}

void BallUserControl::FixedUpdate() {
  if (jump) {
    if (auto* body = GetComponent<rw::Rigidbody>()) body->ClearConstraints();
  }
  if (ball) ball->Move(move, jump);
  // Cleared after use, so a second physics step in the same frame does not jump again; a held
  // button sets it anew in the next Update.
  jump = false;
}

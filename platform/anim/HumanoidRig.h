// A small humanoid made of primitives: joints named as the Animator expects, each with a shape hanging from it.
#pragma once

#include <string>

#include "platform/core/Component.h"

namespace rw {

class HumanoidRig : public Component {
 public:
  RW_FIELDS(HumanoidRig);
  RW_FIELD(Color, bodyColor, {0.22f, 0.45f, 0.78f, 1});
  RW_FIELD(Color, limbColor, {0.2f, 0.24f, 0.32f, 1});
  RW_FIELD(Color, skinColor, {0.95f, 0.78f, 0.64f, 1});

  // An object with a rig and an Animator, feet at its origin, about 1.8 units tall, facing +z.
  static GameObject* Create(Scene& scene, std::string name, Transform* parent = nullptr);

  // Builds the body under the object unless it already has one (a clone keeps its copy), and adds an Animator.
  void Awake() override;

 private:
  void Build();
};

}  // namespace rw

// The humanoid's body: hips, spine, head, two-part arms and legs, hands and feet, drawn with primitive meshes.
#include "platform/anim/HumanoidRig.h"

#include "platform/anim/Animator.h"
#include "platform/core/Scene.h"
#include "platform/render/MeshFilter.h"
#include "platform/render/MeshRenderer.h"

namespace rw {
namespace {

// Builds a jointed body from primitives under one object and gives it an Animator. Awake builds
// only where no hips are found, then adds the Animator, so the joints exist by its first bone
// search. Joints are bare pivots nested hips to spine to arms and hips to legs, and the meshes
// hang below them as separate children. The colours are read while building, so this code doesn't
// pass on later changes to them.
GameObject* Joint(Scene& scene, Transform& parent, const char* name, const Vec3& at) {
  GameObject* joint = scene.CreateObject(name, &parent);
  joint->transform().SetLocalPosition(at);
  return joint;
}

// The visible shape of a part: a child of its joint, so turning the joint swings it.
void Shape(Scene& scene, GameObject& joint, PrimitiveShape shape, const Vec3& at, const Color& color, const Vec3& size,
           float radius = 0.5f, float height = 2) {
  // The suffix keeps the mesh from matching the bone name in the Animator's search.
  GameObject* part = scene.CreateObject(joint.name + "Mesh", &joint.transform());
  part->transform().SetLocalPosition(at);
  auto* filter = part->AddComponent<MeshFilter>();
  filter->shape = shape;
  filter->size = size;
  filter->radius = radius;
  filter->height = height;
  filter->segments = 12;
  part->AddComponent<MeshRenderer>()->color = color;
}

void Capsule(Scene& scene, GameObject& joint, float radius, float length, const Color& color) {
  // The centre sits halfway to the next joint: an upper arm of 0.28 is centred at -0.14 and the
  // lower arm starts at -0.28.
  Shape(scene, joint, PrimitiveShape::Capsule, Vec3(0, -length / 2, 0), color, Vec3(1), radius, length);
}

}  // namespace

RW_COMPONENT(HumanoidRig) { t.SinglePerObject(); }

GameObject* HumanoidRig::Create(Scene& scene, std::string name, Transform* parent) {
  GameObject* root = scene.CreateObject(std::move(name), parent);
  // The Animator isn't added here; it comes from the rig's own Awake.
  root->AddComponent<HumanoidRig>();
  return root;
}

void HumanoidRig::Awake() {
  // Hips alone decide, so a partly built body is left as it is.
  if (transform().Find("Hips") == nullptr) Build();
  if (GetComponent<Animator>() == nullptr) gameObject().AddComponent<Animator>();
}

void HumanoidRig::Build() {
  Scene& scene = gameObject().scene();
  Transform& root = transform();
  // The heights add up from here: the foot joints end at 0.95 - 0.05 - 0.42 - 0.42 = 0.06, and the
  // top of the head at 0.95 + 0.08 + 0.56 + 0.12 + 0.12 = 1.83.
  GameObject* hips = Joint(scene, root, "Hips", Vec3(0, 0.95f, 0));
  Shape(scene, *hips, PrimitiveShape::Box, Vec3(0, 0, 0), limbColor, Vec3(0.32f, 0.14f, 0.18f));
  GameObject* spine = Joint(scene, hips->transform(), "Spine", Vec3(0, 0.08f, 0));
  Shape(scene, *spine, PrimitiveShape::Box, Vec3(0, 0.25f, 0), bodyColor, Vec3(0.36f, 0.46f, 0.2f));
  GameObject* head = Joint(scene, spine->transform(), "Head", Vec3(0, 0.56f, 0));
  Shape(scene, *head, PrimitiveShape::Sphere, Vec3(0, 0.12f, 0), skinColor, Vec3(1), 0.12f);

  for (const float side : {-1.0f, 1.0f}) {
    // Left is -x. Prefix and part must spell the names in Animator::BoneName, or that bone stays
    // still.
    const std::string prefix = side < 0 ? "Left" : "Right";
    GameObject* upperArm =
        Joint(scene, spine->transform(), (prefix + "UpperArm").c_str(), Vec3(0.24f * side, 0.46f, 0));
    Capsule(scene, *upperArm, 0.05f, 0.28f, bodyColor);
    GameObject* lowerArm = Joint(scene, upperArm->transform(), (prefix + "LowerArm").c_str(), Vec3(0, -0.28f, 0));
    Capsule(scene, *lowerArm, 0.045f, 0.26f, skinColor);
    GameObject* hand = Joint(scene, lowerArm->transform(), (prefix + "Hand").c_str(), Vec3(0, -0.26f, 0));
    Shape(scene, *hand, PrimitiveShape::Sphere, Vec3(0, -0.04f, 0), skinColor, Vec3(1), 0.05f);

    // Legs hang from the hips, not the spine, so the spine's sway and twist move the arms and head
    // but not the legs.
    GameObject* upperLeg = Joint(scene, hips->transform(), (prefix + "UpperLeg").c_str(), Vec3(0.1f * side, -0.05f, 0));
    Capsule(scene, *upperLeg, 0.07f, 0.42f, limbColor);
    GameObject* lowerLeg = Joint(scene, upperLeg->transform(), (prefix + "LowerLeg").c_str(), Vec3(0, -0.42f, 0));
    Capsule(scene, *lowerLeg, 0.06f, 0.4f, limbColor);
    GameObject* foot = Joint(scene, lowerLeg->transform(), (prefix + "Foot").c_str(), Vec3(0, -0.42f, 0));
    // Shifted forwards, the box runs from -0.06 to 0.16 in z, so the toes point along +z.
    Shape(scene, *foot, PrimitiveShape::Box, Vec3(0, -0.02f, 0.05f), bodyColor, Vec3(0.1f, 0.06f, 0.22f));
  }
}

}  // namespace rw

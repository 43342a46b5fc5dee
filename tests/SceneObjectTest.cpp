// Objects in the hierarchy: transforms, tags and paths, activation, cloning, and weak handles.
#include <glm/gtc/epsilon.hpp>
#include <gtest/gtest.h>

#include "tests/EngineFixture.h"

namespace {

// Builds small object trees and checks what their transforms, lookups, clones and handles report.
// Holder carries the data for the clone test: a number, references to objects inside and outside
// the cloned tree, a reference to another Holder, and a plain member left out of the field macros.
// Near compares positions and directions, since composed rotations seldom give exact floats. The
// handle test uses the MainMenu scene instead and runs a frame, so that a reload destroys what its
// handles point to.
class Holder : public rw::Component {
 public:
  RW_FIELDS(Holder);
  RW_FIELD(int, number, 0);
  RW_FIELD(rw::Ref<rw::GameObject>, inside);
  RW_FIELD(rw::Ref<rw::GameObject>, outside);
  RW_FIELD(rw::Ref<Holder>, sibling);
  int notDeclared = 0;
};

bool Near(const rw::Vec3& a, const rw::Vec3& b) { return glm::all(glm::epsilonEqual(a, b, 1e-4f)); }

}  // namespace

RW_COMPONENT(Holder) {}

class SceneObjectTest : public EngineTest {};

TEST_F(SceneObjectTest, WorldTransformsComposeAndReparentingKeepsTheWorldPose) {
  auto* parent = Make("Parent");
  parent->transform().SetLocalPosition({10, 0, 0});
  parent->transform().SetLocalEulerAngles({0, 90, 0});
  parent->transform().SetLocalScale({2, 2, 2});
  auto* child = Make("Child", parent);
  child->transform().SetLocalPosition({0, 0, 1});
  // Turning 90 degrees about y takes +z to +x; the scale doubles the offset.
  EXPECT_TRUE(Near(child->transform().position(), {12, 0, 0}));
  EXPECT_TRUE(Near(child->transform().forward(), {1, 0, 0}));
  child->transform().SetParent(nullptr);
  EXPECT_TRUE(Near(child->transform().position(), {12, 0, 0}));
  // With no parent left to supply the factor, the child's own scale has to take over the 2 for its
  // world size to stay.
  EXPECT_TRUE(Near(child->transform().localScale(), {2, 2, 2}));
  EXPECT_EQ(engine.scene().roots().size(), 2u);
  child->transform().SetPosition({1, 2, 3});
  // The local position is worked back from the world one: (1, 2, 3) less (10, 0, 0) is (-9, 2, 3),
  // turned back by 90 degrees is (-3, 2, -9), and halved is (-1.5, 1, -4.5).
  child->transform().SetParent(&parent->transform());
  EXPECT_TRUE(Near(child->transform().position(), {1, 2, 3}));
}

TEST_F(SceneObjectTest, EulerAnglesRoundTripInTheEngineOrder) {
  const rw::Vec3 cases[] = {{0, 0, 0}, {30, 0, 0}, {0, 45, 0}, {0, 0, 300}, {10, 20, 30}, {80, 200, 350}};
  for (const rw::Vec3& e : cases) {
    const rw::Vec3 back = rw::QuatToEuler(rw::EulerToQuat(e));
    // Different angle triples can name one rotation, so the angles themselves are not compared;
    // forward and up together fix the whole rotation.
    EXPECT_TRUE(Near(rw::EulerToQuat(back) * rw::kForward, rw::EulerToQuat(e) * rw::kForward)) << e.x << " " << e.y;
    EXPECT_TRUE(Near(rw::EulerToQuat(back) * rw::kUp, rw::EulerToQuat(e) * rw::kUp));
  }
  EXPECT_NEAR(rw::QuatToEuler(rw::EulerToQuat({0, 0, -60})).z, 300, 1e-3);
}

TEST_F(SceneObjectTest, TranslateAndRotateInOwnOrWorldSpace) {
  auto* go = Make("Mover");
  go->transform().SetEulerAngles({0, 90, 0});
  go->transform().Translate({0, 0, 1}, rw::Space::Self);
  EXPECT_TRUE(Near(go->transform().position(), {1, 0, 0}));
  // Along the world's z now; in its own space the same step would have gone along x again, to (2,
  // 0, 0).
  go->transform().Translate({0, 0, 1}, rw::Space::World);
  EXPECT_TRUE(Near(go->transform().position(), {1, 0, 1}));
  go->transform().Rotate({0, 0, 30}, rw::Space::Self);
  EXPECT_NEAR(go->transform().localEulerAngles().z, 30, 1e-3);
}

TEST_F(SceneObjectTest, FindByTagPathAndActivationInHierarchy) {
  auto* level = Make("Level");
  auto* ball = Make("Ball", level);
  ball->tag = "Player";
  auto* other = Make("Other");
  other->tag = "Player";
  EXPECT_EQ(rw::FindWithTag("Player"), ball) << "scene order: depth first";
  level->SetActive(false);
  EXPECT_FALSE(ball->activeInHierarchy());
  EXPECT_EQ(rw::FindWithTag("Player"), other) << "only active objects are found by tag";
  EXPECT_EQ(rw::FindByPath("/Level/Ball"), ball) << "paths find inactive objects";
  EXPECT_EQ(ball->Path(), "/Level/Ball");
  // Relative to the object passed in: .. climbs from Ball to Level, and Ball leads back down.
  EXPECT_EQ(engine.scene().Resolve("../Ball", ball), ball);
  EXPECT_EQ(rw::FindByPath("/Level/Missing"), nullptr);
}

TEST_F(SceneObjectTest, CloneCopiesDeclaredFieldsAndRemapsReferencesInsideTheTree) {
  auto* outsider = Make("Outsider");
  auto* root = Make("Root");
  root->tag = "Player";
  auto* child = Make("Child", root);
  auto* h = root->AddComponent<Holder>();
  auto* sib = child->AddComponent<Holder>();
  h->number = 7;
  h->notDeclared = 9;
  h->inside = child;
  h->outside = outsider;
  h->sibling = sib;
  root->transform().SetPosition({1, 1, 1});

  // glm takes w first, so this quaternion is no rotation; the position given replaces the
  // original's (1, 1, 1).
  rw::GameObject* copy = engine.scene().Instantiate(*root, {5, 0, 0}, rw::Quat(1, 0, 0, 0));
  auto* ch = copy->GetComponent<Holder>();
  ASSERT_NE(ch, nullptr);
  EXPECT_EQ(ch->number, 7);
  EXPECT_EQ(ch->notDeclared, 0) << "only declared fields are copied";
  EXPECT_EQ(ch->inside.get(), &copy->transform().GetChild(0)->gameObject());
  EXPECT_EQ(ch->outside.get(), outsider);
  EXPECT_EQ(ch->sibling.get(), copy->transform().GetChild(0)->gameObject().GetComponent<Holder>());
  EXPECT_EQ(copy->tag, "Player");
  EXPECT_TRUE(Near(copy->transform().position(), {5, 0, 0}));
  EXPECT_TRUE(copy->activeInHierarchy());
}

TEST_F(SceneObjectTest, WeakHandlesReadAsNoneAfterDestroyAndAfterASceneReload) {
  engine.LoadBuildList();
  engine.LoadNow("MainMenu");
  rw::Ref<rw::GameObject> title = rw::FindByPath("/Canvas/LobbyPanel/Title");
  ASSERT_TRUE(title);
  // Being static, the handle outlives the test body, which is why it is set to none at the end.
  static rw::Ref<rw::Component> instance;
  instance = title->components().front().get();
  engine.RequestLoad("MainMenu");
  // The requested load is carried out by the end of this frame, and the objects both handles were
  // taken from are gone with the old scene.
  engine.RunFrame();
  EXPECT_FALSE(title);
  EXPECT_FALSE(instance) << "a static handle to a destroyed object reads as none";
  EXPECT_TRUE(rw::FindByPath("/Canvas/LobbyPanel/Title")) << "the reload built its own objects";
  instance = nullptr;
}

// The refusal is a null return plus a log line, not an exception, so code that adds by type has to
// check the result.
TEST_F(SceneObjectTest, ASecondComponentOfASingleTypeIsRefused) {
  rw::LogCapture log;
  auto* go = Make("Ui");
  EXPECT_NE(go->AddComponentOfType(*rw::Registry::Find("Button")), nullptr);
  EXPECT_EQ(go->AddComponentOfType(*rw::Registry::Find("Button")), nullptr);
  EXPECT_TRUE(log.Contains("already has a Button"));
}

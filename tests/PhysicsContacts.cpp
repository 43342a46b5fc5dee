// Trigger and collision events: their order, stays every step, exits on deactivation, destruction and disabling.
#include "tests/PhysicsFixture.h"

using rw::Vec3;
using Lines = std::vector<std::string>;

// Checks which contact callbacks arrive, in what order and on which side, by attaching a
// ContactLog to the objects and reading its lines after a number of physics steps. Trigger() and
// Drifter() build the usual pair, a fixed trigger box and a weightless ball, each with its own
// log, so both sides of a contact can be compared. Logs have to be attached before the steps they
// should record. Most order checks go through Changes(), which drops the stays, while Count() is
// used for the stays themselves.
class PhysicsContactsTest : public PhysicsTest {
 protected:
  rw::GameObject* Trigger(const std::string& name, const Vec3& position, const Vec3& size) {
    auto* go = Box(name, position, size);
    // Set before any step runs, so the box never acts as a solid obstacle to the ball.
    go->GetComponent<rw::BoxCollider>()->isTrigger = true;
    go->AddComponent<ContactLog>();
    return go;
  }
  // A ball drifting along +x without gravity.
  rw::GameObject* Drifter(const Vec3& position, float speed) {
    auto* ball = Ball("Ball", position);
    // Without gravity a ball of speed 0 stays inside its trigger for as long as a test needs.
    Body(ball).useGravity = false;
    ball->AddComponent<ContactLog>();
    Body(ball).SetVelocity({speed, 0, 0});
    return ball;
  }
  // Dereferences without a check, so the object must carry a ContactLog and must not have been
  // destroyed.
  static ContactLog& LogOf(rw::GameObject* go) { return *go->GetComponent<ContactLog>(); }
};

TEST_F(PhysicsContactsTest, ABallPassingThroughTriggersEntersAndLeavesEachInOrderOnBothSides) {
  auto* first = Trigger("DeadZone", {0, 0, 0}, {1, 4, 4});
  first->tag = "Dead";
  auto* second = Trigger("Finish", {3, 0, 0}, {1, 4, 4});
  // With radius 0.5 the ball meets the first box at x = -1 (0.2 s) and leaves it at 1 (0.6 s),
  // then meets the second at 2 (0.8 s) and leaves it at 4 (1.2 s). It is clear of one before it
  // reaches the other.
  auto* ball = Drifter({-2, 0, 0}, 5);
  Seconds(2);
  EXPECT_EQ(LogOf(ball).Changes(), (Lines{"TriggerEnter DeadZone", "TriggerExit DeadZone", "TriggerEnter Finish",
                                          "TriggerExit Finish"}));
  EXPECT_GT(LogOf(ball).Count("TriggerStay DeadZone"), 0);
  EXPECT_EQ(LogOf(first).Changes(), (Lines{"TriggerEnter Ball", "TriggerExit Ball"}));
  EXPECT_EQ(LogOf(second).Changes(), (Lines{"TriggerEnter Ball", "TriggerExit Ball"}));
}

TEST_F(PhysicsContactsTest, TheTriggerSeenCarriesItsObjectAndTag) {
  class TagProbe : public rw::Component {
   public:
    std::string seen;
    void OnTriggerEnter(rw::Collider& other) override { seen = other.gameObject().tag; }
  };
  Trigger("DeadZone", {0, 0, 0}, {2, 2, 2})->tag = "Dead";
  auto* ball = Drifter({0, 0, 0}, 0);
  // Added before the first step, because the enter is sent once and a later probe would miss it.
  auto* probe = ball->AddComponent<TagProbe>();
  Steps(2);
  EXPECT_EQ(probe->seen, "Dead");
}

TEST_F(PhysicsContactsTest, OverlapsBeginningInTheSameStepArriveInTheOrderTheCollidersJoined) {
  // The names run against the alphabet, so an order sorted by name would fail.
  Trigger("B", {0, 0, 0}, {2, 2, 2});
  Trigger("A", {0, 0, 0}, {2, 2, 2});
  auto* ball = Drifter({0, 0, 0}, 0);
  // Numbered by joining, B is 0, A is 1, the ball 2 and C 3; the ball's pairs are then (0,2),
  // (1,2) and (2,3), which gives B, A, C.
  Trigger("C", {0, 0, 0}, {2, 2, 2});
  Steps(2);
  // B and A joined before the ball, C after it: pairs sort by the earlier collider of each, then the later.
  EXPECT_EQ(LogOf(ball).Changes(), (Lines{"TriggerEnter B", "TriggerEnter A", "TriggerEnter C"}));
}

TEST_F(PhysicsContactsTest, ExitArrivesWhenEitherSideIsDeactivatedDestroyedOrDisabled) {
  enum class End { DeactivateTrigger, DeactivateBall, DisableCollider, DestroyTrigger, DestroyBall };
  for (const End end : {End::DeactivateTrigger, End::DeactivateBall, End::DisableCollider, End::DestroyTrigger,
                        End::DestroyBall}) {
    // Adds the number of the case to a failure message, since the same checks run for each way of
    // ending.
    SCOPED_TRACE(static_cast<int>(end));
    auto* trigger = Trigger("Checkpoint", {0, 0, 0}, {2, 2, 2});
    auto* ball = Drifter({0, 0, 0}, 0);
    Steps(3);
    // Both sides must have entered first, otherwise an exit expected below would prove nothing.
    ASSERT_EQ(LogOf(trigger).Changes(), Lines{"TriggerEnter Ball"});
    ASSERT_EQ(LogOf(ball).Changes(), Lines{"TriggerEnter Checkpoint"});
    switch (end) {
      case End::DeactivateTrigger: trigger->SetActive(false); break;
      case End::DeactivateBall: ball->SetActive(false); break;
      case End::DisableCollider: trigger->GetComponent<rw::BoxCollider>()->SetEnabled(false); break;
      case End::DestroyTrigger: rw::Destroy(*trigger); break;
      case End::DestroyBall: rw::Destroy(*ball); break;
    }
    Steps(3);
    // The side still active hears the exit; a deactivated side hears nothing more (a destroyed one is gone).
    if (end != End::DestroyBall) {
      EXPECT_EQ(LogOf(ball).Changes(), end == End::DeactivateBall
                                           ? Lines{"TriggerEnter Checkpoint"}
                                           : (Lines{"TriggerEnter Checkpoint", "TriggerExit Checkpoint"}));
    }
    // A destroyed trigger took its log with it, so there is nothing left to read in that case.
    if (end != End::DestroyTrigger) {
      EXPECT_EQ(LogOf(trigger).Changes(), end == End::DeactivateTrigger ? Lines{"TriggerEnter Ball"}
                                                                         : (Lines{"TriggerEnter Ball", "TriggerExit Ball"}));
    }
    if (end == End::DisableCollider) {
      // Of the three steps before the switch-off, the first brought the enter and the other two a
      // stay each.
      EXPECT_EQ(LogOf(trigger).Count("TriggerStay Ball"), 2) << "no stays once the collider is off";
    }
    // Removes the survivor so that the next case, built at the same spot, does not overlap it; the
    // step after that lets the removal take effect.
    if (end != End::DestroyTrigger) rw::Destroy(*trigger);
    if (end != End::DestroyBall) rw::Destroy(*ball);
    Steps(1);
  }
}

TEST_F(PhysicsContactsTest, ReenablingATriggerEntersAgain) {
  auto* trigger = Trigger("Checkpoint", {0, 0, 0}, {2, 2, 2});
  auto* ball = Drifter({0, 0, 0}, 0);
  Steps(2);
  // The ball never moves in this test, so the exit and the second enter come only from switching
  // the trigger.
  trigger->SetActive(false);
  Steps(2);
  trigger->SetActive(true);
  Steps(2);
  EXPECT_EQ(LogOf(ball).Changes(),
            (Lines{"TriggerEnter Checkpoint", "TriggerExit Checkpoint", "TriggerEnter Checkpoint"}));
}

TEST_F(PhysicsContactsTest, ACollisionStaysEveryStepWhileTouchingAndExitsWhenApart) {
  auto* ground = Ground();
  ground->AddComponent<ContactLog>();
  // The ball starts exactly on the floor, so the first of the 50 steps brings the enter and the
  // other 49 a stay each.
  auto* ball = Ball("Ball", {0, 0.5f, 0});
  ball->AddComponent<ContactLog>();
  Steps(50);
  EXPECT_EQ(LogOf(ball).Count("CollisionEnter Ground"), 1);
  EXPECT_EQ(LogOf(ball).Count("CollisionStay Ground"), 49);
  EXPECT_EQ(LogOf(ground).Count("CollisionStay Ball"), 49);
  // Lifts the underside to 2.5, well clear of the floor, so a single step is enough to report the
  // exit.
  ball->transform().SetPosition({0, 3, 0});
  Steps(1);
  EXPECT_EQ(LogOf(ball).Changes(), (Lines{"CollisionEnter Ground", "CollisionExit Ground"}));
  EXPECT_EQ(LogOf(ground).Changes(), (Lines{"CollisionEnter Ball", "CollisionExit Ball"}));
  // The last collision logged is the exit, and it carries no contact points because nothing
  // touches any more.
  EXPECT_TRUE(LogOf(ball).collisions.back().contacts().empty());
}

TEST_F(PhysicsContactsTest, ACollisionTellsTheOtherSideItsContactsAndTheImpact) {
  auto* ground = Ground();
  ground->tag = "Pipe";
  ground->AddComponent<ContactLog>();
  // The underside starts at 1.5, and falling that far gives sqrt(2 * 9.81 * 1.5), about 5.4 units
  // per second.
  auto* ball = Ball("Ball", {0, 2, 0});
  ball->AddComponent<ContactLog>();
  Seconds(1);
  // The first collision logged is the enter. If none arrived, at() throws and the test fails
  // instead of reading past the end.
  const rw::Collision& onBall = LogOf(ball).collisions.at(0);
  EXPECT_EQ(&onBall.gameObject(), ground);
  EXPECT_EQ(onBall.tag(), "Pipe");
  // The floor is a collider without a Rigidbody, so there is no body to report.
  EXPECT_EQ(onBall.rigidbody(), nullptr);
  ASSERT_GT(onBall.contactCount(), 0);
  // Normals point from the other collider towards the one receiving the call.
  EXPECT_NEAR(onBall.GetContact(0).normal.y, 1, 1e-3f);
  EXPECT_NEAR(onBall.GetContact(0).point.y, 0, 0.05f);
  EXPECT_EQ(onBall.GetContact(0).otherCollider, ground->GetComponent<rw::Collider>());
  // The velocity is the other side's relative to the receiver: the still floor seen from the
  // falling ball moves up, and the ball seen from the floor moves down.
  EXPECT_GT(onBall.relativeVelocity().y, 4);  // met at about 5.4 units per second
  const rw::Collision& onGround = LogOf(ground).collisions.at(0);
  EXPECT_EQ(&onGround.gameObject(), ball);
  EXPECT_EQ(onGround.rigidbody(), &Body(ball));
  EXPECT_NEAR(onGround.GetContact(0).normal.y, -1, 1e-3f);
  EXPECT_LT(onGround.relativeVelocity().y, -4);
}

TEST_F(PhysicsContactsTest, ACompoundBodyTellsBothTheColliderObjectAndTheBodyObject) {
  Ground();
  auto* cart = Make("Cart");
  cart->transform().SetPosition({0, 1, 0});
  // The body sits on the parent and the only collider on the child, so the two objects move as one
  // compound body.
  cart->AddComponent<rw::Rigidbody>();
  cart->AddComponent<ContactLog>();
  auto* wheel = Make("Wheel", cart);
  // Puts the wheel's centre at 0.5 in the world; with radius 0.25 it drops 0.25 and comes to rest
  // with its centre at 0.25.
  wheel->transform().SetLocalPosition({0, -0.5f, 0});
  wheel->AddComponent<rw::SphereCollider>()->radius = 0.25f;
  wheel->AddComponent<ContactLog>();
  Seconds(1);
  EXPECT_EQ(wheel->GetComponent<rw::Collider>()->attachedRigidbody(), cart->GetComponent<rw::Rigidbody>());
  EXPECT_NEAR(Pos(wheel).y, 0.25f, 0.02f);
  EXPECT_EQ(LogOf(wheel).Count("CollisionEnter Ground"), 1);
  // The cart has no collider of its own and hears of the contact only as the owner of the body,
  // once for the one touch.
  EXPECT_EQ(LogOf(cart).Count("CollisionEnter Ground"), 1);
}

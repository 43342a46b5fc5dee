// Where a moving hazard says its part will be, against where the part is after the scene has run that long, for
// every kind and for each motion of the general mover; and the swing's own clock.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <numbers>

#include "actors/MovingHazard.h"
#include "actors/ObstacleController.h"
#include "actors/Pendulum.h"
#include "actors/Rotator.h"
#include "actors/Swing.h"
#include "platform/core/Log.h"
#include "tests/EngineFixture.h"

namespace {

// A scene of its own for each case, stepped at a fixed 60 frames a second.
struct HazardScene {
  // With no parent the object becomes a root, which is enough for the lone hazards; Mover passes
  // one to chain holder, mover and part.
  rw::GameObject* Make(const std::string& name, rw::GameObject* parent = nullptr) {
    return engine.scene().CreateObject(name, parent != nullptr ? &parent->transform() : nullptr);
  }
  // A mover under a turned, raised parent, so the forecast has to follow the part's own axes and its parent's.
  ObstacleController& Mover(const std::function<void(ObstacleController&)>& set) {
    auto* holder = Make("Holder");
    // Turned 30 degrees about y, the holder sets its own x and z apart from the world's, so a
    // forecast made in the wrong space misses the part.
    holder->transform().SetPosition({3, 1, -2});
    holder->transform().SetEulerAngles({0, 30, 0});
    auto* go = Make("Mover", holder);
    auto* part = Make("Part", go);
    // The part starts with an offset and a tilt of its own, so a forecast that began from a zero
    // pose instead of the part's present one would be off.
    part->transform().SetLocalPosition({0.2f, 0.1f, 0});
    part->transform().SetLocalEulerAngles({0, 0, 10});
    auto* c = go->AddComponent<ObstacleController>();
    c->IsMovable = true;
    // All three axis fields name the same part, so whichever axis a case turns on, there is one
    // transform to watch.
    c->X_Axis = &part->transform();
    c->Y_Axis = &part->transform();
    c->Z_Axis = &part->transform();
    set(*c);
    // set has run after the defaults above, so a case can also take them back, as the one with
    // IsMovable false does.
    return *c;
  }

  rw::Engine engine{HeadlessOptions(3)};
};

// The dot of two unit quaternions is the cosine of half the angle between them, hence the
// doubling: for 90 degrees it is 0.707, acos gives 45, and twice that is 90. The absolute value is
// there because q and -q are the same turn, and min keeps a dot rounded just above 1 from making
// acos return NaN.
float DegreesBetween(const rw::Quat& a, const rw::Quat& b) {
  return glm::degrees(2 * std::acos(std::min(1.0f, std::abs(glm::dot(glm::normalize(a), glm::normalize(b))))));
}

}  // namespace

TEST(HazardLookAheadTest, EachHazardForetellsItsPartHalfASecondAndTwoSecondsAhead) {
  struct Case {
    const char* what;
    std::function<MovingHazard&(HazardScene&)> make;
  };
  const Case cases[] = {
      {"pendulum with a drawn phase",
       [](HazardScene& t) -> MovingHazard& {
         auto* p = t.Make("Pendulum")->AddComponent<Pendulum>();
         p->random = 0.37f;
         p->speed = 2.5f;
         return *p;
       }},
      {"swing a quarter out of step",
       [](HazardScene& t) -> MovingHazard& {
         auto* s = t.Make("Swing")->AddComponent<Swing>();
         // Neither look-ahead is a whole number of periods: 0.5 s is about 0.22 of 2.3 s and 2 s
         // about 0.87, so the swing cannot simply be back where it was.
         s->period = 2.3f;
         s->phase = 0.25f;
         s->limit = 50;
         return *s;
       }},
      {"swing turned to stand across a bend",
       [](HazardScene& t) -> MovingHazard& {
         auto* go = t.Make("Scythe");
         go->transform().SetLocalEulerAngles({0, 90, 0});
         auto* s = go->AddComponent<Swing>();
         // Two seconds are about 1.18 periods of 1.7 s, so the longer forecast runs on past a full
         // cycle.
         s->period = 1.7f;
         s->limit = 40;
         return *s;
       }},
      {"rotator, turned and tilted",
       [](HazardScene& t) -> MovingHazard& {
         auto* go = t.Make("Spinner");
         go->transform().SetEulerAngles({-90, 20, 0});
         auto* r = go->AddComponent<Rotator>();
         r->speed = 0.6f;
         return *r;
       }},
      // Max small against Speed × 2 s, so both forecasts run through turning points.
      {"mover sliding along x",
       [](HazardScene& t) -> MovingHazard& {
         return t.Mover([](ObstacleController& c) {
           c.Mx = true;
           c.Max = 0.7f;
           // Half a second covers 1.3 × 0.5 = 0.65 units and the five frames before it about 0.11,
           // together just over Max; two seconds cover 2.6.
           c.Speed = 1.3f;
         });
       }},
      {"mover sliding along y, turning back at first",
       [](HazardScene& t) -> MovingHazard& {
         return t.Mover([](ObstacleController& c) {
           c.My = true;
           c.Toggle = true;
           c.Max = 1;
           c.Speed = 1.2f;
         });
       }},
      {"mover sliding along z in the world's axes",
       [](HazardScene& t) -> MovingHazard& {
         return t.Mover([](ObstacleController& c) {
           c.Mz = true;
           // Under the holder's 30 degree turn, a step along the world's z is about 0.5 along the
           // holder's x and 0.87 along its z, so both parts of the local position have to be
           // forecast.
           c.moveUnitsPerSecond.space = rw::Space::World;
           c.Max = 0.5f;
           c.Speed = 2;
         });
       }},
      {"mover rocking about z",
       [](HazardScene& t) -> MovingHazard& {
         return t.Mover([](ObstacleController& c) {
           c.Rz = true;
           c.Max = 40;
           c.Speed = 90;
         });
       }},
      {"mover spinning about x",
       [](HazardScene& t) -> MovingHazard& {
         return t.Mover([](ObstacleController& c) {
           c.Rx = true;
           // Two seconds make 240 degrees, which DegreesBetween reads as the 120 left the other
           // way round; that is still far above the least movement asked for below.
           c.Speed = 120;
         });
       }},
      {"mover spinning about y the other way, in the world's axes",
       [](HazardScene& t) -> MovingHazard& {
         return t.Mover([](ObstacleController& c) {
           c.Ry = true;
           c.ToggleR = true;
           // The holder turns about y alone, so its y is the world's too; here it is the part's
           // own 10 degree tilt that sets the two spaces apart.
           c.rotateDegreesPerSecond.space = rw::Space::World;
           c.Speed = 75;
         });
       }},
  };
  for (const Case& c : cases) {
    for (const float ahead : {0.5f, 2.0f}) {
      SCOPED_TRACE(testing::Message() << c.what << ", " << ahead << " s ahead");
      HazardScene t;
      MovingHazard& hazard = c.make(t);
      t.engine.RunFrames(5);  // past the first steps, which pick the part and the way
      rw::Transform* part = hazard.MovedPart();
      ASSERT_NE(part, nullptr);
      // The pose is copied before the scene runs on, because part points at the live transform and
      // will read differently afterwards.
      const LocalPose now{part->localPosition(), part->localRotation()};
      const LocalPose told = hazard.LocalPoseAfter(ahead);
      // 0.5 s is 30 frames and 2 s is 120; rounding keeps a product a hair under the whole number
      // from losing a frame.
      t.engine.RunFrames(static_cast<int>(std::lround(ahead * 60)));
      // A hazard that changed parts on the way would make the two comparisons below meaningless.
      EXPECT_EQ(hazard.MovedPart(), part);
      EXPECT_NEAR(glm::distance(told.position, part->localPosition()), 0, 1e-3f);
      EXPECT_NEAR(DegreesBetween(told.rotation, part->localRotation()), 0, 0.05f);
      // The part did move: a forecast of "where it is now" would not have passed.
      const float moved =
          glm::distance(now.position, part->localPosition()) + DegreesBetween(now.rotation, part->localRotation());
      // The sum mixes units and degrees, which is enough for telling whether anything changed at
      // all: a slide shows in one term and a spin in the other.
      EXPECT_GT(moved, 0.05f);
    }
  }
}

TEST(HazardLookAheadTest, AHazardThatMovesNothingOrIsSwitchedOffHasNoPart) {
  HazardScene t;
  // The two ways of having no part: movable with no motion chosen, and a motion chosen with
  // IsMovable off.
  ObstacleController& still = t.Mover([](ObstacleController&) {});
  ObstacleController& off = t.Mover([](ObstacleController& c) {
    c.Mx = true;
    c.IsMovable = false;
  });
  t.engine.RunFrames(3);
  EXPECT_EQ(still.MovedPart(), nullptr);
  EXPECT_EQ(off.MovedPart(), nullptr);
  ObstacleController& sliding = t.Mover([](ObstacleController& c) { c.Mx = true; });
  auto* pendulum = t.Make("Pendulum")->AddComponent<Pendulum>();
  auto* rotator = t.Make("Spinner")->AddComponent<Rotator>();
  auto* swing = t.Make("Swing")->AddComponent<Swing>();
  // The new hazards need to have run before they are asked, as a mover picks its part in its first
  // steps.
  t.engine.RunFrames(2);
  for (rw::Component* c : std::initializer_list<rw::Component*>{&sliding, pendulum, rotator, swing}) {
    SCOPED_TRACE(c->gameObject().name);
    auto* hazard = dynamic_cast<MovingHazard*>(c);
    EXPECT_NE(hazard->MovedPart(), nullptr);
    // No frame runs between the switch and the question, so MovedPart has to look at the enabled
    // state when asked and not at something kept from the last step.
    c->SetEnabled(false);
    EXPECT_EQ(hazard->MovedPart(), nullptr) << "switched off";
  }
  // Under finds the still mover too: it gathers hazards by their place in the tree, whether or not
  // they have a part to move.
  EXPECT_EQ(MovingHazard::Under(still.transform()).size(), 1u);
}

TEST_F(EngineTest, SwingFollowsItsOwnPeriodAndPhase) {
  auto* go = Make("Swing");
  auto* swing = go->AddComponent<Swing>();
  swing->period = 4;
  swing->phase = 0.25f;
  swing->limit = 30;
  for (int frame = 0; frame < 150; ++frame) {
    engine.RunFrame();
    const double t = rw::Time::Now();
    // With the phase of a quarter the swing is at 30 degrees at t = 0, passes 0 at t = 1 and
    // reaches -30 at t = 2.
    const double want = 30 * std::sin(2 * std::numbers::pi * (t / 4 + 0.25));
    // Angles are compared modulo a full turn: if -30 is read back as 330, the difference of 360
    // has a remainder of 0.
    ASSERT_NEAR(std::remainder(go->transform().localEulerAngles().z - want, 360.0), 0, 1e-2) << "at " << t;
  }
}

// A scythe turned to stand across a bend swings about its own turned axis: the turn is kept, not overwritten.
TEST_F(EngineTest, ASwingKeepsTheTurnItWasPlacedWith) {
  auto* go = Make("Scythe");
  go->transform().SetLocalEulerAngles({0, 90, 0});
  auto* swing = go->AddComponent<Swing>();
  swing->period = 2;
  swing->limit = 45;
  float widest = 0;
  for (int frame = 0; frame < 90; ++frame) {
    engine.RunFrame();
    // The swing turns about the object's own z, and a turn about an axis leaves that axis alone,
    // so forward has to stay on the world's x in every frame.
    const rw::Vec3 axis = go->transform().forward();
    ASSERT_NEAR(axis.x, 1, 1e-4) << "the swing's axis left the turn it was placed with";
    ASSERT_NEAR(axis.z, 0, 1e-4);
    // At the full 45 degrees up leans by sin 45 = 0.71 along z, which leaves room above the 0.6
    // asked for below.
    widest = std::max(widest, std::abs(go->transform().up().z));
  }
  EXPECT_GT(widest, 0.6f) << "turned through 90°, it swings across z, not x";
}

TEST_F(EngineTest, ARowOfSwingsWithPhasesAQuarterApartIsOutOfStep) {
  std::vector<Swing*> row;
  for (const float phase : {0.0f, 0.25f, 0.5f, 0.75f}) {
    auto* s = Make("Swing")->AddComponent<Swing>();
    s->period = 3;
    s->phase = phase;
    row.push_back(s);
  }
  engine.RunFrames(40);
  const double t = rw::Time::Now();
  // A quarter apart: each one's angle is the one before it a quarter of a period later.
  for (size_t i = 1; i < row.size(); ++i) {
    // A quarter of the 3 s period is 0.75 s: for phase 0.5, t / 3 + 0.5 is the same as (t + 1.5) /
    // 3.
    EXPECT_NEAR(row[i]->AngleAt(t), row[0]->AngleAt(t + 0.75 * static_cast<double>(i)), 1e-3f);
    // This reads the transforms themselves, so the phases must have reached the objects and not
    // just AngleAt.
    EXPECT_GT(std::abs(row[i]->transform().localEulerAngles().z - row[i - 1]->transform().localEulerAngles().z), 1);
  }
}

TEST_F(EngineTest, ASwingWithAnUnusablePeriodIsReportedAndStandsStill) {
  // NaN is listed because each ordered comparison with it is false: a check written as period <= 0
  // would let it through.
  for (const float period : {0.0f, -2.0f, std::nanf("")}) {
    SCOPED_TRACE(period);
    rw::LogCapture log;
    auto* go = Make("Swing");
    // A starting turn of 5 tells standing still from being set to angle 0.
    go->transform().SetLocalEulerAngles({0, 0, 5});
    // Adding the component to an inactive object lets the bad period be in place before the swing
    // first becomes active.
    go->SetActive(false);
    auto* swing = go->AddComponent<Swing>();
    swing->period = period;
    go->SetActive(true);
    engine.RunFrames(10);
    // Ten frames have run and one line is expected, so the report must not be repeated frame by
    // frame.
    EXPECT_EQ(std::count_if(log.Lines().begin(), log.Lines().end(),
                            [](const std::string& l) { return l.find("/Swing: Swing period") != std::string::npos; }),
              1);
    EXPECT_NEAR(go->transform().localEulerAngles().z, 5, 1e-3f);
    EXPECT_EQ(swing->MovedPart(), nullptr);
    rw::Destroy(*go);
    engine.RunFrame();
  }
}

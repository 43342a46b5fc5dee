// The HUD's reset button (the nudge of the crate tagged "Bullet" and its two seconds off, in game time, kept through
// a hide) and the finish's confetti, fired by the ball alone.
#include <gtest/gtest.h>

#include <string>

#include "actors/ConfettiSetup.h"
#include "actors/ResetButton.h"
#include "gameplay/GamePlay.h"
#include "platform/core/Log.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/Rigidbody.h"
#include "platform/physics/SphereCollider.h"
#include "platform/render/ParticleSystem.h"
#include "platform/services/ActiveServices.h"
#include "platform/services/PlayerPrefs.h"
#include "platform/ui/Button.h"
#include "services/PrefKeys.h"
#include "tests/EngineFixture.h"
#include "tests/GameplaySceneLoad.h"

namespace {

// Runs each test on the loaded gameplay scene, with its own button and crate. The crate's tag is
// checked as well as its path, because the tag is what makes it the button's target.
class HudResetButton : public EngineTest {
 protected:
  void SetUp() override {
    LoadGameplayScene(engine);
    engine.RunFrames(3);
    button = rw::FindByPath("/Canvas/ResetButton")->GetComponent<rw::Button>();
    crate = rw::FindByPath("/Levels_Container/Level01/Crate");
    ASSERT_NE(button, nullptr);
    ASSERT_NE(crate, nullptr);
    ASSERT_EQ(crate->tag, "Bullet");
  }

  // Clicks the button and tells whether it moved the crate by the nudge, in the crate's parent's space.
  bool ClickNudges() {
    // No frame runs between the two readings, so neither physics nor the button's delay can add to
    // the difference: it measures the click alone.
    const rw::Vec3 before = crate->transform().localPosition();
    button->Click();
    const rw::Vec3 moved = crate->transform().localPosition() - before;
    // Exact equality is meant: an untouched position minus itself is exactly zero. A crate that
    // moved by the wrong distance fails the check below but still returns true.
    if (moved == rw::Vec3(0)) return false;
    EXPECT_LT(glm::distance(moved, ResetButton::kNudge), 1e-4f);
    return true;
  }

  rw::ScopedServices services;
  rw::Button* button = nullptr;
  rw::GameObject* crate = nullptr;
};

TEST_F(HudResetButton, HopsTheCrateAndIsOffForTwoSecondsOfGameTime) {
  EXPECT_TRUE(ClickNudges());
  EXPECT_FALSE(button->interactable);
  EXPECT_FALSE(ClickNudges()) << "a second click within two seconds does nothing";
  // The two checks bracket the end of the guard: 1.9 s after the click the button is still off,
  // and 0.2 s later, at 2.1 s, it is on.
  RunGameSeconds(ResetButton::kGuardSeconds - 0.1);
  EXPECT_FALSE(button->interactable);
  RunGameSeconds(0.2);
  EXPECT_TRUE(button->interactable);
  EXPECT_TRUE(ClickNudges());
}

TEST_F(HudResetButton, StaysOffWhileTheGameIsPaused) {
  ASSERT_TRUE(ClickNudges());
  // Frames go on while game time stands still, so a delay counted in real time would have run out
  // before the check.
  rw::Time::SetTimeScale(0);
  engine.RunFrames(300);  // five seconds of real time
  EXPECT_FALSE(button->interactable);
  rw::Time::SetTimeScale(1);
  RunGameSeconds(ResetButton::kGuardSeconds + 0.1);
  EXPECT_TRUE(button->interactable);
}

TEST_F(HudResetButton, ComesBackAfterAHideThatCutItsDelayShort) {
  GamePlay& gp = *GamePlay::Instance;
  ASSERT_TRUE(ClickNudges());
  gp.ControlsActive(false);
  RunGameSeconds(3);
  gp.ControlsActive(true);
  // The three seconds hidden are longer than the guard, yet the button must still be off: time
  // spent hidden does not end the delay.
  EXPECT_FALSE(button->interactable);
  RunGameSeconds(ResetButton::kGuardSeconds + 0.1);
  EXPECT_TRUE(button->interactable);
}

TEST_F(HudResetButton, WithNothingTaggedToNudgeItDoesNothingAndStaysOn) {
  rw::Destroy(*crate);
  engine.RunFrame();
  button->Click();
  EXPECT_TRUE(button->interactable);
}

class FinishConfetti : public EngineTest {
 protected:
  // A mat with its decoration (child 0) and four hidden bursts.
  rw::GameObject* Confetti(int bursts) {
    rw::GameObject* mat = Make("Confetti");
    mat->AddComponent<rw::BoxCollider>()->size = {4, 0.2f, 4};
    mat->AddComponent<ConfettiSetup>();
    // Made first so that it is child 0; burst i then becomes child i. Two bursts give the three
    // children that the short case's message counts.
    Make("Decoration", mat)->SetActive(false);
    for (int i = 1; i <= bursts; ++i) {
      rw::GameObject* burst = Make("Burst" + std::to_string(i), mat);
      burst->AddComponent<rw::ParticleSystem>();
      burst->SetActive(false);
    }
    return mat;
  }

  rw::GameObject* DropBall(const std::string& tag) {
    rw::GameObject* ball = Make("Ball");
    ball->tag = tag;
    ball->transform().SetPosition({0, 0.8f, 0});
    ball->AddComponent<rw::SphereCollider>();
    ball->AddComponent<rw::Rigidbody>();
    engine.RunFrames(30);
    return ball;
  }

  rw::LogCapture log;
};

TEST_F(FinishConfetti, TheBallShowsAndFiresTheFourBurstsAndLeavesChildZeroAlone) {
  struct Case {
    const char* tag;
    bool fires;
  };
  // The drop is the same in both cases, so only the tag can decide whether the bursts fire.
  for (const Case c : {Case{"Player", true}, Case{"Bullet", false}}) {
    SCOPED_TRACE(c.tag);
    rw::GameObject* mat = Confetti(4);
    rw::GameObject* ball = DropBall(c.tag);
    EXPECT_FALSE(mat->transform().GetChild(0)->gameObject().activeSelf());
    for (int i = 1; i <= 4; ++i) {
      const rw::GameObject& burst = mat->transform().GetChild(i)->gameObject();
      EXPECT_EQ(burst.activeSelf(), c.fires) << burst.name;
      EXPECT_EQ(burst.GetComponent<rw::ParticleSystem>()->isPlaying(), c.fires) << burst.name;
    }
    // Both cases build in the same place, so the first mat and ball have to be gone before the
    // next ball falls.
    rw::Destroy(*mat);
    rw::Destroy(*ball);
    engine.RunFrame();
  }
}

TEST_F(FinishConfetti, WithTooFewChildrenItFiresWhatItHasAndSaysSo) {
  rw::GameObject* mat = Confetti(2);
  DropBall("Player");
  EXPECT_TRUE(mat->transform().GetChild(2)->gameObject().GetComponent<rw::ParticleSystem>()->isPlaying());
  EXPECT_TRUE(log.Contains("/Confetti: ConfettiSetup has 3 children; its bursts are children 1 to 4"));
}

}  // namespace

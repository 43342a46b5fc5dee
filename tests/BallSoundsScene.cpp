// The ball's sounds on a floor of its own: the rolling rumble as the audio system's state shows it (silent at rest,
// louder the faster it rolls, silent in the air), and each hit's knock as loud as the hit is hard.
#include <gtest/gtest.h>

#include "gameplay/BallSounds.h"
#include "platform/audio/AudioSource.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/Rigidbody.h"
#include "platform/physics/SphereCollider.h"
#include "platform/services/PlayerPrefs.h"
#include "services/PrefKeys.h"
#include "tests/EngineFixture.h"
#include "tests/ScriptedRun.h"

namespace {

class BallSoundsScene : public EngineTest {
 protected:
  void SetUp() override {
    rw::GameObject* floor = Make("Floor");
    floor->transform().SetPosition({0, -0.5f, 0});
    floor->AddComponent<rw::BoxCollider>()->size = {200, 1, 200};
  }

  BallSounds& AddBall(const std::string& name, rw::Vec3 at) {
    rw::GameObject* ball = Make(name);
    ball->transform().SetPosition(at);
    ball->AddComponent<rw::SphereCollider>();
    ball->AddComponent<rw::Rigidbody>();
    auto* sounds = ball->AddComponent<BallSounds>();
    auto* roll = Make("RollSound", ball)->AddComponent<rw::AudioSource>();
    roll->clip = "roll";
    roll->loop = true;
    roll->volume = 0;
    auto* hit = Make("HitSound", ball)->AddComponent<rw::AudioSource>();
    hit->clip = "impact";
    sounds->rolling = roll;
    sounds->impact = hit;
    return *sounds;
  }

  // The rolling sound's level as the state dump gives it: 0 when it is not heard.
  float RollLevel(const BallSounds& ball) {
    const rw::Json levels = engine.DumpState()["audio"]["levels"];
    const std::string entry = ball.gameObject().Path() + "/RollSound (roll)";
    return levels.contains(entry) ? levels[entry]["volume"].get<float>() : 0.0f;
  }

  // Rolls the ball along the floor at `speed` for a few frames and gives the level it settles at.
  float LevelRollingAt(BallSounds& ball, float speed) {
    auto* body = ball.GetComponent<rw::Rigidbody>();
    for (int frame = 0; frame < 20; ++frame) {
      body->SetVelocity({speed, body->velocity().y, 0});
      engine.RunFrame();
    }
    return RollLevel(ball);
  }
};

TEST_F(BallSoundsScene, TheRollIsSilentAtRestLouderTheFasterItRollsAndSilentInTheAir) {
  BallSounds& ball = AddBall("Ball", {0, 0.5f, 0});
  for (int frame = 0; frame < 60; ++frame) engine.RunFrame();
  ASSERT_TRUE(ball.grounded());
  EXPECT_EQ(RollLevel(ball), 0) << "at rest";
  EXPECT_FALSE(ball.rolling->isPlaying()) << "a ball at rest holds no channel";

  const float slow = LevelRollingAt(ball, 2);
  const float fast = LevelRollingAt(ball, 7);
  EXPECT_GT(slow, 0.05f);
  EXPECT_GT(fast, slow + 0.1f);
  EXPECT_GT(ball.rolling->pitch, BallSounds::RollPitch(2)) << "higher when faster";

  auto* body = ball.GetComponent<rw::Rigidbody>();
  ball.transform().SetPosition({ball.transform().position().x, 30, 0});
  body->SetVelocity({7, 0, 0});
  for (int frame = 0; frame < 12; ++frame) engine.RunFrame();
  EXPECT_FALSE(ball.grounded());
  EXPECT_EQ(RollLevel(ball), 0) << "in the air, at the same speed";
}

TEST_F(BallSoundsScene, AHitsKnockIsLouderTheHarderTheHitAndASoftOneIsNotHeard) {
  struct Drop {
    const char* name;
    float height;  // of the ball's bottom above the floor
  };
  const Drop drops[] = {{"Resting", 0}, {"Low", 0.4f}, {"Middle", 1.5f}, {"High", 4}};
  std::vector<BallSounds*> balls;
  for (size_t i = 0; i < std::size(drops); ++i) {
    balls.push_back(&AddBall(drops[i].name, {static_cast<float>(i) * 4, 0.5f + drops[i].height, 0}));
  }
  std::vector<float> loudest(std::size(drops), 0);
  for (int frame = 0; frame < 90; ++frame) {
    engine.RunFrame();
    for (size_t i = 0; i < balls.size(); ++i) {
      if (balls[i]->impact->isPlaying()) loudest[i] = std::max(loudest[i], balls[i]->impact->volume);
    }
  }
  EXPECT_EQ(loudest[0], 0) << "a ball set down on the floor makes no knock";
  EXPECT_GT(loudest[1], 0) << drops[1].name;
  EXPECT_GT(loudest[2], loudest[1] + 0.1f);
  EXPECT_GT(loudest[3], loudest[2] + 0.1f);
}

TEST_F(BallSoundsScene, WithTheSoundSettingOffNeitherTheRollNorAHitIsPlayed) {
  rw::PlayerPrefs::SetInt(PrefKeys::kSound, 1);
  BallSounds& ball = AddBall("Ball", {0, 3, 0});
  for (int frame = 0; frame < 60; ++frame) engine.RunFrame();
  EXPECT_FALSE(ball.impact->isPlaying());
  EXPECT_EQ(LevelRollingAt(ball, 7), 0);
  EXPECT_FALSE(ball.rolling->isPlaying());
}

// The shipped game, headless, as `--dump-state` shows it: the chosen ball silent while it waits at the start, its
// roll heard once the stick sends it down the course.
class BallSoundsPlayed : public ScriptedRunTest {
 protected:
  float RollLevel() const {
    float level = 0;
    for (const auto& [entry, value] : state["audio"]["levels"].items()) {
      if (entry.ends_with("/RollSound (roll)")) level = std::max(level, value["volume"].get<float>());
    }
    return level;
  }
};

TEST_F(BallSoundsPlayed, TheDumpShowsTheBallSilentAtTheStartAndHeardRolling) {
  Run(Script("rest.txt", "wait 2.2\npress SteeringEnd\nwait 3\n"), "--level 1 --seed 1");
  EXPECT_EQ(RollLevel(), 0) << state["audio"].dump();
  Run(Script("roll.txt", "wait 2.2\npress SteeringEnd\naxis Vertical 1\nwait 4\n"), "--level 1 --seed 1");
  EXPECT_GT(RollLevel(), 0.1f) << state["audio"].dump();
}

}  // namespace

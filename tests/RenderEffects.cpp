// The sky material's "_Rotation" and particle bursts, headless.
#include <gtest/gtest.h>

#include <cmath>

#include "platform/render/ParticleSystem.h"
#include "platform/render/RenderSettings.h"
#include "tests/EngineFixture.h"

namespace {

using rw::ParticleSystem;
using rw::RenderSettings;
using rw::SkyboxMaterial;

// Exercises two effects without a window: the sky material, whose properties live in one shared
// object, and particle systems, which age as the engine runs frames. The sky tests set a property
// and read it back, also after another scene load. The particle tests run a frame first, call
// Play, then advance time and count the live particles.
class RenderSkybox : public EngineTest {};

TEST_F(RenderSkybox, RotationIsAFloatPropertyOfTheOneSharedMaterial) {
  SkyboxMaterial& sky = RenderSettings::Skybox();
  EXPECT_EQ(&sky, &SkyboxMaterial::Shared());
  EXPECT_TRUE(sky.HasProperty("_Rotation"));
  EXPECT_FLOAT_EQ(sky.GetFloat("_Rotation"), 0);
  sky.SetFloat("_Rotation", 625);
  EXPECT_FLOAT_EQ(RenderSettings::Skybox().GetFloat("_Rotation"), 625) << "large angles are kept as given";

  rw::LogCapture log;
  // A value that is not a number is refused with a log line, and the last good one, 625, stays.
  sky.SetFloat("_Rotation", std::nanf(""));
  EXPECT_FLOAT_EQ(sky.GetFloat("_Rotation"), 625);
  EXPECT_TRUE(log.Contains("skybox material: refused _Rotation = nan"));
  EXPECT_FLOAT_EQ(sky.GetFloat("_Unknown"), 0);
  sky.Reset();
  EXPECT_FLOAT_EQ(sky.GetFloat("_Rotation"), 0);
}

TEST_F(RenderSkybox, RotationOutlivesASceneLoad) {
  engine.LoadBuildList();
  engine.LoadNow(0);
  RenderSettings::Skybox().SetFloat("_Rotation", 90);
  engine.LoadNow(0);
  EXPECT_FLOAT_EQ(RenderSettings::Skybox().GetFloat("_Rotation"), 90);
}

class RenderParticles : public EngineTest {
 protected:
  ParticleSystem* MakeSystem(int burst, float lifetime) {
    auto* p = Make("Confetti")->AddComponent<ParticleSystem>();
    p->burstCount = burst;
    p->lifetime = lifetime;
    // With a lifetime of 1, lives run from 0.8 to 1.2 s, so all particles are alive at 0.7 s and
    // none at 1.3 s.
    p->lifetimeVariation = 0.2f;
    return p;
  }
};

TEST_F(RenderParticles, PlayBurstsTheCountAndEveryParticleDiesWithinItsLifetime) {
  ParticleSystem* p = MakeSystem(50, 1);
  engine.RunFrames(1);
  EXPECT_FALSE(p->isPlaying());
  p->Play();
  EXPECT_EQ(p->particleCount(), 50);
  EXPECT_TRUE(p->isPlaying());
  EXPECT_FALSE(p->isEmitting()) << "a burst does not keep emitting";
  engine.RunSeconds(0.7);
  EXPECT_EQ(p->particleCount(), 50) << "none is older than the shortest life yet";
  for (const rw::Particle& particle : p->particles()) {
    EXPECT_LT(particle.position.y, 10);
    EXPECT_TRUE(rw::IsFinite(particle.position));
  }
  engine.RunSeconds(0.6);  // past 1.2 s, the longest life
  EXPECT_EQ(p->particleCount(), 0);
  EXPECT_FALSE(p->isPlaying());
}

TEST_F(RenderParticles, BurstsAreCappedAndReplayAddsToTheLiveOnes) {
  ParticleSystem* p = MakeSystem(30, 5);
  p->maxParticles = 70;
  engine.RunFrames(1);
  p->Play();
  p->Play();
  EXPECT_EQ(p->particleCount(), 60);
  // Two bursts of 30 make 60, so only 10 of the third fit under the cap of 70.
  p->Play();
  EXPECT_EQ(p->particleCount(), 70);
  p->Clear();
  EXPECT_EQ(p->particleCount(), 0);
}

TEST_F(RenderParticles, LoopingStreamsEmitAtTheirRateUntilStopped) {
  // No burst, so each particle comes from the stream: 100 a second for one second. A lifetime of
  // 10 keeps them from dying before the last count.
  ParticleSystem* p = MakeSystem(0, 10);
  p->looping = true;
  p->emissionRate = 100;
  engine.RunFrames(1);
  p->Play();
  engine.RunSeconds(1);
  EXPECT_NEAR(p->particleCount(), 100, 2);
  p->Stop();
  engine.RunSeconds(0.5);
  EXPECT_NEAR(p->particleCount(), 100, 2) << "stopping ends emission, not the live particles";
  // Still playing while particles live, even though emission has ended.
  EXPECT_TRUE(p->isPlaying());
}

TEST_F(RenderParticles, ParticlesStandStillWhileTheTimeScaleIsZero) {
  ParticleSystem* p = MakeSystem(10, 1);
  engine.RunFrames(1);
  p->Play();
  engine.RunFrames(2);
  const rw::Vec3 before = p->particles().front().position;
  rw::Time::SetTimeScale(0);
  // Three seconds is longer than the longest life, so the full count shows that ageing stops along
  // with movement.
  engine.RunSeconds(3);
  EXPECT_EQ(p->particleCount(), 10);
  EXPECT_EQ(p->particles().front().position, before);
  rw::Time::SetTimeScale(1);
}

}  // namespace

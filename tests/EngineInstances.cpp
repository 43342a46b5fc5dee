// Two engines in one process keep apart what each has made: the renderer's lists, the on-screen controls, the sky,
// the screen size, the listener and the random numbers belong to the engine that made them.
#include <gtest/gtest.h>

#include <vector>

#include "platform/audio/AudioListener.h"
#include "platform/core/Screen.h"
#include "platform/render/Camera.h"
#include "platform/render/Light.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/RenderSettings.h"
#include "platform/ui/Joystick.h"
#include "tests/EngineFixture.h"

namespace {

rw::EngineOptions Headless(int width, unsigned seed) {
  rw::EngineOptions o;
  o.headless = true;
  o.fixedDt = 1.0 / 60.0;
  o.width = width;
  o.height = 600;
  o.seed = seed;
  return o;
}

std::vector<float> Draws(int count) {
  std::vector<float> out;
  for (int i = 0; i < count; ++i) out.push_back(rw::Random::Range(0.0f, 1.0f));
  return out;
}

TEST(EngineInstances, ASecondEngineSeesNoneOfTheFirstOnesState) {
  rw::Engine first(Headless(1000, 7));
  rw::GameObject* holder = first.scene().CreateObject("Things", nullptr);
  holder->AddComponent<rw::Camera>();
  holder->AddComponent<rw::Light>();
  holder->AddComponent<rw::MeshRenderer>();
  holder->AddComponent<rw::Joystick>();
  rw::RenderSettings::Skybox().SetFloat(rw::SkyboxMaterial::kRotation, 45);
  rw::AudioListener::SetPause(true);
  const std::vector<float> firstDraws = Draws(3);
  ASSERT_EQ(rw::Camera::All().size(), 1u);
  ASSERT_TRUE(rw::Joystick::AnyShown());

  {
    rw::Engine second(Headless(800, 7));
    EXPECT_TRUE(rw::Camera::All().empty());
    EXPECT_TRUE(rw::Light::All().empty());
    EXPECT_TRUE(rw::MeshRenderer::All().empty());
    EXPECT_FALSE(rw::Joystick::AnyShown());
    EXPECT_FLOAT_EQ(rw::RenderSettings::Skybox().GetFloat(rw::SkyboxMaterial::kRotation), 0);
    EXPECT_FALSE(rw::AudioListener::pause());
    EXPECT_EQ(rw::ScreenSize(), rw::Vec2(800, 600));
    EXPECT_EQ(Draws(3), firstDraws) << "the same seed gives the same numbers whatever another engine drew";

    // What the second one makes is its own, and goes with it.
    second.scene().CreateObject("Other", nullptr)->AddComponent<rw::Camera>();
    EXPECT_EQ(rw::Camera::All().size(), 1u);
    rw::RenderSettings::Skybox().SetFloat(rw::SkyboxMaterial::kRotation, 90);
  }

  EXPECT_EQ(rw::Camera::All().size(), 1u);
  EXPECT_EQ(rw::Camera::All().front()->gameObject().name, "Things");
  EXPECT_TRUE(rw::Joystick::AnyShown());
  EXPECT_FLOAT_EQ(rw::RenderSettings::Skybox().GetFloat(rw::SkyboxMaterial::kRotation), 45);
  EXPECT_TRUE(rw::AudioListener::pause());
  EXPECT_EQ(rw::ScreenSize(), rw::Vec2(1000, 600));
}

TEST(EngineInstances, AnObjectOutlivingItsEngineLeavesItsOwnList) {
  auto first = std::make_unique<rw::Engine>(Headless(1000, 1));
  // A list member keeps the list it joined, so leaving it later, under another engine, touches nothing else.
  auto stray = std::make_unique<rw::Camera>();
  rw::Engine second(Headless(800, 1));
  second.scene().CreateObject("Kept", nullptr)->AddComponent<rw::Camera>();
  stray.reset();
  ASSERT_EQ(rw::Camera::All().size(), 1u);
  EXPECT_EQ(rw::Camera::All().front()->gameObject().name, "Kept");
}

}  // namespace

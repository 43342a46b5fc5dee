// Which look and which sun a frame uses: the scene's, until a part built after it (a shown level) brings its own.
#include <gtest/gtest.h>

#include "platform/render/Light.h"
#include "platform/render/RenderSettings.h"
#include "tests/EngineFixture.h"

namespace {

TEST_F(EngineTest, AShownLevelsOwnLookAndSunOverrideTheScenesAndHiddenOnesDoNot) {
  // This has to come before the first RenderSettings is added, while the defaults still apply.
  EXPECT_EQ(rw::RenderSettings::Current().fogStart, rw::WorldLook{}.fogStart) << "no settings: the defaults";
  rw::GameObject* world = Make("World");
  auto* sceneLook = world->AddComponent<rw::RenderSettings>();
  auto* sceneSun = world->AddComponent<rw::Light>();
  sceneLook->fogStart = 10;
  // Both levels are made after the world, which is what lets a shown one take precedence over the
  // scene's components.
  rw::GameObject* levels[2] = {Make("Level01"), Make("Level02")};
  for (int i = 0; i < 2; ++i) {
    // Level01 gets 20 and Level02 gets 21, so the fog start alone tells whose settings were used.
    // The lights are told apart by address.
    levels[i]->AddComponent<rw::RenderSettings>()->fogStart = 20.0f + static_cast<float>(i);
    levels[i]->AddComponent<rw::Light>();
    levels[i]->SetActive(false);
  }
  struct Case {
    int shown;  // -1: none
    float fogStart;
    const rw::Light* sun;
  };
  const Case cases[] = {{-1, 10, sceneSun},
                        {0, 20, levels[0]->GetComponent<rw::Light>()},
                        {1, 21, levels[1]->GetComponent<rw::Light>()}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.shown);
    // At most one level is active in each case; -1 equals neither index, so both stay hidden and
    // the scene's 10 is expected.
    for (int i = 0; i < 2; ++i) levels[i]->SetActive(i == c.shown);
    EXPECT_EQ(rw::RenderSettings::Current().fogStart, c.fogStart);
    EXPECT_EQ(rw::LastActive<rw::Light>(), c.sun);
  }
}

}  // namespace

// The main menu's second settings page as shipped: opened and left by taps and by the focus, its sliders setting
// the music and sound volumes of the audio model (the toggles still muting), its layout inside the window at wide
// and tall screens and every interface scale, and its settings held by the gameplay scene loaded after it.
#include <gtest/gtest.h>

#include "actors/SafeColour.h"
#include "platform/audio/AudioSource.h"
#include "platform/render/MeshRenderer.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Slider.h"
#include "platform/ui/Text.h"
#include "platform/ui/UiInput.h"
#include "services/DesktopSettings.h"
#include "tests/FrontendFixture.h"
#include "tests/GameplaySceneLoad.h"

namespace {

using rw::Vec2;

// Drives the second settings page of the main menu and checks what its controls do to the audio
// sources, the desktop settings and the layout. SetUp fixes the preferences and loads the menu,
// and Open() then goes through the first settings page to this one, so a test calls Open() before
// it touches a control. Sliders are moved by pointer taps or by the focus, and the results are
// read from ActiveDesktopSettings() as well as from the objects that use them. The last test goes
// on into the gameplay scene to see the same settings still at work there.
constexpr const char* kPage = "/Canvas/MoreSettingsPanel";

class MoreSettingsPageTest : public FrontendSceneTest {
 protected:
  void SetUp() override {
    FrontendSceneTest::SetUp();
    ui = &engine.Ensure<rw::UiInput>();
    // Consent and both sound preferences are in place before Load, so the menu starts in the lobby
    // with sound and music on.
    Consented();
    SetPref(PrefKeys::kSound, PrefKeys::kSettingOn);
    SetPref(PrefKeys::kMusic, PrefKeys::kSettingOn);
    Load(kMenu);
  }
  void Open() {
    // The order matters: the second tap needs the More button of the page that the first one
    // opens.
    ASSERT_TRUE(Tap("SetActive", true)) << "the lobby's settings button";
    ASSERT_TRUE(Tap("SetActive", true)) << "the first page's More";
    engine.RunFrame();
    ASSERT_TRUE(Shown(kPage));
  }
  rw::Slider& SliderAt(const std::string& name) { return *Find(std::string(kPage) + "/" + name).GetComponent<rw::Slider>(); }
  // A tap, as a finger would, at `t` (0 to 1) along the slider's track.
  void TapAlong(const std::string& name, float t) {
    const rw::Slider& s = SliderAt(name);
    // The track's rectangle is in canvas units while pointer events use screen positions, hence
    // the conversion below. With a track from x = 100 to x = 500, t = 0.25 gives 100 + 0.25 * 400
    // = 200, at mid-height.
    const rw::Rect area = rw::LayoutRect(s.area->gameObject(), rw::ScreenSize());
    const rw::Canvas& canvas = *rw::CanvasOf(s.gameObject());
    const Vec2 p = rw::CanvasToScreen(canvas, {area.min.x + t * area.size().x, area.center().y}, rw::ScreenSize());
    for (auto phase : {rw::PointerEvent::Phase::Down, rw::PointerEvent::Phase::Up}) {
      rw::PointerEvent e;
      // Down and up share one id and one position, so they read as a single finger that does not
      // drag. Each gets its own frame.
      e.id = 1;
      e.phase = phase;
      e.position = p;
      engine.input().PushPointer(e);
      engine.RunFrame();
    }
  }
  rw::AudioSource& Source(const std::string& path) { return *Find(path).GetComponent<rw::AudioSource>(); }

  rw::UiInput* ui = nullptr;
};

TEST_F(MoreSettingsPageTest, TheSlidersSetTheMusicAndSoundVolumesAndTheTogglesStillMute) {
  Open();
  rw::AudioSource& music = Source("/MainMenu/Audio/LobbySound");
  rw::AudioSource& tap = Source("/MainMenu/Audio/TapSound");
  // The music has to be audible at the start, or the silence checked further down would prove
  // nothing.
  ASSERT_TRUE(music.IsHeard());
  EXPECT_FLOAT_EQ(music.EffectiveVolume(), 0.6f);
  EXPECT_FLOAT_EQ(tap.EffectiveVolume(), 1.0f);

  struct Case {
    const char* slider;
    float t;
    float music;  // the effective volumes after it
    float tap;
  };
  // The rows build on each other: each starts from the volumes the one before left. The first
  // takes the music from 0.6 to 0.6 * 0.4 = 0.24, the second expects that 0.24 again while the
  // sounds drop to 0.25, and the last two bring both back to full.
  const Case cases[] = {
      {"MusicSlider", 0.4f, 0.6f * 0.4f, 1.0f},  // the music lowered, not the sounds
      {"SoundSlider", 0.25f, 0.6f * 0.4f, 0.25f},  // the sounds lowered, not the music
      {"MusicSlider", 1.0f, 0.6f, 0.25f},
      {"SoundSlider", 1.0f, 0.6f, 1.0f},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.slider) + " " + std::to_string(c.t));
    TapAlong(c.slider, c.t);
    EXPECT_FLOAT_EQ(music.EffectiveVolume(), c.music);
    EXPECT_FLOAT_EQ(tap.EffectiveVolume(), c.tap);
  }
  // The settings hold volumes as percentages, so a tap at the far end of the track, t = 1, is
  // stored as 100.
  EXPECT_EQ(ActiveDesktopSettings().musicVolume, 100);
  EXPECT_EQ(Find(std::string(kPage) + "/SoundLabel").GetComponent<rw::Text>()->text, "Sounds 100%");

  // At 0 a slider silences without flipping its toggle.
  TapAlong("MusicSlider", 0);
  EXPECT_EQ(ActiveDesktopSettings().musicVolume, 0);
  // The source keeps playing unheard at volume 0, and neither its mute flag nor the stored
  // preference changes.
  EXPECT_TRUE(music.isPlaying());
  EXPECT_FALSE(music.IsHeard());
  EXPECT_FALSE(music.mute);
  EXPECT_EQ(Pref(PrefKeys::kMusic), PrefKeys::kSettingOn);
  // Brings the music back, since otherwise IsHeard() would already be false before MusicOff is
  // tapped.
  TapAlong("MusicSlider", 1);

  // At 100 % the toggles still mute: back to the first page, sound off, music off.
  ASSERT_TRUE(Tap("SetActive", false)) << "Back";
  ASSERT_TRUE(Tap("SoundOff"));
  EXPECT_FLOAT_EQ(tap.EffectiveVolume(), 0);
  ASSERT_TRUE(Tap("MusicOff"));
  EXPECT_FALSE(music.IsHeard());
  EXPECT_EQ(ActiveDesktopSettings().soundVolume, 100) << "the toggles leave the volumes as they are";
}

TEST_F(MoreSettingsPageTest, TheFocusReachesEveryControlAndTheControlsPageOpens) {
  Open();
  // The order in which the down arrow visits the controls. A control added to the page or moved on
  // it has to be changed here too.
  const std::string order[] = {"MusicSlider", "SoundSlider", "ScaleSlider", "FullscreenSwitch", "VsyncSwitch",
                               "ColourSafeSwitch", "GhostSwitch", "EdgesSwitch", "BackButton"};
  for (const std::string& name : order) {
    SCOPED_TRACE(name);
    // The page opens on its first control; each down arrow goes on to the next.
    if (name != order[0]) ui->MoveFocus({0, 1});
    ASSERT_NE(ui->focus(), nullptr);
    EXPECT_EQ(ui->focus()->gameObject().Path(), std::string(kPage) + "/" + name);
    if (name == "MusicSlider") {
      // Left changes the slider's value and leaves the focus where it is, so the next pass of the
      // loop still goes down from this slider.
      ui->MoveFocus({-1, 0});
      EXPECT_EQ(ActiveDesktopSettings().musicVolume, 95) << "left steps the focused slider";
    }
    if (name == "GhostSwitch") {
      ASSERT_TRUE(ui->ClickFocus());
      EXPECT_FALSE(ActiveDesktopSettings().ghost);
      EXPECT_EQ(Find(std::string(kPage) + "/GhostSwitch/Label").GetComponent<rw::Text>()->text, "OFF");
    }
    if (name == "EdgesSwitch") {
      // Each press steps to the next mode, in force for the next frame, and the label names it.
      EXPECT_EQ(Find(std::string(kPage) + "/EdgesSwitch/Label").GetComponent<rw::Text>()->text, "OFF");
      for (const auto& [mode, label] : {std::pair{rw::AntiAliasing::Fxaa, "FXAA"},
                                        std::pair{rw::AntiAliasing::Multisample, "MSAA"},
                                        std::pair{rw::AntiAliasing::Off, "OFF"}}) {
        ASSERT_TRUE(ui->ClickFocus());
        EXPECT_EQ(ActiveDesktopSettings().antiAliasing, mode);
        // The stored setting and the renderer's own mode are compared separately, and the test
        // runs no frame in between, so the press itself must update both. After three presses the
        // mode is back at OFF, where it began.
        EXPECT_EQ(rw::CurrentAntiAliasing(), mode);
        EXPECT_EQ(Find(std::string(kPage) + "/EdgesSwitch/Label").GetComponent<rw::Text>()->text, label);
      }
    }
  }
  // The Controls button is not on the way down; it is reached by going left from Back, where the
  // loop ends.
  ui->MoveFocus({-1, 0});
  EXPECT_EQ(ui->focus()->gameObject().Path(), std::string(kPage) + "/ControlsButton");
  ASSERT_TRUE(ui->ClickFocus());
  EXPECT_TRUE(Shown("/Canvas/ControlsPanel"));
}

TEST_F(MoreSettingsPageTest, ThePageFitsWideAndTallScreensAtEveryInterfaceScale) {
  Open();
  const rw::GameObject& window = Find(std::string(kPage) + "/Window");
  for (const Vec2 screen : {Vec2(1280, 720), Vec2(720, 1280)}) {
    for (const int scale : {75, 100, 125, 150}) {
      SCOPED_TRACE(std::to_string(static_cast<int>(screen.x)) + "x" + std::to_string(static_cast<int>(screen.y)) +
                   " at " + std::to_string(scale) + "%");
      // Screen size and scale are both set before any rectangle is asked for, because the canvas
      // and the layout depend on them.
      rw::SetScreenSize(screen);
      rw::SetInterfaceScale(static_cast<float>(scale) / 100);
      const rw::Rect canvas = rw::CanvasOf(window)->CanvasRect(screen);
      const rw::Rect frame = rw::LayoutRect(window, screen);
      EXPECT_TRUE(canvas.Contains(frame.min) && canvas.Contains(frame.max)) << "the window inside the screen";
      EXPECT_GE(canvas.size().x, 1080 - 0.01f) << "as wide as the menus' rows, at any scale";
      if (screen.x > screen.y) {
        // A larger scale leaves fewer canvas units for the same screen: 75% gives 1080 * 100 / 75
        // = 1440 units of height and 150% gives 720. Where that falls below the canvas's minimum
        // height, the minimum is expected instead.
        const float full = 1080 * 100.0f / static_cast<float>(scale);
        EXPECT_NEAR(canvas.size().y, std::max(full, rw::CanvasOf(window)->minimumHeight), 0.5f)
            << "the full scale when wide, as far as the menus' screens keep apart";
      }
      for (const rw::Transform* child : Find(kPage).transform().children()) {
        const rw::GameObject& part = child->gameObject();
        // The window is the frame the others are measured against, and a child without a
        // RectTransform has no rectangle to compare.
        if (&part == &window || part.GetComponent<rw::RectTransform>() == nullptr) continue;
        const rw::Rect r = rw::LayoutRect(part, screen);
        EXPECT_TRUE(frame.Contains(r.min) && frame.Contains(r.max)) << part.name << " inside the window";
      }
    }
  }
}

TEST_F(MoreSettingsPageTest, ItsSettingsHoldInTheGameplaySceneAndTheColourSafePaletteFollowsTheSwitch) {
  Open();
  // Half of the track halves the music, so the gameplay source, like the lobby's, should play at
  // 0.6 * 0.5 = 0.3.
  TapAlong("MusicSlider", 0.5f);
  ASSERT_TRUE(Tap("ToggleColourSafe"));
  LoadGameplayScene(engine);
  engine.RunFrame();
  EXPECT_FLOAT_EQ(Source("/GamePlay/Audio/GamePlaySound").EffectiveVolume(), 0.6f * 0.5f);

  std::vector<SafeColour*> pieces;
  // Searches the whole scene from its roots, because the hazards can sit at any depth below them.
  for (rw::GameObject* root : engine.scene().roots()) {
    for (SafeColour* c : root->GetComponentsInChildren<SafeColour>()) pieces.push_back(c);
  }
  // Has to stop the test when the list is empty, as front() below needs at least one piece.
  ASSERT_FALSE(pieces.empty()) << "the level shown has hazards";
  rw::MeshRenderer& mesh = *pieces.front()->gameObject().GetComponent<rw::MeshRenderer>();
  const rw::Color safe = pieces.front()->safeColor;
  EXPECT_EQ(mesh.color, safe) << "safe as the level shows";
  // The setting is written directly here, with no switch tapped, and one frame is enough for the
  // piece to take its own colour again.
  ActiveDesktopSettings().colourSafe = false;
  engine.RunFrame();
  EXPECT_NE(mesh.color, safe) << "its own colour back at once";
  ActiveDesktopSettings().colourSafe = true;
  engine.RunFrame();
  EXPECT_EQ(mesh.color, safe);
}

}  // namespace

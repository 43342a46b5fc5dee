// The controls page in the shipped menu: a tap or the focus and Enter waits for a key, the key taken is bound and
// shown at once and drives the devices, refusals and Escape on the page, the reset and the way back.
#include <SDL.h>

#include "platform/input/InputBindings.h"
#include "platform/input/InputDevices.h"
#include "platform/ui/Text.h"
#include "platform/ui/UiInput.h"
#include "services/ActiveControls.h"
#include "services/DesktopSettings.h"
#include "tests/FrontendFixture.h"

namespace {

constexpr const char* kPanel = "/Canvas/ControlsPanel";

class ControlsPanelTest : public FrontendSceneTest {
 protected:
  void SetUp() override {
    FrontendSceneTest::SetUp();
    devices = &rw::InputDevices::Install(engine, nullptr);
    Consented();
    Load(kMenu);
    Find(kPanel).SetActive(true);
    engine.RunFrame();
  }
  std::string Label(const std::string& row, const std::string& cell) {
    return Find(rw::Format("{}/Rows/{}/{}/Label", kPanel, row, cell)).GetComponent<rw::Text>()->text;
  }
  std::string Message() { return Find(std::string(kPanel) + "/Message").GetComponent<rw::Text>()->text; }
  void Key(SDL_Scancode code) {
    for (const Uint32 type : {SDL_KEYDOWN, SDL_KEYUP}) {
      SDL_Event e{};
      e.type = type;
      e.key.keysym.scancode = code;
      devices->HandleEvent(e);
      engine.RunFrame();
    }
  }
  const ControlBindings& Controls() { return ActiveDesktopSettings().controls; }

  rw::InputDevices* devices = nullptr;
};

TEST_F(ControlsPanelTest, ATappedCellTakesTheNextKeyAndTheDevicesFollowAtOnce) {
  EXPECT_EQ(Label("jump", "Key0"), "Space");
  EXPECT_EQ(Label("jump", "Key1"), "-");
  EXPECT_EQ(Label("rollUp", "Key1"), "Up");
  EXPECT_EQ(Label("back", "Button1"), "Back");

  ASSERT_TRUE(Tap("Capture", "jump/keys/0"));
  engine.RunFrame();
  EXPECT_EQ(Label("jump", "Key0"), "...");
  EXPECT_EQ(Message(), "Press a key for Jump... (Escape keeps it)");
  Key(SDL_SCANCODE_J);
  EXPECT_EQ(Label("jump", "Key0"), "J");
  EXPECT_EQ(Message(), "");
  EXPECT_EQ(Controls()[ControlAction::Jump].keys, std::vector<rw::Key>{rw::Key::J});
  EXPECT_EQ(rw::InputBindings::Active().KeysOf("Jump"), std::vector<rw::Key>{rw::Key::J}) << "applied at once";

  // With the focus and Enter, as from the keyboard alone; a key another action holds is refused on the page.
  engine.Find<rw::UiInput>()->SetFocus(Find(std::string(kPanel) + "/Rows/jump/Key1").GetComponent<rw::Button>());
  Key(SDL_SCANCODE_RETURN);
  EXPECT_EQ(Label("jump", "Key1"), "...");
  Key(SDL_SCANCODE_W);
  EXPECT_EQ(Message(), "W is already Roll up");
  EXPECT_EQ(Label("jump", "Key1"), "-");
  EXPECT_EQ(Controls()[ControlAction::Jump].keys, std::vector<rw::Key>{rw::Key::J});

  // A key for a pad button's cell is refused too.
  ASSERT_TRUE(Tap("Capture", "jump/buttons/0"));
  Key(SDL_SCANCODE_K);
  EXPECT_EQ(Message(), "That was a key: press a pad button.");
  EXPECT_EQ(Label("jump", "Button0"), "A");
}

TEST_F(ControlsPanelTest, EscapeKeepsTheKeyAndGoesNowhereTheResetBringsTheDefaultsBackAndBackHidesThePage) {
  ASSERT_TRUE(Tap("Capture", "back/keys/0"));
  SDL_Event down{};
  down.type = SDL_KEYDOWN;
  down.key.keysym.scancode = SDL_SCANCODE_ESCAPE;
  devices->HandleEvent(down);
  engine.RunFrames(5);
  EXPECT_EQ(Label("back", "Key0"), "Escape");
  EXPECT_EQ(Message(), "");
  EXPECT_FALSE(Shown("/Canvas/ExitPopUp")) << "the Escape that ended the wait does not go back as well";
  EXPECT_EQ(Controls(), DefaultControlBindings());
  SDL_Event up = down;
  up.type = SDL_KEYUP;
  devices->HandleEvent(up);

  ASSERT_TRUE(Tap("Capture", "pause/keys/0"));
  Key(SDL_SCANCODE_F5);
  ASSERT_TRUE(Tap("Capture", "rollLeft/keys/1"));
  Key(SDL_SCANCODE_LEFT);  // cleared: A alone
  EXPECT_EQ(Label("pause", "Key0"), "F5");
  EXPECT_EQ(Label("rollLeft", "Key1"), "-");
  ASSERT_TRUE(Tap("ResetDefaults"));
  EXPECT_EQ(Controls(), DefaultControlBindings());
  EXPECT_EQ(rw::InputBindings::Active().KeysOf(rw::InputBindings::kPause), std::vector<rw::Key>{rw::Key::P});
  EXPECT_EQ(Label("pause", "Key0"), "P");
  EXPECT_EQ(Label("rollLeft", "Key1"), "Left");
  EXPECT_EQ(Message(), "The default controls are back.");

  // A remapping made elsewhere while the page is up (a script's bind) shows in its cell on the next frame.
  ASSERT_EQ(BindControlKey(ActiveDesktopSettings().controls, ControlAction::Jump, 1, rw::Key::K), "");
  ControlsChanged();
  engine.RunFrame();
  EXPECT_EQ(Label("jump", "Key1"), "K");

  ASSERT_TRUE(Tap("Capture", "jump/keys/0"));
  ASSERT_TRUE(Tap("SetActive", false));
  EXPECT_FALSE(Shown(kPanel));
  EXPECT_FALSE(rw::BindingCapture::Active().waiting()) << "hidden, the page waits for nothing";
  Find(kPanel).SetActive(true);
  ASSERT_TRUE(Tap("Capture", "jump/keys/0"));
  Load(kMenu);
  EXPECT_FALSE(rw::BindingCapture::Active().waiting()) << "nor once the scene is gone";
}

}  // namespace

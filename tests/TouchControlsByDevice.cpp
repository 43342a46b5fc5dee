// The on-screen stick and JUMP follow the device the player pressed last: in sight for a finger or the mouse,
// out of the way of keys and a pad, and still hidden behind the panels as before; the engine's note of that device
// for every way a press comes in.
#include <SDL.h>

#include <string>

#include "GamePlaySceneRun.h"
#include "platform/core/Input.h"
#include "platform/core/ScriptRunner.h"
#include "platform/input/InputBindings.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/Joystick.h"
#include "tests/PlayerDevices.h"

namespace {

using rw::InputDevice;

class TouchControlsByDeviceTest : public GamePlaySceneRun {
 protected:
  // What the player sees of them: shown by the panels' rules and not faded out.
  bool Seen() const {
    const rw::Ref<rw::GameObject>& controls = GamePlay::Instance->touchControls;
    return Shown(controls) && rw::GroupAlpha(*controls) > 0;
  }
  // A point of the course with no interface on it.
  static rw::Vec2 OpenGround() { return rw::ScreenSize() * rw::Vec2(0.5f, 0.6f); }

  PlayerDevices player{engine};
};

TEST_F(TouchControlsByDeviceTest, TheyShowForAFingerOrTheMouseAndHideForKeysAndAPad) {
  Load(3);
  engine.RunFrames(2);
  EXPECT_TRUE(Seen()) << "a touch screen's player sees them from the start";

  struct Case {
    const char* what;
    void (*press)(PlayerDevices&);
    bool seen;
  };
  const Case cases[] = {
      {"a key", [](PlayerDevices& p) { p.TapKey(SDL_SCANCODE_W); }, false},
      {"a click on the course", [](PlayerDevices& p) { p.ClickAt(OpenGround()); }, true},
      {"a pad's button", [](PlayerDevices& p) { p.TapPad(SDL_CONTROLLER_BUTTON_X); }, false},
      {"a touch on the course", [](PlayerDevices& p) { p.TouchAt(OpenGround()); }, true},
      {"the pad's stick pushed", [](PlayerDevices& p) { p.Send({PlayerDevices::Stick(30000)}); }, false},
      {"the mouse moved without a click", [](PlayerDevices& p) {
         p.Send({PlayerDevices::Mouse(SDL_MOUSEMOTION, OpenGround())});
       }, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    c.press(player);
    EXPECT_EQ(Seen(), c.seen);
  }
}

TEST_F(TouchControlsByDeviceTest, HiddenForKeysTheyStillLetTheArrowsSteerAndAFingerTakeTheStickAtOnce) {
  Load(3);
  engine.RunFrames(2);
  player.TapKey(SDL_SCANCODE_D);
  ASSERT_FALSE(Seen());
  // Faded, not gone: were the stick off the screen, the arrows would move a menu focus instead of the ball.
  EXPECT_TRUE(rw::Joystick::AnyShown());
  player.Send({PlayerDevices::Key(SDL_KEYDOWN, SDL_SCANCODE_UP)});
  EXPECT_EQ(rw::Input::GetAxis("Vertical"), 1);
  player.Send({PlayerDevices::Key(SDL_KEYUP, SDL_SCANCODE_UP)});

  rw::GameObject& stick = game().touchControls->GetComponentInChildren<rw::Joystick>()->gameObject();
  const rw::Vec2 centre = PlayerDevices::CentreOf(stick);
  player.Send({PlayerDevices::Finger(SDL_FINGERDOWN, centre), PlayerDevices::Finger(SDL_FINGERMOTION, centre + rw::Vec2(60, 0))});
  EXPECT_TRUE(Seen());
  EXPECT_TRUE(rw::Joystick::AnyDragged()) << "the touch that brings them back steers too";
  EXPECT_GT(rw::Input::GetAxis("Horizontal"), 0);
  // A key pressed while the finger still holds the stick does not take it from under the finger.
  player.TapKey(SDL_SCANCODE_P);
  EXPECT_TRUE(Seen());
}

TEST_F(TouchControlsByDeviceTest, BehindAPanelTheyStayHiddenWhateverThePlayerPressesAndComeBackByTheLastDevice) {
  struct Case {
    const char* what;
    void (*press)(PlayerDevices&);
    bool seenAfter;
  };
  const Case cases[] = {
      {"a touch behind the panel", [](PlayerDevices& p) { p.TouchAt(rw::Vec2(20, 700)); }, true},
      {"a key behind the panel", [](PlayerDevices& p) { p.TapKey(SDL_SCANCODE_W); }, false},
      {"a pad behind the panel", [](PlayerDevices& p) { p.TapPad(SDL_CONTROLLER_BUTTON_X); }, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    GamePlay& gp = Load(3);
    engine.RunFrames(2);
    TimeRunsOut();
    AwaitFailurePanel();
    c.press(player);
    EXPECT_FALSE(Seen()) << "the failure panel hides them";
    // The continue brings them back with play, as the device pressed last would have them.
    AdsWill(rw::AdOutcome::Fill);
    ASSERT_TRUE(Press("Reward"));
    RunRealSeconds(kVideoSeconds + 1.1);
    ASSERT_TRUE(Shown(gp.touchControls)) << "the continue shows them again";
    EXPECT_EQ(Seen(), c.seenAfter);
  }
}

TEST(LastInputDevice, EveryWayAPressComesInNotesItsDevice) {
  rw::Engine engine([] {
    rw::EngineOptions o;
    o.headless = true;
    o.fixedDt = 1.0 / 60.0;
    return o;
  }());
  PlayerDevices player(engine);
  EXPECT_EQ(rw::Input::LastDevice(), InputDevice::Pointer) << "nothing pressed yet";

  struct Case {
    const char* what;
    void (*press)(PlayerDevices&);
    InputDevice device;
  };
  const Case cases[] = {
      {"a key", [](PlayerDevices& p) { p.TapKey(SDL_SCANCODE_A); }, InputDevice::Keyboard},
      {"the mouse's button", [](PlayerDevices& p) { p.ClickAt({10, 10}); }, InputDevice::Pointer},
      {"a pad's button", [](PlayerDevices& p) { p.TapPad(SDL_CONTROLLER_BUTTON_B); }, InputDevice::Gamepad},
      {"a script's key", [](PlayerDevices& p) {
         rw::Engine::Get().AddSubsystem(rw::ScriptRunner::FromText("key Space down\n", "keys.txt"));
         p.Send({});
       }, InputDevice::Keyboard},
      {"a script's pointer", [](PlayerDevices& p) {
         rw::Input::State().PushPointer({0, rw::PointerEvent::Phase::Down, {5, 5}});
         p.Send({});
       }, InputDevice::Pointer},
      {"the pad's stick past its dead zone", [](PlayerDevices& p) { p.Send({PlayerDevices::Stick(20000)}); },
       InputDevice::Gamepad},
      {"a finger", [](PlayerDevices& p) { p.TouchAt({30, 30}); }, InputDevice::Pointer},
      // Not presses: the stick resting inside its dead zone, the mouse only moved, a key held on repeating.
      {"the pad's stick inside its dead zone", [](PlayerDevices& p) { p.Send({PlayerDevices::Stick(3000)}); },
       InputDevice::Pointer},
      {"the mouse moved", [](PlayerDevices& p) { p.Send({PlayerDevices::Mouse(SDL_MOUSEMOTION, {40, 40})}); },
       InputDevice::Pointer},
      {"a repeat of a key", [](PlayerDevices& p) {
         SDL_Event repeat = PlayerDevices::Key(SDL_KEYDOWN, SDL_SCANCODE_S);
         repeat.key.repeat = 1;
         p.Send({repeat});
       }, InputDevice::Pointer},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    c.press(player);
    EXPECT_EQ(rw::Input::LastDevice(), c.device);
  }
}

TEST(LastInputDevice, APadsOwnButtonsAreHeldByNameWhateverTheBindingsMakeOfThem) {
  rw::Engine engine([] {
    rw::EngineOptions o;
    o.headless = true;
    return o;
  }());
  PlayerDevices player(engine);
  rw::InputBindings& bindings = rw::InputBindings::Active();
  const rw::InputBindings before = bindings;
  bindings.Set("Jump", {rw::Key::Space}, {rw::PadButton::X});
  player.Send({PlayerDevices::Pad(SDL_CONTROLLERBUTTONDOWN, SDL_CONTROLLER_BUTTON_A)});
  EXPECT_TRUE(rw::Input::GetButtonDown("PadA"));
  EXPECT_FALSE(rw::Input::GetButton("Jump")) << "A no longer jumps";
  EXPECT_FALSE(rw::Input::GetButton("PadY"));
  player.Send({PlayerDevices::Pad(SDL_CONTROLLERBUTTONUP, SDL_CONTROLLER_BUTTON_A)});
  EXPECT_FALSE(rw::Input::GetButton("PadA"));
  EXPECT_EQ(rw::PadButtonInput(rw::PadButton::Y), "PadY");
  bindings = before;
}

}  // namespace

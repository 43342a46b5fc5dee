// The on-screen stick and jump button driven by simulated touches: axes, the dragged state, several fingers at
// once, letting go by code, and merging with the keyboard.
#include <gtest/gtest.h>

#include "platform/core/Input.h"
#include "platform/core/ScriptRunner.h"
#include "platform/input/InputDevices.h"
#include "platform/ui/Joystick.h"
#include "platform/ui/JumpButton.h"
#include "platform/ui/UiInput.h"
#include "tests/UiTestUtil.h"

namespace {

using rw::Input;
using rw::Vec2;

class ScreenControlsTest : public UiTest {
 protected:
  static constexpr Vec2 kStickCentre{200, 520};
  static constexpr float kRadius = 100;

  void SetUp() override {
    UiTest::SetUp();
    devices = &rw::InputDevices::Install(engine, nullptr);
    rw::GameObject* area = &Panel("StickArea", kStickCentre, {2 * kRadius, 2 * kRadius})->gameObject();
    stick = area->AddComponent<rw::Joystick>();
    knob = Rect("Knob", {kRadius, kRadius}, {60, 60}, area)->GetComponent<rw::RectTransform>();
    stick->handle = knob;
    jump = Panel("Jump", {1100, 560}, {160, 160})->gameObject().AddComponent<rw::JumpButton>();
  }

  void Send(std::initializer_list<SDL_Event> events) {
    for (const SDL_Event& e : events) devices->HandleEvent(e);
    engine.RunFrame();
  }

  rw::InputDevices* devices = nullptr;
  rw::Joystick* stick = nullptr;
  rw::RectTransform* knob = nullptr;
  rw::JumpButton* jump = nullptr;
};

TEST_F(ScreenControlsTest, DragGivesAxesWithinTheUnitCircleAndReleaseZeroesThem) {
  EXPECT_FALSE(rw::Joystick::AnyDragged());
  const Vec2 knobRest = knob->anchoredPosition;

  // Half the radius to the right and up (window y grows downwards).
  Send({Finger(SDL_FINGERDOWN, 11, kStickCentre + Vec2(50, -50))});
  EXPECT_TRUE(stick->IsDragged());
  EXPECT_TRUE(rw::Joystick::AnyDragged());
  EXPECT_NEAR(Input::GetAxis("Horizontal"), 0.5f, 1e-3);
  EXPECT_NEAR(Input::GetAxis("Vertical"), 0.5f, 1e-3);
  EXPECT_NEAR(knob->anchoredPosition.x - knobRest.x, 50, 1e-2);

  // Far outside the area: clamped to the rim, direction kept; the drag goes on outside the control.
  Send({Finger(SDL_FINGERMOTION, 11, kStickCentre + Vec2(-300, 400))});
  EXPECT_NEAR(Input::GetAxis("Horizontal"), -0.6f, 1e-3);
  EXPECT_NEAR(Input::GetAxis("Vertical"), -0.8f, 1e-3);
  EXPECT_NEAR(glm::length(stick->value()), 1, 1e-4);

  Send({Finger(SDL_FINGERUP, 11, kStickCentre + Vec2(-300, 400))});
  EXPECT_FALSE(rw::Joystick::AnyDragged());
  EXPECT_EQ(Input::GetAxis("Horizontal"), 0);
  EXPECT_EQ(Input::GetAxis("Vertical"), 0);
  EXPECT_EQ(knob->anchoredPosition, knobRest);
}

TEST_F(ScreenControlsTest, FromPressPointMeasuresFromWhereTheFingerWentDown) {
  stick->fromPressPoint = true;
  Send({Finger(SDL_FINGERDOWN, 1, kStickCentre + Vec2(60, 0))});
  EXPECT_EQ(Input::GetAxis("Horizontal"), 0);
  EXPECT_TRUE(rw::Joystick::AnyDragged());
  Send({Finger(SDL_FINGERMOTION, 1, kStickCentre + Vec2(60, 25))});
  EXPECT_NEAR(Input::GetAxis("Vertical"), -0.25f, 1e-3);
}

TEST_F(ScreenControlsTest, StickAndJumpHeldTogetherByTwoFingersEachKeepsItsOwn) {
  Send({Finger(SDL_FINGERDOWN, 100, kStickCentre + Vec2(0, -100)), Finger(SDL_FINGERDOWN, 200, {1100, 560})});
  EXPECT_NEAR(Input::GetAxis("Vertical"), 1, 1e-3);
  EXPECT_TRUE(Input::GetButton("Jump"));
  EXPECT_TRUE(Input::GetButtonDown("Jump"));

  // The jump finger slides over the stick: it still belongs to the jump button, and moves nothing.
  Send({Finger(SDL_FINGERMOTION, 200, kStickCentre + Vec2(100, 0))});
  EXPECT_NEAR(Input::GetAxis("Horizontal"), 0, 1e-3);
  EXPECT_TRUE(Input::GetButton("Jump"));
  EXPECT_FALSE(Input::GetButtonDown("Jump"));

  Send({Finger(SDL_FINGERUP, 100, kStickCentre)});
  EXPECT_FALSE(rw::Joystick::AnyDragged());
  EXPECT_TRUE(Input::GetButton("Jump"));
  Send({Finger(SDL_FINGERUP, 200, kStickCentre)});
  EXPECT_FALSE(Input::GetButton("Jump"));
}

TEST_F(ScreenControlsTest, ReleaseLetsJumpGoUntilTheFingerComesDownAgain) {
  Send({Finger(SDL_FINGERDOWN, 5, {1100, 560})});
  ASSERT_TRUE(Input::GetButton("Jump"));
  rw::JumpButton::ReleaseAll();
  EXPECT_FALSE(Input::GetButton("Jump"));
  EXPECT_FALSE(jump->IsHeld());
  // The finger that stayed down neither holds it again by moving nor by lifting.
  Send({Finger(SDL_FINGERMOTION, 5, {1105, 560})});
  EXPECT_FALSE(Input::GetButton("Jump"));
  Send({Finger(SDL_FINGERUP, 5, {1105, 560})});
  EXPECT_FALSE(Input::GetButton("Jump"));
  Send({Finger(SDL_FINGERDOWN, 6, {1100, 560})});
  EXPECT_TRUE(Input::GetButton("Jump"));
}

TEST_F(ScreenControlsTest, HidingTheControlsLetsThemGo) {
  Send({Finger(SDL_FINGERDOWN, 1, kStickCentre + Vec2(80, 0)), Finger(SDL_FINGERDOWN, 2, {1100, 560})});
  ASSERT_TRUE(Input::GetButton("Jump"));
  canvas->SetActive(false);
  EXPECT_FALSE(rw::Joystick::AnyDragged());
  EXPECT_EQ(Input::GetAxis("Horizontal"), 0);
  EXPECT_FALSE(Input::GetButton("Jump"));
  // Fingers down on nothing (the controls are hidden) give nothing.
  Send({Finger(SDL_FINGERDOWN, 3, kStickCentre + Vec2(80, 0))});
  EXPECT_FALSE(rw::Joystick::AnyDragged());
}

SDL_Event PadEvent(Uint32 type, int which, Sint16 value = 0) {
  SDL_Event e{};
  e.type = type;
  if (type == SDL_CONTROLLERAXISMOTION) {
    e.caxis.axis = static_cast<Uint8>(which);
    e.caxis.value = value;
  } else {
    e.cbutton.button = static_cast<Uint8>(which);
  }
  return e;
}

SDL_Event KeyRepeat(SDL_Scancode code) {
  SDL_Event e{};
  e.type = SDL_KEYDOWN;
  e.key.keysym.scancode = code;
  e.key.repeat = 1;
  return e;
}

TEST_F(ScreenControlsTest, ReleasingHeldInputLetsEverySourceGoUntilItIsPressedAnew) {
  // Stick and jump by fingers, W and Escape on the keyboard, the pad's B and its stick, an axis from a script.
  Send({Finger(SDL_FINGERDOWN, 1, kStickCentre + Vec2(80, 0)), Finger(SDL_FINGERDOWN, 2, {1100, 560}),
        KeyEvent(SDL_KEYDOWN, SDL_SCANCODE_W), KeyEvent(SDL_KEYDOWN, SDL_SCANCODE_ESCAPE),
        PadEvent(SDL_CONTROLLERBUTTONDOWN, SDL_CONTROLLER_BUTTON_B)});
  rw::Input::State().SetAxis(rw::InputSource::Script, "Spin", 1);
  ASSERT_TRUE(rw::Joystick::AnyDragged());
  ASSERT_TRUE(Input::GetButton("Jump"));
  ASSERT_EQ(Input::GetAxis("Vertical"), 1);

  Input::ReleaseHeld();
  const auto neutral = [] {
    EXPECT_FALSE(rw::Joystick::AnyDragged());
    EXPECT_EQ(Input::GetAxis("Horizontal"), 0);
    EXPECT_EQ(Input::GetAxis("Vertical"), 0);
    EXPECT_EQ(Input::GetAxis("Spin"), 0);
    EXPECT_FALSE(Input::GetButton("Jump"));
    EXPECT_FALSE(Input::GetKey(rw::Key::W));
    EXPECT_FALSE(Input::GetKey(rw::Key::Escape));
    EXPECT_FALSE(Input::GetButton("Back"));
  };
  neutral();
  // What is still held comes back neither by the frame's own polling, nor by key repeats, nor by the fingers moving.
  Send({KeyRepeat(SDL_SCANCODE_W), Finger(SDL_FINGERMOTION, 1, kStickCentre + Vec2(90, 0)),
        Finger(SDL_FINGERMOTION, 2, {1105, 560})});
  neutral();

  // Lifted and pressed anew, each counts again.
  Send({KeyEvent(SDL_KEYUP, SDL_SCANCODE_W), KeyEvent(SDL_KEYDOWN, SDL_SCANCODE_W),
        PadEvent(SDL_CONTROLLERBUTTONUP, SDL_CONTROLLER_BUTTON_B),
        PadEvent(SDL_CONTROLLERBUTTONDOWN, SDL_CONTROLLER_BUTTON_B), Finger(SDL_FINGERUP, 2, {1105, 560}),
        Finger(SDL_FINGERDOWN, 3, {1100, 560})});
  EXPECT_EQ(Input::GetAxis("Vertical"), 1);
  EXPECT_TRUE(Input::GetButton("Back")) << "the pad's B";
  EXPECT_TRUE(Input::GetButton("Jump"));
  Send({KeyEvent(SDL_KEYUP, SDL_SCANCODE_W), Finger(SDL_FINGERUP, 3, {1100, 560})});

  // The pad's stick, let go while pushed, waits until it has come back to the centre.
  Send({PadEvent(SDL_CONTROLLERAXISMOTION, SDL_CONTROLLER_AXIS_LEFTX, 32767)});
  ASSERT_NEAR(Input::GetAxis("Horizontal"), 1, 1e-4);
  Input::ReleaseHeld();
  Send({PadEvent(SDL_CONTROLLERAXISMOTION, SDL_CONTROLLER_AXIS_LEFTX, 30000)});
  EXPECT_EQ(Input::GetAxis("Horizontal"), 0);
  Send({PadEvent(SDL_CONTROLLERAXISMOTION, SDL_CONTROLLER_AXIS_LEFTX, 0),
        PadEvent(SDL_CONTROLLERAXISMOTION, SDL_CONTROLLER_AXIS_LEFTX, -32768)});
  EXPECT_NEAR(Input::GetAxis("Horizontal"), -1, 1e-4);
}

TEST_F(ScreenControlsTest, StickUnderAPanelGetsNoFinger) {
  Panel("Pause panel", {640, 360}, {1280, 720});
  Send({Finger(SDL_FINGERDOWN, 1, kStickCentre + Vec2(80, 0))});
  EXPECT_FALSE(rw::Joystick::AnyDragged());
  EXPECT_EQ(Input::GetAxis("Horizontal"), 0);
}

TEST_F(ScreenControlsTest, KeyboardAndStickMergeLargestMagnitudeWins) {
  Send({KeyEvent(SDL_KEYDOWN, SDL_SCANCODE_A), Finger(SDL_FINGERDOWN, 1, kStickCentre + Vec2(30, -60))});
  EXPECT_EQ(Input::GetAxis("Horizontal"), -1);                  // keyboard full left beats the stick's 0.3
  EXPECT_NEAR(Input::GetAxis("Vertical"), 0.6f, 1e-3);         // only the stick moves it
  Send({KeyEvent(SDL_KEYUP, SDL_SCANCODE_A), KeyEvent(SDL_KEYDOWN, SDL_SCANCODE_DOWN)});
  EXPECT_NEAR(Input::GetAxis("Horizontal"), 0.3f, 1e-3);
  EXPECT_EQ(Input::GetAxis("Vertical"), -1);
  // Space and the jump button are both "Jump": either holds it, it lets go when both have.
  Send({KeyEvent(SDL_KEYDOWN, SDL_SCANCODE_SPACE), Finger(SDL_FINGERDOWN, 2, {1100, 560})});
  Send({Finger(SDL_FINGERUP, 2, {1100, 560})});
  EXPECT_TRUE(Input::GetButton("Jump"));
  Send({KeyEvent(SDL_KEYUP, SDL_SCANCODE_SPACE)});
  EXPECT_FALSE(Input::GetButton("Jump"));
}

TEST_F(ScreenControlsTest, ScriptsDragTheStickWithPointerCommands) {
  engine.AddSubsystem(rw::ScriptRunner::FromText("pointer 1 down 250 520\nframes 2\npointer 1 up 250 520\nframes 5\n",
                                                 "drag.txt"));
  engine.RunFrames(2);
  EXPECT_TRUE(rw::Joystick::AnyDragged());
  EXPECT_NEAR(Input::GetAxis("Horizontal"), 0.5f, 1e-3);
  engine.RunFrames(3);
  EXPECT_FALSE(rw::Joystick::AnyDragged());

  EXPECT_THROW(rw::ScriptRunner::FromText("pointer 1 down 250\n", "short.txt"), rw::ContentError);
}

}  // namespace

// The keyboard and gamepad mappings and their binding table, the capture of a press for remapping, the pause key,
// and the menu focus moved by arrows and the d-pad.
#include <gtest/gtest.h>

#include "platform/core/Input.h"
#include "platform/core/Time.h"
#include "platform/input/GamepadDevice.h"
#include "platform/input/InputBindings.h"
#include "platform/input/InputDevices.h"
#include "platform/input/VirtualPad.h"
#include "platform/core/ScriptRunner.h"
#include "platform/ui/FocusNavigation.h"
#include "platform/ui/Joystick.h"
#include "platform/ui/UiInput.h"
#include "tests/UiTestUtil.h"

namespace {

using rw::Input;
using rw::Key;
using rw::Vec2;

// Makes pad events by hand and passes them through Send, so the mappings are tested without a pad
// or SDL's own queue. Send also runs the frame, which is why the tests can read Input straight
// after it.
class InputDevicesTest : public UiDevicesTest {
 protected:
  // The event is zeroed and its state field stays 0 even for a press, so the device has to tell
  // down from up by the type.
  static SDL_Event PadButton(Uint32 type, SDL_GameControllerButton button) {
    SDL_Event e{};
    e.type = type;
    e.cbutton.button = static_cast<Uint8>(button);
    return e;
  }
  // The value is in SDL's raw range, -32768 to 32767, and on a stick's y axis positive means
  // pulled towards the player.
  static SDL_Event PadAxis(SDL_GameControllerAxis axis, Sint16 value) {
    SDL_Event e{};
    e.type = SDL_CONTROLLERAXISMOTION;
    e.caxis.axis = static_cast<Uint8>(axis);
    e.caxis.value = value;
    return e;
  }
  // Both halves of the press arrive before the same frame, so an action has to notice a button
  // that is already up again when the frame runs.
  void PressPad(SDL_GameControllerButton b) {
    Send({PadButton(SDL_CONTROLLERBUTTONDOWN, b), PadButton(SDL_CONTROLLERBUTTONUP, b)});
  }
};

TEST_F(InputDevicesTest, KeysMapToAxesJumpAndTheBackKey) {
  struct Case {
    SDL_Scancode code;
    float horizontal;
    float vertical;
    bool jump;
    Key key;
  };
  const Case cases[] = {
      {SDL_SCANCODE_W, 0, 1, false, Key::W},      {SDL_SCANCODE_UP, 0, 1, false, Key::Up},
      {SDL_SCANCODE_S, 0, -1, false, Key::S},     {SDL_SCANCODE_DOWN, 0, -1, false, Key::Down},
      {SDL_SCANCODE_A, -1, 0, false, Key::A},     {SDL_SCANCODE_LEFT, -1, 0, false, Key::Left},
      {SDL_SCANCODE_D, 1, 0, false, Key::D},      {SDL_SCANCODE_RIGHT, 1, 0, false, Key::Right},
      {SDL_SCANCODE_SPACE, 0, 0, true, Key::Space}, {SDL_SCANCODE_ESCAPE, 0, 0, false, Key::Escape},
  };
  // Each key goes up again before the next case, since a key left down would add to the axes the
  // next one checks.
  for (const Case& c : cases) {
    SCOPED_TRACE(SDL_GetScancodeName(c.code));
    Send({KeyEvent(SDL_KEYDOWN, c.code)});
    EXPECT_EQ(Input::GetAxis("Horizontal"), c.horizontal);
    EXPECT_EQ(Input::GetAxis("Vertical"), c.vertical);
    EXPECT_EQ(Input::GetButton("Jump"), c.jump);
    EXPECT_TRUE(Input::GetKey(c.key));
    EXPECT_TRUE(Input::GetKeyDown(c.key));
    // An empty Send is a frame with no events: the key is still down, but its press belongs to the
    // frame before.
    Send({});
    EXPECT_TRUE(Input::GetKey(c.key));  // held, not pressed again
    EXPECT_FALSE(Input::GetKeyDown(c.key));
    Send({KeyEvent(SDL_KEYUP, c.code)});
    EXPECT_FALSE(Input::GetKey(c.key));
    EXPECT_EQ(Input::GetAxis("Horizontal"), 0);
  }
  // Opposite keys cancel; losing the window's focus lets every key go.
  Send({KeyEvent(SDL_KEYDOWN, SDL_SCANCODE_A), KeyEvent(SDL_KEYDOWN, SDL_SCANCODE_RIGHT), KeyEvent(SDL_KEYDOWN, SDL_SCANCODE_W)});
  // Left and right come from different pairs here, A and the right arrow, so the axis must sum its
  // bindings. W is held as well because Horizontal already reads 0 and could not show that the
  // focus loss below released anything.
  EXPECT_EQ(Input::GetAxis("Horizontal"), 0);
  SDL_Event lost{};
  lost.type = SDL_WINDOWEVENT;
  lost.window.event = SDL_WINDOWEVENT_FOCUS_LOST;
  Send({lost});
  EXPECT_EQ(Input::GetAxis("Vertical"), 0);
  EXPECT_FALSE(Input::GetKey(Key::W));
}

TEST_F(InputDevicesTest, GamepadStickWithDeadZoneDpadJumpAndBack) {
  // 5000 of 32767 is about 0.15 on each axis, or about 0.22 along the diagonal.
  Send({PadAxis(SDL_CONTROLLER_AXIS_LEFTX, 5000), PadAxis(SDL_CONTROLLER_AXIS_LEFTY, -5000)});
  EXPECT_EQ(Input::GetAxis("Horizontal"), 0);  // inside the dead zone
  // An axis event carries one axis and the device remembers the other, so each step also sends the
  // earlier axis back to 0.
  Send({PadAxis(SDL_CONTROLLER_AXIS_LEFTX, 32767), PadAxis(SDL_CONTROLLER_AXIS_LEFTY, 0)});
  EXPECT_NEAR(Input::GetAxis("Horizontal"), 1, 1e-4);
  // -32768 over 32767 is slightly more than 1 in size, which the tolerance allows for.
  Send({PadAxis(SDL_CONTROLLER_AXIS_LEFTX, 0), PadAxis(SDL_CONTROLLER_AXIS_LEFTY, -32768)});
  EXPECT_NEAR(Input::GetAxis("Vertical"), 1, 1e-4);  // stick pushed away from the player is up
  Send({PadAxis(SDL_CONTROLLER_AXIS_LEFTY, 0), PadButton(SDL_CONTROLLERBUTTONDOWN, SDL_CONTROLLER_BUTTON_DPAD_LEFT)});
  EXPECT_EQ(Input::GetAxis("Horizontal"), -1);
  // Release and press share one frame: the axis must drop back to 0 while the jump starts.
  Send({PadButton(SDL_CONTROLLERBUTTONUP, SDL_CONTROLLER_BUTTON_DPAD_LEFT),
        PadButton(SDL_CONTROLLERBUTTONDOWN, SDL_CONTROLLER_BUTTON_A)});
  EXPECT_EQ(Input::GetAxis("Horizontal"), 0);
  EXPECT_TRUE(Input::GetButton("Jump"));
  for (SDL_GameControllerButton back : {SDL_CONTROLLER_BUTTON_B, SDL_CONTROLLER_BUTTON_BACK}) {
    Send({PadButton(SDL_CONTROLLERBUTTONDOWN, back)});
    EXPECT_TRUE(Input::GetButton("Back"));
    Send({PadButton(SDL_CONTROLLERBUTTONUP, back)});
    EXPECT_FALSE(Input::GetButton("Back"));
  }
  // Halfway out of the dead zone reads as halfway.
  EXPECT_NEAR(glm::length(rw::ApplyDeadZone({0.625f, 0}, 0.25f)), 0.5f, 1e-5);
}

TEST_F(InputDevicesTest, TheDevicesFollowTheBindingTableAndAScriptsKeysGoThroughIt) {
  MakeButton("Pause", {1200, 60}, {80, 80}, nullptr, "PauseButtonHit");
  devices->SetPauseOperation("PauseButtonHit");
  rw::InputBindings& table = rw::InputBindings::Active();
  // Set replaces the whole entry, keys and pad buttons alike, which is why Space, W, the up arrow
  // and the d-pad's up are expected to do nothing below.
  table.Set("Jump", {Key::J}, {rw::PadButton::X});
  // The sign names one half of the axis, so the keys for Vertical's other half are not touched.
  table.Set("Vertical+", {Key::I}, {rw::PadButton::Y});
  table.Set(rw::InputBindings::kPause, {Key::O}, {rw::PadButton::Start});
  struct Case {
    SDL_Scancode code;
    bool jump;
    float vertical;
  };
  const Case cases[] = {{SDL_SCANCODE_J, true, 0}, {SDL_SCANCODE_SPACE, false, 0}, {SDL_SCANCODE_I, false, 1},
                        {SDL_SCANCODE_W, false, 0}, {SDL_SCANCODE_UP, false, 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(SDL_GetScancodeName(c.code));
    Send({KeyEvent(SDL_KEYDOWN, c.code)});
    EXPECT_EQ(Input::GetButton("Jump"), c.jump);
    EXPECT_EQ(Input::GetAxis("Vertical"), c.vertical);
    Send({KeyEvent(SDL_KEYUP, c.code)});
  }
  Send({PadButton(SDL_CONTROLLERBUTTONDOWN, SDL_CONTROLLER_BUTTON_Y)});
  EXPECT_EQ(Input::GetAxis("Vertical"), 1) << "a pad button bound to an axis half rolls";
  Send({PadButton(SDL_CONTROLLERBUTTONUP, SDL_CONTROLLER_BUTTON_Y),
        PadButton(SDL_CONTROLLERBUTTONDOWN, SDL_CONTROLLER_BUTTON_DPAD_UP)});
  EXPECT_EQ(Input::GetAxis("Vertical"), 0) << "the d-pad no longer does";
  Send({PadButton(SDL_CONTROLLERBUTTONUP, SDL_CONTROLLER_BUTTON_DPAD_UP)});

  Press(SDL_SCANCODE_P);
  EXPECT_EQ(probe->pauses, 0) << "P is no pause key now";
  Press(SDL_SCANCODE_O);
  EXPECT_EQ(probe->pauses, 1);

  // A script's key (the state's script source) counts from the next frame, and its press pauses once.
  engine.input().SetKey(rw::InputSource::Script, Key::J, true);
  // A script's key is written into the input state with no SDL event behind it, so the pause key
  // must be found from the state changing between frames and not from a key event.
  engine.input().SetKey(rw::InputSource::Script, Key::O, true);
  engine.RunFrame();
  EXPECT_TRUE(Input::GetButton("Jump"));
  EXPECT_EQ(probe->pauses, 2);
  engine.RunFrames(3);
  EXPECT_EQ(probe->pauses, 2) << "held, not pressed again";
  // J alone is released; O stays down, and the pause count above has shown that holding it does
  // nothing more.
  engine.input().SetKey(rw::InputSource::Script, Key::J, false);
  engine.RunFrame();
  EXPECT_FALSE(Input::GetButton("Jump"));
}

// Start arms the capture, the next press ends it, and Take hands that press out once. Until then,
// and for the rest of that frame, no binding, pause key or focused button may react.
TEST_F(InputDevicesTest, ACaptureTakesTheNextPressAloneAndNothingBoundActsMeanwhile) {
  MakeButton("Pause", {1200, 60}, {80, 80}, nullptr, "PauseButtonHit");
  devices->SetPauseOperation("PauseButtonHit");
  rw::Button* button = MakeButton("Play", {300, 300});
  // With the focus on Play, Enter would click it, so the zero clicks further down show that the
  // capture held Enter back.
  ui->SetFocus(button);
  rw::BindingCapture& capture = rw::BindingCapture::Active();
  capture.Start();
  // P comes in the same frame but is not the press taken; it must still not pause.
  Send({KeyEvent(SDL_KEYDOWN, SDL_SCANCODE_W), KeyEvent(SDL_KEYDOWN, SDL_SCANCODE_P)});
  EXPECT_FALSE(capture.waiting());
  EXPECT_EQ(Input::GetAxis("Vertical"), 0) << "the key being bound does not roll";
  EXPECT_EQ(probe->pauses, 0);
  const auto press = capture.Take();
  ASSERT_TRUE(press.has_value());
  EXPECT_EQ(press->key, Key::W) << "the first of the frame's presses";
  EXPECT_FALSE(capture.Take().has_value()) << "taken once";
  // Both keys go up again here, so that W does not roll the ball once nothing is being captured.
  Send({KeyEvent(SDL_KEYUP, SDL_SCANCODE_W), KeyEvent(SDL_KEYUP, SDL_SCANCODE_P)});

  capture.Start();
  // Enter would press Play and Start would pause, yet Enter is taken as the first press and Start
  // is dropped with it.
  Send({KeyEvent(SDL_KEYDOWN, SDL_SCANCODE_RETURN), PadButton(SDL_CONTROLLERBUTTONDOWN, SDL_CONTROLLER_BUTTON_START)});
  EXPECT_EQ(probe->clicks, 0) << "Enter is captured, it presses no button";
  EXPECT_EQ(capture.Take()->key, Key::Return);
  // The capture starts while Enter and Start are still down. Their releases arrive first and must
  // not end it, so the right shoulder's press is the one taken.
  capture.Start();
  Send({KeyEvent(SDL_KEYUP, SDL_SCANCODE_RETURN), PadButton(SDL_CONTROLLERBUTTONUP, SDL_CONTROLLER_BUTTON_START),
        PadButton(SDL_CONTROLLERBUTTONDOWN, SDL_CONTROLLER_BUTTON_RIGHTSHOULDER)});
  EXPECT_EQ(capture.Take()->button, rw::PadButton::RightShoulder);
  EXPECT_EQ(probe->pauses, 0);
}

TEST_F(InputDevicesTest, NoGamepadPluggedInIsQuiet) {
  rw::LogCapture log;
  SDL_Event added{};
  added.type = SDL_CONTROLLERDEVICEADDED;
  // For an added device, which is an index into SDL's device list, while for a removed one it is
  // the instance id of a pad once opened. Here neither leads to a pad, and both events must pass
  // without a word in the log.
  added.cdevice.which = 0;
  SDL_Event removed{};
  removed.type = SDL_CONTROLLERDEVICEREMOVED;
  removed.cdevice.which = 42;
  Send({added, removed});
  EXPECT_EQ(rw::OpenGameController(), nullptr);
  EXPECT_FALSE(devices->gamepad().connected());
  EXPECT_TRUE(log.Lines().empty());
}

TEST_F(InputDevicesTest, PauseKeyPressesTheVisiblePauseButtonOnly) {
  MakeButton("Play", {300, 300});
  // The pause key looks for a button by the operation it carries, the last argument here, and not
  // by the object's name.
  rw::Button* pause = MakeButton("Pause", {1200, 60}, {80, 80}, nullptr, "PauseButtonHit");
  // Until the game names its pause operation, the pause keys press nothing.
  Press(SDL_SCANCODE_P);
  EXPECT_EQ(probe->pauses, 0);

  devices->SetPauseOperation("PauseButtonHit");
  Press(SDL_SCANCODE_P);
  EXPECT_EQ(probe->pauses, 1);
  EXPECT_EQ(probe->clicks, 0);
  PressPad(SDL_CONTROLLER_BUTTON_START);
  EXPECT_EQ(probe->pauses, 2);

  // Pausing goes through the button itself, so hiding the button also takes the key's effect away;
  // a screen without a pause button cannot be paused by accident.
  pause->gameObject().SetActive(false);
  Press(SDL_SCANCODE_P);
  EXPECT_EQ(probe->pauses, 2);

  // The game may name another operation.
  devices->SetPauseOperation("Hit");
  // The key now presses Play, which counts under clicks, and the hidden pause button plays no
  // part.
  Press(SDL_SCANCODE_P);
  EXPECT_EQ(probe->clicks, 1);
}

TEST_F(InputDevicesTest, LosingTheWindowOrThePadInUsePausesOnceAndComingBackResumesNothing) {
  MakeButton("Pause", {1200, 60}, {80, 80}, nullptr, "PauseButtonHit");
  devices->SetPauseOperation("PauseButtonHit");
  const auto window = [](SDL_WindowEventID id) {
    SDL_Event e{};
    e.type = SDL_WINDOWEVENT;
    e.window.event = static_cast<Uint8>(id);
    return e;
  };
  struct Case {
    SDL_WindowEventID event;
    int pauses;
  };
  // The counts are running totals over one sequence: losing the focus makes 1, gaining it adds
  // nothing, minimizing makes 2, and the rest leave it there.
  const Case cases[] = {{SDL_WINDOWEVENT_FOCUS_LOST, 1}, {SDL_WINDOWEVENT_FOCUS_GAINED, 1},
                        {SDL_WINDOWEVENT_MINIMIZED, 2},  {SDL_WINDOWEVENT_RESTORED, 2},
                        {SDL_WINDOWEVENT_LEAVE, 2},      {SDL_WINDOWEVENT_EXPOSED, 2}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.event);
    Send({window(c.event)});
    // One more frame after the event's own would show a pause that was counted twice.
    engine.RunFrame();
    EXPECT_EQ(probe->pauses, c.pauses);
  }
  // A pad nobody opened going away is none of the player's business.
  SDL_Event removed{};
  removed.type = SDL_CONTROLLERDEVICEREMOVED;
  removed.cdevice.which = 42;
  Send({removed});
  EXPECT_EQ(probe->pauses, 2);
}

// A pad plugged in and out through SDL's own virtual joystick, as a real one reaches the game.
class VirtualGamepadTest : public InputDevicesTest {
 protected:
  // The base comes first because the pause operation is set on the devices it makes. SDL counts
  // the starts of a subsystem, so this one is matched by the quit in TearDown.
  void SetUp() override {
    InputDevicesTest::SetUp();
    ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER | SDL_INIT_EVENTS), 0) << SDL_GetError();
    devices->SetPauseOperation("PauseButtonHit");
  }
  // Undone in reverse: the handle is closed before its device is detached, the subsystem ends
  // after both, and the base goes last. The two checks skip what Detach has already done, or what
  // a failed Attach never made.
  void TearDown() override {
    if (joystick != nullptr) SDL_JoystickClose(joystick);
    if (index >= 0) SDL_JoystickDetachVirtual(index);
    SDL_QuitSubSystem(SDL_INIT_GAMECONTROLLER | SDL_INIT_EVENTS);
    InputDevicesTest::TearDown();
  }
  // What SDL has queued, to the devices, then a frame.
  void Pump() {
    // Unlike Send, this empties SDL's real queue, so whatever SDL makes of the virtual pad reaches
    // the devices as a real pad's events would.
    SDL_Event e;
    while (SDL_PollEvent(&e) != 0) devices->HandleEvent(e);
    engine.RunFrame();
  }
  void Attach() {
    // The pad gets as many axes and buttons as SDL's controller enums have, so Button can pass a
    // controller button as the joystick's button index. It has no hats, which leaves the d-pad to
    // be plain buttons.
    index = SDL_JoystickAttachVirtual(SDL_JOYSTICK_TYPE_GAMECONTROLLER, SDL_CONTROLLER_AXIS_MAX,
                                      SDL_CONTROLLER_BUTTON_MAX, 0);
    ASSERT_GE(index, 0) << SDL_GetError();
    // The test keeps a handle of its own, apart from the devices', since a virtual button is set
    // through an open joystick.
    joystick = SDL_JoystickOpen(index);
    ASSERT_NE(joystick, nullptr) << SDL_GetError();
    // The queued arrival is delivered here, so the devices have opened the pad by the time Attach
    // returns.
    Pump();
  }
  void Detach() {
    SDL_JoystickClose(joystick);
    // Cleared at once, so that TearDown does not close the handle again if the detach below fails.
    joystick = nullptr;
    ASSERT_EQ(SDL_JoystickDetachVirtual(index), 0) << SDL_GetError();
    index = -1;
    Pump();
  }
  void Button(SDL_GameControllerButton button, bool down) {
    // Setting a virtual button just stores its state; the update compares that with the last one
    // and queues the event that Pump then hands on.
    SDL_JoystickSetVirtualButton(joystick, button, down ? 1 : 0);
    SDL_JoystickUpdate();
    Pump();
  }

  int index = -1;
  SDL_Joystick* joystick = nullptr;
};

TEST_F(VirtualGamepadTest, APadPluggedInMidGameWorksAtOnceAndUnpluggingItPauses) {
  MakeButton("Pause", {1200, 60}, {80, 80}, nullptr, "PauseButtonHit");
  rw::LogCapture log;
  Attach();
  ASSERT_TRUE(devices->gamepad().connected());
  EXPECT_TRUE(log.Contains("gamepad connected"));
  EXPECT_TRUE(Input::GamepadConnected()) << "hints name its buttons";
  Button(SDL_CONTROLLER_BUTTON_A, true);
  EXPECT_TRUE(Input::GetButton("Jump")) << "no restart, no menu: it plays at once";
  Button(SDL_CONTROLLER_BUTTON_A, false);
  EXPECT_FALSE(Input::GetButton("Jump"));
  Button(SDL_CONTROLLER_BUTTON_START, true);
  Button(SDL_CONTROLLER_BUTTON_START, false);
  EXPECT_EQ(probe->pauses, 1);

  // A is left down on purpose: the pad goes away in mid-press, and the jump has to be let go
  // without a release from the test.
  Button(SDL_CONTROLLER_BUTTON_A, true);
  Detach();
  EXPECT_FALSE(devices->gamepad().connected());
  EXPECT_FALSE(Input::GamepadConnected());
  EXPECT_EQ(probe->pauses, 2) << "the pad in use went away";
  EXPECT_FALSE(Input::GetButton("Jump")) << "nothing it held stays held";
  // The lost pad stays lost over these frames, so a pause tied to its absence rather than to its
  // leaving would count again.
  engine.RunFrames(3);
  EXPECT_EQ(probe->pauses, 2);
}

TEST(VirtualPadScript, APadLineThatMakesNoSenseEndsTheScriptWithItsLine) {
  rw::AddVirtualPadScriptCommands();
  const std::pair<const char*, const char*> cases[] = {
      {"pad z down", "pad.txt:1: pad takes a button SDL names"},
      {"pad a sideways", "pad.txt:1: pad takes down or up after its button"},
      {"pad-axis nose 0", "pad.txt:1: pad-axis takes an axis SDL names"},
      {"pad-axis leftx 2", "pad.txt:1: pad-axis takes a value from -1 to 1"},
      {"pad-axis leftx nan", "pad.txt:1: pad-axis takes a value from -1 to 1"}};
  for (const auto& [line, expected] : cases) {
    // Each bad line gets an engine of its own, because the error sets the exit status that the
    // next case checks afresh.
    SCOPED_TRACE(line);
    rw::EngineOptions options;
    options.headless = true;
    options.fixedDt = 1.0 / 60;
    rw::Engine engine(options);
    rw::LogCapture log;
    // The bad line is the first of the text, hence the :1: in each message, and the script's given
    // name stands before it. The NaN case needs a range check that NaN cannot slip through, as it
    // is neither below -1 nor above 1.
    engine.AddSubsystem(rw::ScriptRunner::FromText(std::string(line) + "\nframes 5\n", "pad.txt"));
    engine.RunFrames(2);
    EXPECT_TRUE(log.Contains(expected));
    EXPECT_EQ(engine.exitStatus(), 2);
  }
}

TEST_F(VirtualGamepadTest, AScriptsPadPressesTravelAsARealPadsDo) {
  rw::AddVirtualPadScriptCommands();
  // Attach is not called, so the pad has to come from the script's own commands. The opening
  // pad-axis line and its three frames leave time for it to be connected before A goes down.
  engine.AddSubsystem(rw::ScriptRunner::FromText("pad-axis leftx 0\nframes 3\npad a down\nframes 3\npad-axis lefty -1\nframes 3\npad a up\n"
                                                 "pad-axis lefty 0\nframes 3\n", "pad.txt"));
  bool jumped = false;
  float furthestUp = 0;
  // The script waits four times three frames, 12 in all, so 16 are enough to see it through its
  // last releases.
  for (int frame = 0; frame < 16; ++frame) {
    // Pump and not RunFrame, because the script's presses wait in SDL's queue until the test
    // passes them to the devices.
    Pump();
    // Both are gathered frame by frame, since A and the stick are back at rest when the loop ends.
    jumped = jumped || Input::GetButton("Jump");
    furthestUp = std::max(furthestUp, Input::GetAxis("Vertical"));
  }
  EXPECT_TRUE(jumped) << "A jumps, through SDL's events and the gamepad device";
  EXPECT_GT(furthestUp, 0.9f) << "the stick pushed up rolls forward";
  EXPECT_FALSE(Input::GetButton("Jump"));
  EXPECT_FLOAT_EQ(Input::GetAxis("Vertical"), 0);
}

TEST_F(VirtualGamepadTest, ARemappedPadButtonDrivesItsActionAndTheOldOneNoLonger) {
  MakeButton("Pause", {1200, 60}, {80, 80}, nullptr, "PauseButtonHit");
  // Set takes both lists at once, so Space is given again to keep the keyboard's jump while the
  // pad's button moves.
  rw::InputBindings::Active().Set("Jump", {Key::Space}, {rw::PadButton::RightShoulder});
  rw::InputBindings::Active().Set(rw::InputBindings::kPause, {Key::P}, {rw::PadButton::Y});
  Attach();
  Button(SDL_CONTROLLER_BUTTON_A, true);
  EXPECT_FALSE(Input::GetButton("Jump"));
  Button(SDL_CONTROLLER_BUTTON_A, false);
  Button(SDL_CONTROLLER_BUTTON_RIGHTSHOULDER, true);
  EXPECT_TRUE(Input::GetButton("Jump"));
  Button(SDL_CONTROLLER_BUTTON_RIGHTSHOULDER, false);
  EXPECT_FALSE(Input::GetButton("Jump"));
  // Start is pressed with a pause button on the screen, so the count of 0 comes from the new
  // binding and not from a lack of something to press.
  Button(SDL_CONTROLLER_BUTTON_START, true);
  Button(SDL_CONTROLLER_BUTTON_START, false);
  EXPECT_EQ(probe->pauses, 0);
  Button(SDL_CONTROLLER_BUTTON_Y, true);
  Button(SDL_CONTROLLER_BUTTON_Y, false);
  EXPECT_EQ(probe->pauses, 1);
}

TEST(FocusNavigation, NearestButtonInThePressedDirection) {
  // A 3x2 grid 200 points apart and one button between the rows, in window points (y down).
  const std::vector<Vec2> grid = {{0, 0}, {200, 0}, {400, 0}, {0, 200}, {200, 200}, {400, 200}, {230, 100}};
  struct Case {
    const char* name;
    Vec2 from;
    Vec2 direction;
    // An index into grid, or -1 where no button lies that way.
    int expected;
  };
  // Distance alone does not decide. Up from (200, 200), button 6 is 100 up and 30 aside and beats
  // button 1, 200 straight up. Up from (400, 200), the same button 6 is 170 aside and about 197
  // away, nearer than button 2 at 200, yet button 2 wins for being in line. The start is itself a
  // grid point and must not be picked, and the direction's length, 5 in one case, does not matter.
  const Case cases[] = {
      {"right along the row", {0, 0}, {1, 0}, 1},
      {"down the column", {0, 0}, {0, 1}, 3},
      {"up to the nearer one slightly aside", {200, 200}, {0, -1}, 6},
      {"left from the middle", {200, 200}, {-1, 0}, 3},
      {"up from the far corner, not to the one far aside", {400, 200}, {0, -5}, 2},
      {"nothing further right", {400, 0}, {1, 0}, -1},
      {"nothing further up", {200, 0}, {0, -1}, -1},
      {"no direction", {0, 0}, {0, 0}, -1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(rw::NearestInDirection(grid, c.from, c.direction), c.expected);
  }
}

TEST_F(InputDevicesTest, DpadMovesTheFocusInMenusAndAPressesIt) {
  rw::Button* topLeft = MakeButton("TopLeft", {300, 200});
  rw::Button* topRight = MakeButton("TopRight", {900, 200});
  rw::Button* bottom = MakeButton("Bottom", {600, 500});
  rw::Button* covered = MakeButton("Covered", {300, 500});
  Panel("Cover", {300, 500}, {250, 120});

  // The first press places the focus and does not also move it down, or Bottom would have it.
  PressPad(SDL_CONTROLLER_BUTTON_DPAD_DOWN);  // no focus yet: the top-left one takes it
  EXPECT_EQ(ui->focus(), topLeft);
  EXPECT_EQ(topLeft->look(), rw::ButtonLook::Hovered);
  PressPad(SDL_CONTROLLER_BUTTON_DPAD_RIGHT);
  EXPECT_EQ(ui->focus(), topRight);
  EXPECT_EQ(topLeft->look(), rw::ButtonLook::Normal);
  Press(SDL_SCANCODE_DOWN);
  EXPECT_EQ(ui->focus(), bottom);
  // Covered is straight to the left of Bottom and would win, but the panel over it keeps it from
  // being pressed, so the focus goes up to TopLeft, the next button on that side.
  PressPad(SDL_CONTROLLER_BUTTON_DPAD_LEFT);  // the covered button right beside it is skipped
  EXPECT_EQ(ui->focus(), topLeft);
  EXPECT_NE(ui->focus(), covered);
  // Arrow keys and d-pad move the same focus: right to TopRight, then down to Bottom.
  Press(SDL_SCANCODE_RIGHT);
  Press(SDL_SCANCODE_DOWN);
  EXPECT_EQ(ui->focus(), bottom);

  PressPad(SDL_CONTROLLER_BUTTON_A);
  EXPECT_EQ(probe->clicks, 1);
  Press(SDL_SCANCODE_RETURN);
  EXPECT_EQ(probe->clicks, 2);
}

TEST_F(InputDevicesTest, WhileAStickSteersTheDpadDrivesTheBallNotTheFocus) {
  MakeButton("Pause", {1200, 60}, {80, 80});
  // A Joystick on the screen is what marks play: while it steers, the d-pad and A belong to the
  // ball, although the Pause button could take the focus.
  Panel("Stick", {200, 520}, {200, 200})->gameObject().AddComponent<rw::Joystick>();
  PressPad(SDL_CONTROLLER_BUTTON_DPAD_DOWN);
  EXPECT_EQ(ui->focus(), nullptr);
  PressPad(SDL_CONTROLLER_BUTTON_A);
  EXPECT_EQ(probe->clicks, 0);
  // Stopped behind a panel, the same keys move the focus.
  rw::Time::SetTimeScale(0);
  PressPad(SDL_CONTROLLER_BUTTON_DPAD_DOWN);
  // The scale is static and would outlast this test, so it is set back before the check.
  rw::Time::SetTimeScale(1);
  EXPECT_NE(ui->focus(), nullptr);
}

}  // namespace

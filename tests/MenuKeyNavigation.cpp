// The shipped menus played by keyboard and pad: where each screen's focus starts, what Enter does there, what
// Escape and B close, and where the focus goes when its button stops being pressable.
#include <SDL.h>
#include <gtest/gtest.h>

#include "platform/input/InputDevices.h"
#include "platform/ui/UiInput.h"
#include "tests/FrontendFixture.h"

namespace {

// Plays the shipped menu and ball selection scenes with simulated SDL events, then checks which
// control holds the focus and which panels show. Key() and Pad() pass a press and a release to the
// input devices and run a frame after each, so the menus get time to react before Focus() names
// the focused control by its scene path. A test loads its scene before it reads the focus. Where a
// key press is not the point, Tap or SetFocus goes straight to the control or page under test.
class MenuKeyNavigationTest : public FrontendSceneTest {
 protected:
  void SetUp() override {
    FrontendSceneTest::SetUp();
    devices = &rw::InputDevices::Install(engine, nullptr);
    // Focus() reads through this pointer without checking it, so it has to be set here, before a
    // test asks for the focus.
    ui = engine.Find<rw::UiInput>();
  }
  // Down in one frame, up in the next, as a hand does.
  void Key(SDL_Scancode code) {
    Send(SDL_KEYDOWN, code);
    Send(SDL_KEYUP, code);
  }
  void Pad(SDL_GameControllerButton button) {
    SDL_Event e{};
    // One event serves for both halves of the press: the button stays set, and only the type
    // changes from down to up.
    e.cbutton.button = static_cast<Uint8>(button);
    e.type = SDL_CONTROLLERBUTTONDOWN;
    devices->HandleEvent(e);
    engine.RunFrame();
    e.type = SDL_CONTROLLERBUTTONUP;
    devices->HandleEvent(e);
    engine.RunFrame();
  }
  // With nothing focused it gives "(none)" instead of following a null pointer, so a failed
  // comparison still prints something readable.
  std::string Focus() const { return ui->focus() != nullptr ? ui->focus()->gameObject().Path() : "(none)"; }

  rw::InputDevices* devices = nullptr;
  rw::UiInput* ui = nullptr;

 private:
  void Send(Uint32 type, SDL_Scancode code) {
    SDL_Event e{};
    e.type = type;
    e.key.keysym.scancode = code;
    devices->HandleEvent(e);
    // The frame belongs to this one event, so a single Key() call takes two frames and the press
    // is handled before the release arrives.
    engine.RunFrame();
  }
};

TEST_F(MenuKeyNavigationTest, TheFirstRunsConsentOpensOnAcceptAndTheBackKeyLeavesIt) {
  Load(kMenu);
  engine.RunSeconds(3);
  ASSERT_TRUE(Shown("/Canvas/PrivacyPolicyPanel"));
  EXPECT_EQ(Focus(), "/Canvas/PrivacyPolicyPanel/AcceptButton");
  // Escape is tried while the panel is open and must change nothing; the Enter after it then
  // presses the focused Accept button.
  Key(SDL_SCANCODE_ESCAPE);
  EXPECT_TRUE(Shown("/Canvas/PrivacyPolicyPanel")) << "the consent has no way out but its buttons";
  Key(SDL_SCANCODE_RETURN);
  EXPECT_FALSE(Shown("/Canvas/PrivacyPolicyPanel"));
  EXPECT_EQ(Focus(), "/Canvas/LobbyPanel/SelectBike") << "the lobby's PLAY";
}

TEST_F(MenuKeyNavigationTest, EscapeInTheLobbyOpensTheExitPopUpOnStaySoAStrayEnterNeverQuits) {
  Consented();
  Load(kMenu);
  engine.RunFrame();
  EXPECT_EQ(Focus(), "/Canvas/LobbyPanel/SelectBike");
  Key(SDL_SCANCODE_ESCAPE);
  ASSERT_TRUE(Shown("/Canvas/ExitPopUp"));
  EXPECT_EQ(Focus(), "/Canvas/ExitPopUp/StayButton");
  // The second Escape comes with the pop-up already open, to show that the key does not act as a
  // toggle.
  Key(SDL_SCANCODE_ESCAPE);
  EXPECT_TRUE(Shown("/Canvas/ExitPopUp")) << "the back key shows the pop-up, never closes it";
  // Enter presses Stay, which holds the focus, so the pop-up closes, no quit is requested and the
  // focus returns to the lobby.
  Key(SDL_SCANCODE_RETURN);
  EXPECT_FALSE(Shown("/Canvas/ExitPopUp"));
  EXPECT_FALSE(engine.quitRequested());
  EXPECT_EQ(Focus(), "/Canvas/LobbyPanel/SelectBike");
}

TEST_F(MenuKeyNavigationTest, EachSettingsPageOpensOnItsFirstControlAndEscapeOrBGoesBackOnePage) {
  Consented();
  Load(kMenu);
  ASSERT_TRUE(Tap("SetActive", true)) << "Settings";
  engine.RunFrame();
  EXPECT_EQ(Focus(), "/Canvas/SettingPanel/SoundSwitch/On");
  ASSERT_TRUE(Tap("SetActive", true)) << "More";
  engine.RunFrame();
  EXPECT_EQ(Focus(), "/Canvas/MoreSettingsPanel/MusicSlider");
  ASSERT_TRUE(Tap("SetActive", true)) << "Controls";
  engine.RunFrame();
  ASSERT_TRUE(Shown("/Canvas/ControlsPanel"));
  EXPECT_EQ(Focus(), "/Canvas/ControlsPanel/Rows/rollUp/Key0");

  // The way back mixes the keyboard's Escape with the pad's B, one press for each of the three
  // pages, so both are shown to close a page.
  Key(SDL_SCANCODE_ESCAPE);
  EXPECT_FALSE(Shown("/Canvas/ControlsPanel"));
  EXPECT_TRUE(Shown("/Canvas/MoreSettingsPanel"));
  Pad(SDL_CONTROLLER_BUTTON_B);
  EXPECT_FALSE(Shown("/Canvas/MoreSettingsPanel"));
  EXPECT_TRUE(Shown("/Canvas/SettingPanel"));
  Key(SDL_SCANCODE_ESCAPE);
  EXPECT_FALSE(Shown("/Canvas/SettingPanel"));
  // The lobby also answers Escape, by opening the exit pop-up. The press that closes the last
  // settings page must not reach it as well.
  EXPECT_FALSE(Shown("/Canvas/ExitPopUp")) << "one press, one page";
  EXPECT_EQ(Focus(), "/Canvas/LobbyPanel/SelectBike");
}

TEST_F(MenuKeyNavigationTest, TheLevelSelectOpensOnALevelWhoseEnterHandsTheFocusToPlayAndEscapeGoesBack) {
  Consented();
  // Set before the load, so that the menu comes up on the level selection instead of the lobby.
  SetPref(PrefKeys::kBallSelected, 1);
  Load(kMenu);
  engine.RunFrame();
  ASSERT_TRUE(Shown("/Canvas/LevelSelection"));
  EXPECT_EQ(Focus(), "/Canvas/LevelSelection/Page1/Level01");
  Key(SDL_SCANCODE_RETURN);
  EXPECT_EQ(Focus(), "/Canvas/LevelSelection/SelectButton") << "the chosen level's PLAY";
  Key(SDL_SCANCODE_ESCAPE);
  EXPECT_FALSE(Shown("/Canvas/LevelSelection"));
  EXPECT_TRUE(Shown("/Canvas/LobbyPanel"));
  EXPECT_FALSE(Shown("/Canvas/ExitPopUp"));
}

TEST_F(MenuKeyNavigationTest, AtTheBrowsersLastBallTheFocusGoesToPlayNotBack) {
  Consented();
  Load(kMenu);
  ui->SetFocus(Find("/Canvas/LobbyPanel/nextMaterial").GetComponent<rw::Button>());
  // Enter is pressed only while the arrow keeps the focus. Once the focus moves to PLAY another
  // Enter would press that, and the limit of 10 ends the loop if the focus never moves.
  for (int i = 0; i < 10 && Focus() == "/Canvas/LobbyPanel/nextMaterial"; ++i) Key(SDL_SCANCODE_RETURN);
  EXPECT_FALSE(Find("/Canvas/LobbyPanel/nextMaterial").GetComponent<rw::Button>()->interactable);
  EXPECT_EQ(Focus(), "/Canvas/LobbyPanel/SelectBike");
}

TEST_F(MenuKeyNavigationTest, AtTheLastLevelPageTheFocusStaysAmongThePagesNotOnBack) {
  Consented();
  SetPref(PrefKeys::kBallSelected, 1);
  Load(kMenu);
  engine.RunFrame();
  const std::string next = "/Canvas/LevelSelection/nextButton";
  ui->SetFocus(Find(next).GetComponent<rw::Button>());
  for (int i = 0; i < 10 && Focus() == next; ++i) Key(SDL_SCANCODE_RETURN);
  ASSERT_TRUE(Shown("/Canvas/LevelSelection/Page5"));
  EXPECT_FALSE(Find(next).GetComponent<rw::Button>()->interactable);
  // The test leaves open which control takes over, as long as it is on the level screen and is not
  // Back.
  EXPECT_NE(Focus(), "/Canvas/LevelSelection/BackButton");
  EXPECT_NE(Focus(), "(none)");
  // rfind with position 0 looks only at the start of the path, so the result is 0 when the path
  // begins with this prefix and npos otherwise.
  EXPECT_EQ(Focus().rfind("/Canvas/LevelSelection/", 0), 0u) << Focus();
}

TEST_F(MenuKeyNavigationTest, TheBallSelectionOpensOnSelectItsLastBallHandsTheFocusOnAndEscapeIsBack) {
  LoadSelection();
  EXPECT_EQ(Focus(), "/UICanvas/BallSelectionPopUp/BikeSelectButton");
  ui->SetFocus(Find("/UICanvas/BallSelectionPopUp/ForwardArrow").GetComponent<rw::Button>());
  for (int i = 0; i < 10 && Focus() == "/UICanvas/BallSelectionPopUp/ForwardArrow"; ++i) Key(SDL_SCANCODE_RETURN);
  EXPECT_NE(Focus(), "/UICanvas/BallSelectionPopUp/ForwardArrow");
  EXPECT_NE(Focus(), "/UICanvas/BallSelectionPopUp/BackButton") << "never silently to Back";
  EXPECT_NE(Focus(), "(none)");

  // Checked before the key press, so that the loading screen seen afterwards can only come from
  // Escape.
  ASSERT_FALSE(Shown("/UICanvas/LoadingScreenPanel"));
  Key(SDL_SCANCODE_ESCAPE);
  EXPECT_TRUE(Shown("/UICanvas/LoadingScreenPanel")) << "on its way back to the lobby, as Back goes";
}

TEST_F(MenuKeyNavigationTest, TheVideoOfferOpensOnWatchAndEscapeIsNotNow) {
  LoadSelection();
  ASSERT_TRUE(Tap("SetActive", true)) << "+100 coins";
  engine.RunFrame();
  ASSERT_TRUE(Shown("/UICanvas/DoubleRewardConfirmation"));
  EXPECT_EQ(Focus(), "/UICanvas/DoubleRewardConfirmation/WatchButton");
  // Escape declines the offer, and the focus goes back to the select button of the pop-up beneath.
  Key(SDL_SCANCODE_ESCAPE);
  EXPECT_FALSE(Shown("/UICanvas/DoubleRewardConfirmation"));
  EXPECT_EQ(Focus(), "/UICanvas/BallSelectionPopUp/BikeSelectButton");
}

}  // namespace

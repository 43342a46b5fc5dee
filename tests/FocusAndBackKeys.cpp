// Where the keys' and pads' focus rests as screens open, change and close, and what the back and pause keys press.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "platform/core/Time.h"
#include "tests/UiTestUtil.h"

namespace {

using rw::Vec2;

class FocusAndBackKeysTest : public UiDevicesTest {
 protected:
  // A button that hides `panel` when pressed, as the game's close and back buttons do.
  rw::Button* Closer(const std::string& name, const Vec2& centre, rw::GameObject& panel, rw::GameObject* parent) {
    rw::Button* b = MakeButton(name, centre, {200, 80}, parent);
    rw::EventHandler h;
    h.target = &panel;
    h.component = "GameObject";
    h.op = "SetActive";
    h.arg = rw::Json(false);
    b->onClick.push_back(h);
    return b;
  }
  void PressPad(SDL_GameControllerButton button) {
    SDL_Event e{};
    e.cbutton.button = static_cast<Uint8>(button);
    e.type = SDL_CONTROLLERBUTTONDOWN;
    SDL_Event up = e;
    up.type = SDL_CONTROLLERBUTTONUP;
    Send({e, up});
  }
  // A full-screen panel, so what lies under it is covered.
  rw::GameObject* Screen(const std::string& name) { return &Panel(name, kScreen / 2.0f, kScreen)->gameObject(); }
};

TEST_F(FocusAndBackKeysTest, AScreenStartsOnItsMainButtonSoTheFirstEnterDoesWhatItIsFor) {
  MakeButton("Settings", {100, 60});
  rw::Button* play = MakeButton("Play", {640, 500});
  play->defaultFocus = 1;
  engine.RunFrame();
  EXPECT_EQ(ui->focus(), play) << "shown at once, before any key";
  Press(SDL_SCANCODE_RETURN);
  EXPECT_EQ(probe->clicks, 1);

  // Of two main buttons shown, the higher number; one that cannot be pressed yet gives way to the other.
  rw::Button* first = MakeButton("FirstLevel", {300, 300});
  rw::Button* start = MakeButton("StartLevel", {640, 650});
  first->defaultFocus = 1;
  start->defaultFocus = 2;
  start->interactable = false;
  ui->SetFocus(nullptr);
  engine.RunFrame();
  EXPECT_EQ(ui->focus(), play) << "the first of the equals, in scene order";
  play->interactable = false;
  engine.RunFrame();
  EXPECT_EQ(ui->focus(), first);
  start->interactable = true;
  engine.RunFrame();
  EXPECT_EQ(ui->focus(), first) << "a focus that can stay, stays";
}

TEST_F(FocusAndBackKeysTest, ThePanelAboveTakesTheFocusAndClosingItGivesItBackToWhereItWas) {
  rw::Button* play = MakeButton("Play", {640, 500});
  rw::Button* settings = MakeButton("Settings", {100, 60});
  play->defaultFocus = 1;
  rw::GameObject* popUp = Screen("PopUp");
  rw::Button* stay = Closer("Stay", {740, 360}, *popUp, popUp);
  MakeButton("Quit", {540, 360}, {200, 80}, popUp);
  stay->defaultFocus = 1;
  rw::GameObject* notice = Screen("Notice");
  rw::Button* ok = Closer("Ok", {640, 360}, *notice, notice);
  ok->defaultFocus = 1;
  popUp->SetActive(false);
  notice->SetActive(false);
  engine.RunFrame();
  ASSERT_EQ(ui->focus(), play);

  popUp->SetActive(true);
  engine.RunFrame();
  EXPECT_EQ(ui->focus(), stay) << "a stray Enter after the pop-up opens stays";
  Press(SDL_SCANCODE_RETURN);
  EXPECT_FALSE(popUp->activeSelf());
  EXPECT_EQ(ui->focus(), play);

  // Opened from another button, and a notice over the pop-up: each closing gives the focus back a level.
  ui->SetFocus(settings);
  popUp->SetActive(true);
  engine.RunFrame();
  ASSERT_EQ(ui->focus(), stay);
  notice->SetActive(true);
  engine.RunFrame();
  EXPECT_EQ(ui->focus(), ok);
  Press(SDL_SCANCODE_RETURN);
  EXPECT_EQ(ui->focus(), stay);
  Press(SDL_SCANCODE_RETURN);
  EXPECT_EQ(ui->focus(), settings) << "back on the button that opened it";

  // A cover that names no main button, as a video playing, takes the focus away until it goes.
  rw::GameObject* video = Screen("Video");
  MakeButton("Close", {1200, 60}, {80, 80}, video);
  engine.RunFrame();
  EXPECT_EQ(ui->focus(), nullptr);
  const int clicks = probe->clicks;
  Press(SDL_SCANCODE_RETURN);
  EXPECT_EQ(probe->clicks, clicks) << "a second Enter presses nothing on it";
  video->SetActive(false);
  engine.RunFrame();
  EXPECT_EQ(ui->focus(), settings);
}

TEST_F(FocusAndBackKeysTest, AFocusLostFromAShownPanelGoesToTheNearestButtonAndWithItsPanelToNone) {
  rw::GameObject* page = Rect("Page", kScreen / 2.0f, kScreen);
  rw::Button* back = MakeButton("Back", {100, 60}, {200, 80}, page);
  rw::Button* left = MakeButton("Left", {300, 360}, {100, 100}, page);
  rw::Button* right = MakeButton("Right", {980, 360}, {100, 100}, page);
  rw::Button* select = MakeButton("Select", {640, 480}, {300, 100}, page);
  ui->SetFocus(right);
  engine.RunFrame();

  // The end of the list: the arrow stays on screen, no longer pressable.
  right->interactable = false;
  engine.RunFrame();
  EXPECT_EQ(ui->focus(), select) << "to the nearest, never to the far corner's Back";
  EXPECT_NE(ui->focus(), back);
  ui->SetFocus(left);
  engine.RunFrame();
  left->gameObject().SetActive(false);
  engine.RunFrame();
  EXPECT_EQ(ui->focus(), select);

  page->SetActive(false);
  engine.RunFrame();
  EXPECT_EQ(ui->focus(), nullptr) << "play goes on with no focus shown";
}

TEST_F(FocusAndBackKeysTest, TheBackKeyAndBPressTheTopPanelsWayOutAndOtherwiseThePauseButton) {
  MakeButton("Pause", {1200, 60}, {80, 80}, nullptr, "PauseButtonHit");
  devices->SetPauseOperations("PauseButtonHit", "Hit");
  rw::GameObject* settings = Screen("Settings");
  Closer("Close", {640, 500}, *settings, settings)->cancel = true;
  rw::GameObject* offer = Screen("Offer");
  MakeButton("Watch", {540, 360}, {200, 80}, offer);
  Closer("NotNow", {740, 360}, *offer, offer)->cancel = true;
  engine.RunFrame();

  Press(SDL_SCANCODE_ESCAPE);
  EXPECT_FALSE(offer->activeSelf()) << "the top-most first";
  EXPECT_TRUE(settings->activeSelf());
  EXPECT_EQ(probe->clicks, 1) << "one press, one button";
  PressPad(SDL_CONTROLLER_BUTTON_B);
  EXPECT_FALSE(settings->activeSelf());
  EXPECT_EQ(probe->pauses, 0);

  // No panel up: in play the back key pauses.
  Press(SDL_SCANCODE_ESCAPE);
  EXPECT_EQ(probe->pauses, 1);
}

TEST_F(FocusAndBackKeysTest, ThePauseKeyPausesAndResumesButLeavingTheGameOnlyPauses) {
  MakeButton("Pause", {1200, 60}, {80, 80}, nullptr, "PauseButtonHit");
  devices->SetPauseOperations("PauseButtonHit", "Hit");
  rw::GameObject* pausePanel = Screen("PausePanel");
  MakeButton("Resume", {640, 360}, {300, 100}, pausePanel);
  pausePanel->SetActive(false);

  Press(SDL_SCANCODE_P);
  EXPECT_EQ(probe->pauses, 1);
  pausePanel->SetActive(true);  // what the pause button shows
  Press(SDL_SCANCODE_P);
  EXPECT_EQ(probe->clicks, 1) << "the same key resumes";
  EXPECT_EQ(probe->pauses, 1);
  PressPad(SDL_CONTROLLER_BUTTON_START);
  EXPECT_EQ(probe->clicks, 2) << "and so does the pad's Start";
  pausePanel->SetActive(false);
  PressPad(SDL_CONTROLLER_BUTTON_START);
  EXPECT_EQ(probe->pauses, 2);
  pausePanel->SetActive(true);

  SDL_Event lost{};
  lost.type = SDL_WINDOWEVENT;
  lost.window.event = SDL_WINDOWEVENT_FOCUS_LOST;
  Send({lost});
  EXPECT_EQ(probe->clicks, 2) << "a paused game stays paused when the window goes";
  pausePanel->SetActive(false);
  Send({lost});
  EXPECT_EQ(probe->pauses, 3);
}

}  // namespace

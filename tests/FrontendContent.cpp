// The content of the menu scenes: every reference set and every picture there; the shown balls inert; each
// controller registered as its scene is created; in every panel the keyboard and pad reach exactly the buttons a
// player sees, and everything fits wide and tall windows at every interface scale; the consent accepted with the
// keyboard alone; the balls shown on their stands clear the interface.
#include <SDL.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <set>

#include "frontend/EconomySystem.h"
#include "frontend/LevelSelection.h"
#include "frontend/MainMenuGame.h"
#include "frontend/PurchasingSelection.h"
#include "platform/core/Screen.h"
#include "platform/input/InputDevices.h"
#include "platform/ui/FocusNavigation.h"
#include "platform/ui/Image.h"
#include "platform/ui/UiInput.h"
#include "tests/FrontendFixture.h"
#include "tests/LayoutFit.h"

namespace {

using FrontendContentTest = FrontendSceneTest;

// The scripts report trouble in the log, so this test reads the log for wording rather than
// looking at fields. A reference left unset has to be logged with "is not set" or "needs" to be
// caught, and an unrelated line containing either phrase fails the test too.
TEST_F(FrontendContentTest, EveryReferenceIsSetAndEveryPictureIsThere) {
  for (const char* scene : {kMenu, kSelection}) {
    SCOPED_TRACE(scene);
    // Cleared before each load, so a line from the first scene is not blamed on the second.
    log.Clear();
    Consented();
    Load(scene);
    for (const std::string& line : log.Lines()) {
      EXPECT_EQ(line.find("is not set"), std::string::npos) << line;
      EXPECT_EQ(line.find("needs"), std::string::npos) << line;
    }
    for (rw::GameObject* root : engine.scene().roots()) {
      for (const rw::Image* image : root->GetComponentsInChildren<rw::Image>(true)) {
        // A picture without a sprite names no file, so there is nothing to look for.
        if (image->sprite.empty()) continue;
        // Sprites are named without folder or extension: "coin" would stand for sprites/coin.png
        // under the content directory.
        const auto file = std::filesystem::path(ROLLWAY_CONTENT_DIR) / "sprites" / (image->sprite + ".png");
        EXPECT_TRUE(std::filesystem::is_regular_file(file)) << image->gameObject().Path() << ": " << file;
      }
    }
  }
}

TEST_F(FrontendContentTest, ShownBallsStandStillAndNothingTakesThemForThePlayer) {
  // The only component types that may be enabled on a shown ball. Others may be there as long as
  // they are disabled, since the loop below skips those.
  const std::set<std::string> looks = {"MeshFilter", "MeshRenderer"};
  for (const char* scene : {kMenu, kSelection}) {
    SCOPED_TRACE(scene);
    Consented();
    Load(scene);
    // The std::string makes this a comparison of text; two const char* would compare addresses.
    const std::vector<rw::Ref<rw::GameObject>>& balls =
        scene == std::string(kMenu) ? MainMenuGame::Instance->AllCars : PurchasingSelection::Instance->Balls;
    // An assertion that stops the test, because balls[0] is read further down.
    ASSERT_EQ(balls.size(), 4u);
    for (const rw::Ref<rw::GameObject>& ball : balls) {
      // Every ball is switched on, not just the chosen one, and stays on, so the two seconds and
      // the tag search below run with all four active.
      ball->SetActive(true);
      EXPECT_NE(ball->tag, "Player") << ball->Path();
      for (const rw::Component* c : ball->GetComponentsInChildren<rw::Component>(true)) {
        if (!c->enabled()) continue;
        EXPECT_TRUE(looks.contains(c->type().name)) << c->gameObject().Path() << ": " << c->type().name;
      }
    }
    const float height = balls[0]->transform().position().y;
    engine.RunSeconds(2);
    EXPECT_NEAR(balls[0]->transform().position().y, height, 1e-4) << "no gravity, no rolling";
    EXPECT_EQ(rw::FindWithTag("Player"), nullptr);
  }
}

TEST_F(FrontendContentTest, EachControllerIsRegisteredAsItsSceneIsCreated) {
  Consented();
  Load(kMenu);
  // Loading the menu over itself is the case where a stale registration could pass for a new one,
  // so the earlier controller's address is kept to tell them apart.
  const MainMenuGame* oldMenu = MainMenuGame::Instance.get();
  engine.LoadNow(kMenu);  // built and woken, no frame yet: no start-up step has run
  EXPECT_TRUE(MainMenuGame::Instance);
  EXPECT_NE(MainMenuGame::Instance.get(), oldMenu);
  EXPECT_TRUE(LevelSelection::Instance);
  ASSERT_TRUE(EconomySystem::Instance);
  // Both scenes have an EconomySystem, so a registered one proves little by itself; it must belong
  // to the scene just loaded.
  EXPECT_EQ(&EconomySystem::Instance->gameObject().scene(), &engine.scene());

  engine.LoadNow(kSelection);
  EXPECT_FALSE(MainMenuGame::Instance) << "the menu's controller is gone with its scene";
  EXPECT_TRUE(PurchasingSelection::Instance);
  ASSERT_TRUE(EconomySystem::Instance);
  EXPECT_EQ(&EconomySystem::Instance->gameObject().scene(), &engine.scene());
}

// ---- panels ----

struct PanelCase {
  // Also becomes the test's name suffix, so it must be unique and made of letters, digits or
  // underscores, as GoogleTest demands.
  const char* name;
  const char* scene;
  // Brings the panel up. It runs after the scene's first frame, so the controllers it calls have
  // started.
  std::function<void(FrontendContentTest&)> open;
  // Compared as a whole set: a button too many fails just as a missing one does.
  std::set<std::string> buttons;  // what the keyboard and the pad can reach, by object name
};

// GoogleTest finds this by argument lookup and prints the case's name in failures instead of the
// raw bytes of the struct.
void PrintTo(const PanelCase& c, std::ostream* os) { *os << c.name; }

// A toggle's two states are both called "On" and "Off": they go by their toggle's name too.
std::string Key(const rw::GameObject& button) {
  // Without the parent's name, the three "On" buttons of the settings would collapse into one
  // entry of the set. The button "On" under SoundSwitch becomes "SoundSwitch/On".
  if (button.name != "On" && button.name != "Off") return button.name;
  return button.transform().parent()->gameObject().name + "/" + button.name;
}

class FrontendPanelTest : public FrontendContentTest, public ::testing::WithParamInterface<PanelCase> {
 protected:
  // The order matters: consent and advertising are settled before the load because the scene acts
  // on them as it starts, and the panel is opened before the wait, so it has 2.2 game seconds to
  // settle before anything is measured. The consent case alone leaves consent unset, or its panel
  // would not show.
  void Open() {
    const PanelCase& c = GetParam();
    if (c.name != std::string("Consent")) Consented();
    if (c.scene == std::string("Ball Selection")) rw::Ads::Initialize();
    Load(c.scene);
    c.open(*this);
    engine.RunSeconds(2.2);
  }
  // Names go into a set, so two buttons with the same key count once; give new buttons in a panel
  // distinct names.
  std::set<std::string> Focusable() {
    std::vector<rw::Button*> buttons;
    rw::FocusableButtons(engine.scene(), buttons);
    std::set<std::string> names;
    for (const rw::Button* b : buttons) names.insert(Key(b->gameObject()));
    return names;
  }
};

TEST_P(FrontendPanelTest, KeyboardAndPadReachExactlyTheButtonsShown) {
  rw::SetScreenSize({1280, 720});
  Open();
  EXPECT_EQ(Focusable(), GetParam().buttons);
}

TEST_P(FrontendPanelTest, EverythingShownFitsWideAndTallWindowsAtEveryInterfaceScale) {
  for (const rw::Vec2& window : layout_fit::Windows()) {
    rw::SetScreenSize(window);
    // The scene is loaded afresh for each window. ToLevelSelect steps forward from the page shown,
    // so reusing the scene would carry the second window past the page expected.
    Open();
    EXPECT_EQ(Focusable(), GetParam().buttons) << "the same buttons in every shape";
    layout_fit::AtEveryScale(window, [&] { layout_fit::ExpectLayoutFits(engine.scene(), window); });
  }
}

// On the first ball: nothing before it.
const std::set<std::string> kLobby = {"SettingsButton", "nextMaterial", "SelectBike",  "RateButton",
                                      "MoreGamesButton", "WebSiteButton", "QuitButton"};

// The names expected on a page, counted from 0 to 4 with five levels each. "BackButton" and
// "backButton" are two objects differing only in case: the first is on every page, the second is
// missing from page 0, as "nextButton" is from page 4.
std::set<std::string> LevelPage(int page) {
  std::set<std::string> names = {"BackButton"};
  if (page > 0) names.insert("backButton");
  if (page < 4) names.insert("nextButton");
  // Numbers below ten get a leading zero. Page 1 runs from 1 + 5 = 6, "Level06", to 5 + 5 = 10,
  // "Level10".
  for (int i = 1; i <= 5; ++i) names.insert((i + page * 5 < 10 ? "Level0" : "Level") + std::to_string(i + page * 5));
  return names;
}

// Swaps the panels directly instead of pressing Play, then turns the page as often as asked; 0
// stays on the first. The menu scene must already be loaded.
void ToLevelSelect(int page) {
  rw::FindByPath("/Canvas/LobbyPanel")->SetActive(false);
  rw::FindByPath("/Canvas/LevelSelection")->SetActive(true);
  for (int i = 0; i < page; ++i) MainMenuGame::Instance->NextLevelInterface(true);
}

// Only switches the panel on and hides nothing beneath it. The expected sets leave out the buttons
// of the panel below, so these cases also check that covered buttons cannot be reached.
void Activate(const char* path) { rw::FindByPath(path)->SetActive(true); }

// Each case runs through both tests above. Level pages 0, 2 and 4 cover paging forward only, both
// ways and back only; the loading screen expects an empty set, so nothing may be pressable while
// it shows.
INSTANTIATE_TEST_SUITE_P(
    Panels, FrontendPanelTest,
    ::testing::Values(
        PanelCase{"Consent", "MainMenu", [](FrontendContentTest&) {}, {"PrivacyPolicyButton", "AcceptButton"}},
        PanelCase{"Lobby", "MainMenu", [](FrontendContentTest&) {}, kLobby},
        PanelCase{"Settings", "MainMenu", [](FrontendContentTest&) { Activate("/Canvas/SettingPanel"); },
                  {"SoundSwitch/On", "MusicSwitch/On", "VibrationSwitch/On", "CloseButton", "MoreButton"}},
        PanelCase{"MoreSettings", "MainMenu", [](FrontendContentTest&) { Activate("/Canvas/MoreSettingsPanel"); },
                  {"MusicSlider", "SoundSlider", "ScaleSlider", "FullscreenSwitch", "VsyncSwitch", "ColourSafeSwitch",
                   "GhostSwitch", "EdgesSwitch", "ControlsButton", "BackButton"}},
        PanelCase{"Controls", "MainMenu", [](FrontendContentTest&) { Activate("/Canvas/ControlsPanel"); },
                  {"Key0", "Key1", "Button0", "Button1", "ResetButton", "BackButton"}},
        PanelCase{"ExitPopUp", "MainMenu", [](FrontendContentTest&) { Activate("/Canvas/ExitPopUp"); },
                  {"QuitButton", "StayButton"}},
        PanelCase{"LoadFailedMenu", "MainMenu", [](FrontendContentTest&) { Activate("/Canvas/LoadFailedPopUp"); },
                  {"OkButton"}},
        PanelCase{"LevelSelectFirstPage", "MainMenu", [](FrontendContentTest&) { ToLevelSelect(0); },
                  LevelPage(0)},
        PanelCase{"LevelSelectMiddlePage", "MainMenu", [](FrontendContentTest&) { ToLevelSelect(2); },
                  LevelPage(2)},
        PanelCase{"LevelSelectLastPage", "MainMenu", [](FrontendContentTest&) { ToLevelSelect(4); },
                  LevelPage(4)},
        PanelCase{"BallSelection", "Ball Selection", [](FrontendContentTest&) {},
                  {"BackButton", "ForwardArrow", "BikeSelectButton", "FreeCoinsButton", "SoundSwitch/On",
                   "MusicSwitch/On", "VibrationSwitch/On"}},
        PanelCase{"CoinsOffer", "Ball Selection",
                  [](FrontendContentTest&) {
                    // The offer replaces the selection panel here, whereas the cases after it open
                    // over that panel.
                    rw::FindByPath("/UICanvas/BallSelectionPopUp")->SetActive(false);
                    Activate("/UICanvas/DoubleRewardConfirmation");
                  },
                  {"WatchButton", "NotNowButton"}},
        PanelCase{"NoVideo", "Ball Selection", [](FrontendContentTest&) { Activate("/UICanvas/NoAdsAvailable"); },
                  {"OkButton"}},
        PanelCase{"LoadFailedSelection", "Ball Selection",
                  [](FrontendContentTest&) { Activate("/UICanvas/LoadFailedPopUp"); }, {"OkButton"}},
        PanelCase{"Loading", "Ball Selection", [](FrontendContentTest&) { Activate("/UICanvas/LoadingScreenPanel"); },
                  {}}),
    [](const auto& info) { return std::string(info.param.name); });

// The ball each menu shows on its stand clears the heading above it and the buttons below and beside it, in
// every window shape and at every interface scale, as its camera frames it there.
TEST_F(FrontendContentTest, TheShownBallAndItsStandClearTheInterfaceEverywhere) {
  struct Case {
    const char* scene;
    const char* camera;
    const char* model;
  };
  for (const Case c : {Case{kMenu, "/Main Camera", "/Display"}, Case{kSelection, "/BallRendererCamera", "/BallParent"}}) {
    SCOPED_TRACE(c.scene);
    Consented();
    rw::Ads::Initialize();
    Load(c.scene);
    engine.RunSeconds(2.2);
    // One camera serves all windows below, because the scene is not reloaded between them; that is
    // why a frame has to run after each change.
    const auto* camera = Find(c.camera).GetComponent<rw::Camera>();
    ASSERT_NE(camera, nullptr);
    for (const rw::Vec2& window : layout_fit::Windows()) {
      layout_fit::AtEveryScale(window, [&] {
        engine.RunFrame();  // the camera fits the window and the interface as they now are
        layout_fit::ExpectModelsClear(engine.scene(), {&Find(c.model)}, *camera, window);
      });
    }
  }
}

// Consented() is left out on purpose, so the menu opens on the consent panel and the stored value
// checked at the end can only come from the key presses.
TEST_F(FrontendContentTest, ConsentIsAcceptedWithTheKeyboardAlone) {
  rw::SetScreenSize({1280, 720});
  rw::InputDevices& devices = rw::InputDevices::Install(engine, nullptr);
  // A frame runs after the key goes down and another after it comes up, so the game sees each
  // state and two presses of the same key count as two.
  const auto press = [&](SDL_Scancode key) {
    SDL_Event e{};
    e.type = SDL_KEYDOWN;
    e.key.keysym.scancode = key;
    devices.HandleEvent(e);
    engine.RunFrame();
    e.type = SDL_KEYUP;
    devices.HandleEvent(e);
    engine.RunFrame();
  };
  Load(kMenu);
  engine.RunSeconds(2.2);
  press(SDL_SCANCODE_RIGHT);  // the focus comes to the first button: the privacy policy
  press(SDL_SCANCODE_RIGHT);  // then to accept
  press(SDL_SCANCODE_RETURN);
  EXPECT_EQ(Pref(PrefKeys::kPrivacyPolicy), 1);
  EXPECT_TRUE(Shown("/Canvas/LobbyPanel"));
  EXPECT_TRUE(services.set().device->OpenedUrls().empty()) << "the privacy policy was passed over, not opened";
}

}  // namespace

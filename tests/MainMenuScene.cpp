// The menu scene as shipped: the first run's feedback, loading screen and consent; the back key held in the lobby
// and on the consent panel; the six toggles with their log lines, stored values, pictures and buzz; stored values
// other than on and off; links, rating and quit; the level select opened once after the ball selection; the ball
// browser within its four balls; the background of the ball chosen, from the controller of each load.
#include "frontend/BallSelector.h"
#include "frontend/MainMenuGame.h"
#include "platform/audio/AudioListener.h"
#include "platform/core/Input.h"
#include "platform/core/Time.h"
#include "platform/services/Settings.h"
#include "platform/services/SimulatedAdvertising.h"
#include "platform/ui/Image.h"
#include "tests/FrontendFixture.h"
#include "tests/ServicesTestUtil.h"
#include "services/Catalogue.h"

namespace {

// The helpers look the controller and objects up on each call, so after a second load they give
// the new scene's ones. A reference kept from before that load belongs to the old scene.
class MainMenuSceneTest : public FrontendSceneTest {
 protected:
  MainMenuGame& Menu() {
    // EXPECT, not ASSERT: a fatal assertion returns without a value, which does not compile in a
    // function that returns a reference. Load the menu scene before calling this.
    EXPECT_TRUE(MainMenuGame::Instance);
    return *MainMenuGame::Instance;
  }
  // The key stays down across frames until HoldBack(false), and a test has to run a frame for the
  // menu to react to it.
  void HoldBack(bool held) { engine.input().SetButton(rw::InputSource::Script, "Back", held); }
  rw::Button& ButtonAt(const std::string& path) { return *Find(path).GetComponent<rw::Button>(); }
  // A failed assertion here returns from this helper alone; the calling test goes on.
  void OpenSettings() { ASSERT_TRUE(ButtonAt("/Canvas/LobbyPanel/SettingsButton").Click()); }
  const std::string& BackgroundSprite() { return Find("/Canvas/Background").GetComponent<rw::Image>()->sprite; }
};

// No preference is written before the load, so every stored setting reads 0, and 0 means on for
// sound, music and vibration alike. Consent is missing too, which is what keeps the lobby closed.
TEST_F(MainMenuSceneTest, FirstInstallGivesFeedbackThenConsentAfterTwoSecondsAndInitialisesAdsOnlyOnAccept) {
  Load(kMenu);
  MainMenuGame& menu = Menu();
  EXPECT_TRUE(menu.TapSound->isPlaying()) << "sound on: the tap plays as the menu opens";
  EXPECT_TRUE(menu.LobbySound->isPlaying()) << "music on";
  EXPECT_EQ(Vibrations(), std::vector<int>{300}) << "vibration on";
  EXPECT_EQ(Pref(PrefKeys::kSound), 0);
  EXPECT_EQ(Pref(PrefKeys::kMusic), 0);
  EXPECT_EQ(Pref(PrefKeys::kVibrate), 0);
  EXPECT_TRUE(Shown("/Canvas/LoadingScreenPanel"));
  EXPECT_FALSE(Shown("/Canvas/PrivacyPolicyPanel"));
  EXPECT_FALSE(Shown("/Canvas/LobbyPanel"));

  // The two steps straddle the two-second mark: nothing at 1.9 s, the panel at 2.1 s.
  engine.RunSeconds(1.9);
  EXPECT_FALSE(Shown("/Canvas/PrivacyPolicyPanel"));
  engine.RunSeconds(0.2);
  EXPECT_TRUE(Shown("/Canvas/PrivacyPolicyPanel"));
  EXPECT_TRUE(Shown("/Canvas/LoadingScreenPanel")) << "beneath the consent panel";
  EXPECT_FALSE(rw::Ads::IsInitialized());
  // Waiting much longer than the first delay shows that neither the panel nor the ads move on by a
  // timer.
  engine.RunSeconds(5);
  EXPECT_TRUE(Shown("/Canvas/PrivacyPolicyPanel")) << "no way out but accepting";
  EXPECT_FALSE(rw::Ads::IsInitialized());

  ASSERT_TRUE(Tap("OnAccept"));
  // Accepting stores two separate keys, so a change to the consent flow has to keep both written.
  EXPECT_EQ(Pref(PrefKeys::kConsentSet), 1);
  EXPECT_EQ(Pref(PrefKeys::kPrivacyPolicy), 1);
  EXPECT_TRUE(rw::Ads::IsInitialized());
  EXPECT_FALSE(Shown("/Canvas/PrivacyPolicyPanel"));
  EXPECT_FALSE(Shown("/Canvas/LoadingScreenPanel"));
  EXPECT_TRUE(Shown("/Canvas/LobbyPanel"));
  EXPECT_TRUE(Events().empty());
}

TEST_F(MainMenuSceneTest, LaterStartsOpenTheLobbyAtOnceAndInitialiseAds) {
  Consented();
  // A stopped clock is set before the load to show that the menu puts the scale back to 1 itself,
  // whatever the scene before it left behind.
  rw::Time::SetTimeScale(0);
  Load(kMenu);
  EXPECT_TRUE(Shown("/Canvas/LobbyPanel"));
  EXPECT_FALSE(Shown("/Canvas/LoadingScreenPanel"));
  EXPECT_TRUE(rw::Ads::IsInitialized());
  EXPECT_EQ(rw::Time::TimeScale(), 1.0f);
  // Three seconds is past the two after which a first start would raise the consent panel, so a
  // leftover timer would show here.
  engine.RunSeconds(3);
  EXPECT_FALSE(Shown("/Canvas/PrivacyPolicyPanel"));
}

// Consent is left unset and 2.1 s are run, so the panel is up before the key goes down. The key is
// held for ten frames and then released for two, which covers a reaction to the press, the hold or
// the release.
TEST_F(MainMenuSceneTest, BackKeyDoesNothingOnTheConsentPanel) {
  Load(kMenu);
  engine.RunSeconds(2.1);
  ASSERT_TRUE(Shown("/Canvas/PrivacyPolicyPanel"));
  HoldBack(true);
  engine.RunFrames(10);
  HoldBack(false);
  engine.RunFrames(2);
  EXPECT_FALSE(Shown("/Canvas/ExitPopUp"));
  EXPECT_TRUE(Shown("/Canvas/PrivacyPolicyPanel"));
  EXPECT_FALSE(engine.quitRequested());
}

TEST_F(MainMenuSceneTest, BackKeyHeldInTheLobbyRestartsTheTapEveryFrameAndTheExitPopUpStays) {
  Consented();
  Load(kMenu);
  rw::AudioSource& tap = *Menu().TapSound;
  // The menu plays the tap as it opens. Unless that sound runs out first, isPlaying() would be
  // true below without the back key having done anything.
  engine.RunSeconds(tap.clipLength() + 0.2);
  ASSERT_FALSE(tap.isPlaying()) << "the opening tap is over";

  HoldBack(true);
  for (int frame = 0; frame < 30; ++frame) {
    engine.RunFrame();
    ASSERT_TRUE(tap.isPlaying()) << frame;
    // A tap started once would move further on with every frame held, while one restarted each
    // frame stays near its beginning. Checking isPlaying() alone could not tell the two apart.
    EXPECT_LT(tap.time(), 0.02) << "started again in frame " << frame;
  }
  EXPECT_TRUE(Shown("/Canvas/ExitPopUp"));
  HoldBack(false);
  // With the key up nothing restarts the tap, so it ends after its own length, and the pop-up must
  // outlast it.
  engine.RunSeconds(tap.clipLength() + 0.2);
  EXPECT_FALSE(tap.isPlaying());
  EXPECT_TRUE(Shown("/Canvas/ExitPopUp")) << "only its own buttons close it";
  EXPECT_FALSE(engine.quitRequested());

  ASSERT_TRUE(Tap("SetActive", false)) << "stay";
  EXPECT_FALSE(Shown("/Canvas/ExitPopUp"));
}

TEST_F(MainMenuSceneTest, BackKeyWithSoundOffMutesTheTapInsteadOfPlayingIt) {
  Consented();
  // Stored settings count backwards from what one might expect: 1 is off and 0 is on.
  SetPref(PrefKeys::kSound, 1);
  Load(kMenu);
  rw::AudioSource& tap = *Menu().TapSound;
  // The load may have muted the source already, so it is unmuted by hand. The mute found after the
  // next frame then comes from the back key's handling.
  tap.mute = false;
  HoldBack(true);
  engine.RunFrame();
  EXPECT_TRUE(tap.mute);
  EXPECT_FALSE(tap.isPlaying());
  EXPECT_TRUE(Shown("/Canvas/ExitPopUp"));
}

// One row per setting, so a single test body serves all three. The images are pointers to members
// because the controller does not exist until the test has loaded the scene.
struct ToggleCase {
  const char* name;
  const char* key;
  const char* offOp;  // tapped on the toggle showing "on"
  const char* offLine;
  const char* onOp;   // tapped on the toggle showing "off"
  const char* onLine;
  rw::Ref<rw::Image> MainMenuGame::*onImage;
  rw::Ref<rw::Image> MainMenuGame::*offImage;
  bool buzzOnOn;  // the switch to on buzzes
};

// Inherits the menu helpers from the fixture and takes its row through GetParam().
class MainMenuToggleTest : public MainMenuSceneTest, public ::testing::WithParamInterface<ToggleCase> {};

TEST_P(MainMenuToggleTest, ToggleLogsStoresFlipsItsPicturesAndShowsOnlyTheWayBack) {
  const ToggleCase& c = GetParam();
  Consented();
  Load(kMenu);
  MainMenuGame& menu = Menu();
  OpenSettings();
  engine.RunFrame();
  // Opening the menu with vibration on buzzes by itself, so the count is taken after the load and
  // the taps are measured against it.
  const size_t buzzes = Vibrations().size();
  log.Clear();

  ASSERT_TRUE(Tap(c.offOp));
  EXPECT_TRUE(log.Contains(c.offLine));
  EXPECT_EQ(Pref(c.key), 1);
  EXPECT_FALSE((menu.*c.onImage)->enabled());
  EXPECT_TRUE((menu.*c.offImage)->enabled());
  EXPECT_EQ(Vibrations().size(), buzzes) << "switching off never buzzes";
  // The switch is checked again after a frame has run, and the operation just tapped must then be
  // out of reach, leaving its opposite as the one way on.
  engine.RunFrame();
  EXPECT_FALSE(CanTap(c.offOp)) << "the toggle now shows off";

  log.Clear();
  ASSERT_TRUE(Tap(c.onOp));
  EXPECT_TRUE(log.Contains(c.onLine));
  EXPECT_EQ(Pref(c.key), 0);
  EXPECT_TRUE((menu.*c.onImage)->enabled());
  EXPECT_FALSE((menu.*c.offImage)->enabled());
  // For the vibration row the count goes up by one over both taps, because switching off added
  // nothing. For sound and music it stays where it began.
  EXPECT_EQ(Vibrations().size(), buzzes + (c.buzzOnOn ? 1 : 0));
  if (c.buzzOnOn) {
    EXPECT_EQ(Vibrations().back(), 300);
  }
  engine.RunFrame();
  EXPECT_FALSE(CanTap(c.onOp));
  EXPECT_TRUE(CanTap(c.offOp));
}

// The vibration operations are named opposite to their effect: VibrationOn switches it off.
INSTANTIATE_TEST_SUITE_P(
    Settings, MainMenuToggleTest,
    ::testing::Values(ToggleCase{"Sound", PrefKeys::kSound, "SoundOff", "Sound Off Func Called", "SoundOn",
                                 "Sound On Func Called", &MainMenuGame::SoundOnImage, &MainMenuGame::SoundOffImage,
                                 false},
                      ToggleCase{"Music", PrefKeys::kMusic, "MusicOff", "Music off Func Called", "MusicOn",
                                 "Music On Func Called", &MainMenuGame::MusicOnImage, &MainMenuGame::MusicOffImage,
                                 false},
                      ToggleCase{"Vibration", PrefKeys::kVibrate, "VibrationOn", "Vibration off Func Called",
                                 "VibrationOff", "Vibration On Func Called", &MainMenuGame::VibrationOnImage,
                                 &MainMenuGame::VibrationOffImage, true}),
    [](const auto& info) { return std::string(info.param.name); });

// The menu acts on 0 and 1 alone. Values such as 2, -1 and 7 match neither, so no on or off
// operation runs and none of its effects may appear.
TEST_F(MainMenuSceneTest, StoredValuesOtherThanOnOrOffLeaveTogglesAndSourcesAsTheSceneSetThem) {
  Consented();
  SetPref(PrefKeys::kSound, 2);
  SetPref(PrefKeys::kMusic, -1);
  SetPref(PrefKeys::kVibrate, 7);
  Load(kMenu);
  engine.RunFrame();
  MainMenuGame& menu = Menu();
  for (const char* line : {"Sound On Func Called", "Sound Off Func Called", "Music On Func Called",
                           "Music off Func Called", "Vibration On Func Called", "Vibration off Func Called"}) {
    EXPECT_FALSE(log.Contains(line)) << line;
  }
  EXPECT_TRUE(Vibrations().empty());
  EXPECT_FALSE(menu.TapSound->isPlaying());
  EXPECT_FALSE(menu.TapSound->mute);
  EXPECT_FALSE(menu.LobbySound->isPlaying());
  // Still enabled though silent, unlike after MusicOff(), which disables the source.
  EXPECT_TRUE(menu.LobbySound->enabled());
  for (const rw::Ref<rw::Image>* image : {&menu.SoundOnImage, &menu.SoundOffImage, &menu.MusicOnImage,
                                          &menu.MusicOffImage, &menu.VibrationOnImage, &menu.VibrationOffImage}) {
    // Both pictures of each pair stay enabled, since it is the on and off operations that disable
    // one of them.
    EXPECT_TRUE((*image)->enabled()) << (*image)->gameObject().Path();
  }
  for (const char* toggle : {"SoundSwitch", "MusicSwitch", "VibrationSwitch"}) {
    const std::string at = std::string("/Canvas/SettingPanel/") + toggle;
    EXPECT_TRUE(Find(at + "/On").activeSelf()) << toggle << ": the scene's own state";
    EXPECT_FALSE(Find(at + "/Off").activeSelf()) << toggle;
  }
  // The odd values are also kept as they were, not corrected to 0 or 1.
  EXPECT_EQ(Pref(PrefKeys::kSound), 2);
  EXPECT_EQ(Pref(PrefKeys::kMusic), -1);
  EXPECT_EQ(Pref(PrefKeys::kVibrate), 7);
}

TEST_F(MainMenuSceneTest, MusicOffWithSoundOnKeepsTheInterfaceSoundsAudibleAndSoundOffNeverStopsTheMusic) {
  Consented();
  Load(kMenu);
  MainMenuGame& menu = Menu();
  // The operations are called on the controller directly, so the settings panel need not be open.
  menu.MusicOff();
  EXPECT_FALSE(menu.LobbySound->isPlaying());
  EXPECT_FALSE(menu.LobbySound->enabled());
  EXPECT_FALSE(menu.LobbySound->playOnAwake);
  // The listener is silenced in both ways, paused and at volume 0, so a source that is still heard
  // must be exempt from both.
  rw::AudioListener::SetPause(true);
  rw::AudioListener::SetVolume(0);
  for (rw::AudioSource* s : {menu.TapSound.get(), menu.BikeSelectSound.get(), menu.ChangeBikeSound.get()}) {
    s->Play();
    EXPECT_TRUE(s->IsHeard()) << s->gameObject().Path();
  }
  menu.NextBack->Play();
  // This also proves that the listener really is silenced; without it the three checks above could
  // pass for the wrong reason.
  EXPECT_FALSE(menu.NextBack->IsHeard()) << "the page click is not exempt";

  menu.MusicOn();
  EXPECT_TRUE(menu.LobbySound->isPlaying());
  EXPECT_FALSE(rw::AudioListener::pause());
  menu.SoundOff();
  EXPECT_FALSE(rw::AudioListener::pause());
  // The volume was set to 0 above and must be back at 1 by now, after MusicOn() and SoundOff()
  // together.
  EXPECT_FLOAT_EQ(rw::AudioListener::volume(), 1);
  EXPECT_TRUE(menu.LobbySound->IsHeard()) << "sound off leaves the music";
  for (rw::AudioSource* s : {menu.NextBack.get(), menu.TapSound.get(), menu.BikeSelectSound.get(),
                             menu.ChangeBikeSound.get()}) {
    // Sound off works by muting each interface source, the page click included, and leaves the
    // listener alone, which is why the music goes on.
    EXPECT_TRUE(s->mute) << s->gameObject().Path();
  }
}

TEST_F(MainMenuSceneTest, LinksRatingAndQuitGoThroughTheServices) {
  // The expected addresses come from the same settings file the program uses, so editing a link
  // there does not break the test.
  const rw::LinkSettings links = rw::Settings::Load(rw::Settings::DefaultPath()).links;
  rw::ServiceSet withStore;
  withStore.ads = std::make_unique<rw::SimulatedAdvertising>(rw::AdSettings{}, links.storePage);
  // The services are put in place before the load, so the menu uses them from its first frame.
  // They stay for the rest of the test, and the checks read what they recorded.
  rw::ScopedServices store(std::move(withStore));
  Load(kMenu);
  // Consent was not given beforehand, so the wait brings up the consent panel and its policy link
  // can be tapped before accepting leads to the lobby.
  engine.RunSeconds(2.1);
  ASSERT_TRUE(Tap("PrivacyPolicy"));
  ASSERT_TRUE(Tap("OnAccept"));
  ASSERT_TRUE(Tap("MoreGames"));
  ASSERT_TRUE(Tap("VisitSite"));
  ASSERT_TRUE(Tap("RateUs"));
  EXPECT_EQ(store.set().device->OpenedUrls(),
            (std::vector<std::string>{links.privacyPolicy, links.developerPage, links.website, links.storePage}));
  // A reference, not a copy, so the event sent on quitting shows up in it further down.
  const auto& sent = store.set().analytics->Sent();
  // Four links were opened but a single event was sent: the rating reports itself, the other three
  // do not.
  ASSERT_EQ(sent.size(), 1u);
  EXPECT_EQ(sent[0].name, "MainMenu");
  EXPECT_EQ(sent[0].data, (std::map<std::string, std::string>{{"Rateus", "None"}}));

  ASSERT_TRUE(ButtonAt("/Canvas/LobbyPanel/QuitButton").Click());
  EXPECT_TRUE(Shown("/Canvas/ExitPopUp")) << "the lobby's quit asks first";
  EXPECT_FALSE(engine.quitRequested());
  ASSERT_TRUE(Tap("Quit"));
  EXPECT_TRUE(engine.quitRequested());
  // The tap raises the request; the engine is then really shut down, and the quit event must have
  // been sent by the end of that.
  engine.Quit();
  ASSERT_EQ(sent.size(), 2u);
  EXPECT_EQ(sent[1].data, (std::map<std::string, std::string>{{"GameQuitFromMainMenu", "None"}}));
}

// Each report is the event's name and its data written as key=value; an empty list means that
// quitting from the scene must report nothing.
struct QuitCase {
  const char* scene;
  std::vector<std::pair<std::string, std::string>> reports;
};

class QuitReportTest : public MainMenuSceneTest, public ::testing::WithParamInterface<QuitCase> {};

TEST_P(QuitReportTest, QuittingReportsForTheSceneThatIsLoadedOnly) {
  Consented();
  Load(GetParam().scene);
  engine.Quit();
  std::vector<std::pair<std::string, std::string>> reports;
  for (const auto& event : Events()) {
    // Other events a scene may send are dropped, so the comparison is about quit reports alone,
    // their number included.
    if (event.second.starts_with("GameQuit")) reports.push_back(event);
  }
  EXPECT_EQ(reports, GetParam().reports);
}

// Test names may not contain spaces, and two of the scene names do, so TestName makes them usable.
INSTANTIATE_TEST_SUITE_P(Scenes, QuitReportTest,
                         ::testing::Values(QuitCase{"MainMenu", {{"MainMenu", "GameQuitFromMainMenu=None"}}},
                                           QuitCase{"Ball Selection",
                                                    {{"BallSelection", "GameQuitFromBallSelection=None"}}},
                                           QuitCase{"Ball Balancing", {}}),
                         [](const auto& info) { return rw::testing::TestName(info.param.scene); });

TEST_F(MainMenuSceneTest, ReturningFromTheBallSelectionOpensTheLevelSelectOnce) {
  Consented();
  // The flag works once: the load that reads 1 opens the level select and writes 0, so the second
  // load below finds nothing and opens the lobby.
  SetPref(PrefKeys::kBallSelected, 1);
  Load(kMenu);
  EXPECT_TRUE(Shown("/Canvas/LevelSelection"));
  EXPECT_FALSE(Shown("/Canvas/LobbyPanel"));
  EXPECT_EQ(Pref(PrefKeys::kBallSelected), 0);

  Load(kMenu);
  EXPECT_FALSE(Shown("/Canvas/LevelSelection"));
  EXPECT_TRUE(Shown("/Canvas/LobbyPanel"));
}

TEST_F(MainMenuSceneTest, BallBrowserStartsOnTheStoredBallAndNeverLeavesTheFour) {
  Consented();
  // Every stored ball is tried as a start, and from each one the browser is walked to both ends.
  for (int stored = 0; stored < Catalogue::kBallCount; ++stored) {
    SCOPED_TRACE(stored);
    SetPref(PrefKeys::kSaveBikeValue, stored);
    Load(kMenu);
    MainMenuGame& menu = Menu();
    ASSERT_EQ(menu.AllCars.size(), 4u);
    for (int i = 0; i < 4; ++i) EXPECT_EQ(menu.AllCars[i]->activeSelf(), i == stored) << "the stand shows " << i;
    EXPECT_EQ(menu.modelShown(), stored);
    // At the ends one arrow is dead: a stored 0 gives back off and next on, a stored 3 the
    // reverse.
    EXPECT_EQ(menu.backMaterial->interactable, stored > 0);
    EXPECT_EQ(menu.nextMaterial->interactable, stored < 3);

    // Forward to the last ball, then one step too far.
    while (menu.modelShown() < 3) ASSERT_TRUE(Tap("BikeSelect", true));
    EXPECT_FALSE(menu.nextMaterial->interactable);
    EXPECT_TRUE(menu.backMaterial->interactable);
    log.Clear();
    // Called directly because the button is no longer interactable at the end. The controller has
    // to check the range itself: 3 + 1 = 4 is refused and the index stays 3.
    menu.BikeSelect(true);
    EXPECT_TRUE(log.Contains("MainMenuGame: model 4 is outside 0..3; staying on 3"));
    EXPECT_EQ(menu.modelShown(), 3);
    EXPECT_TRUE(menu.AllCars[3]->activeSelf());

    while (menu.modelShown() > 0) ASSERT_TRUE(Tap("BikeSelect", false));
    EXPECT_FALSE(menu.backMaterial->interactable);
    EXPECT_TRUE(menu.nextMaterial->interactable);
    for (int i = 0; i < 4; ++i) EXPECT_EQ(menu.AllCars[i]->activeSelf(), i == 0);
    menu.BikeSelect(false);
    // The log has not been cleared since the step past the last ball, but that line names model 4,
    // so it cannot satisfy this check.
    EXPECT_TRUE(log.Contains("MainMenuGame: model -1 is outside 0..3; staying on 0"));
    EXPECT_EQ(menu.modelShown(), 0);
  }
}

TEST_F(MainMenuSceneTest, StoredBallOutsideTheFourIsNamedAndTheBrowserStartsOnTheFirst) {
  Consented();
  // The first index past the end, the first below the start, and one far outside.
  for (const int stored : {4, -1, 1000}) {
    SCOPED_TRACE(stored);
    SetPref(PrefKeys::kSaveBikeValue, stored);
    log.Clear();
    Load(kMenu);
    EXPECT_TRUE(log.Contains("MainMenuGame: model " + std::to_string(stored) + " is outside 0..3; showing model 0"));
    EXPECT_EQ(Menu().modelShown(), 0);
    // The stand shows the ball the log names, not only its index.
    for (int i = 0; i < 4; ++i) {
      // activeInHierarchy() also needs every parent to be active, so the ball must really be on
      // show and not merely switched on itself.
      EXPECT_EQ(Menu().AllCars[i]->activeInHierarchy(), i == 0) << "the stand shows " << i;
    }
    EXPECT_FALSE(Menu().backMaterial->interactable);
    EXPECT_TRUE(Menu().nextMaterial->interactable);
    EXPECT_EQ(BackgroundSprite(), "bg_ball1") << "the scene's own picture stays";
  }
}

TEST_F(MainMenuSceneTest, EachLoadRegistersItsControllerAsItIsCreatedSoTheBackgroundFindsTheChosenBall) {
  Consented();
  Load(kMenu);
  // Kept as an address to compare with; the controller behind it may be gone after the next load.
  const MainMenuGame* first = MainMenuGame::Instance.get();
  SetPref(PrefKeys::kSaveBikeValue, 3);
  engine.RequestLoad(kMenu);
  // The requested load takes place while this frame runs, and the new controller must be
  // registered by its end.
  engine.RunFrame();
  ASSERT_TRUE(MainMenuGame::Instance);
  EXPECT_NE(MainMenuGame::Instance.get(), first);
  engine.RunFrame();
  // Indices start at 0 and the asset names at 1, so the stored 3 gives bg_ball4 and Ball4.
  EXPECT_EQ(BackgroundSprite(), "bg_ball4");
  EXPECT_TRUE(Find("/Display/Turntable/BallSelector/Ball4").activeSelf());
}

}  // namespace

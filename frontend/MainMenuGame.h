// The controller of the menu scene "MainMenu": the stored settings and their toggles, the first run's consent,
// the lobby with its links, rating, quit and exit pop-up, the ball browser, and the level select.
#pragma once

#include <vector>

#include "platform/audio/AudioSource.h"
#include "platform/core/Component.h"
#include "platform/core/Ref.h"
#include "platform/core/Routine.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"

class MainMenuGame : public rw::Component {
 public:
  static constexpr double kConsentDelaySeconds = 2;
  static constexpr double kLoadingSeconds = 2;

  RW_FIELDS(MainMenuGame);
  // The level-select panel (the component of the same name is another thing: it unlocks the level buttons).
  RW_FIELD(rw::Ref<rw::GameObject>, LevelSelection);
  // Shown and hidden by its own buttons only.
  RW_FIELD(rw::Ref<rw::GameObject>, SettingPanel);
  RW_FIELD(rw::Ref<rw::Image>, SoundOnImage);
  RW_FIELD(rw::Ref<rw::Image>, SoundOffImage);
  RW_FIELD(rw::Ref<rw::Image>, VibrationOnImage);
  RW_FIELD(rw::Ref<rw::Image>, VibrationOffImage);
  RW_FIELD(rw::Ref<rw::Image>, MusicOnImage);
  RW_FIELD(rw::Ref<rw::Image>, MusicOffImage);
  RW_FIELD(rw::Ref<rw::AudioSource>, NextBack);
  RW_FIELD(rw::Ref<rw::AudioSource>, TapSound);
  RW_FIELD(rw::Ref<rw::AudioSource>, LobbySound);
  RW_FIELD(rw::Ref<rw::AudioSource>, BikeSelectSound);
  RW_FIELD(rw::Ref<rw::AudioSource>, ChangeBikeSound);
  RW_FIELD(rw::Ref<rw::GameObject>, ExitPopUp);
  // The models of the ball browser; one is shown at a time.
  RW_FIELD(std::vector<rw::Ref<rw::GameObject>>, AllCars);
  RW_FIELD(rw::Ref<rw::GameObject>, LoadingImage);
  RW_FIELD(rw::Ref<rw::GameObject>, LoadingScreenPanel);
  RW_FIELD(rw::Ref<rw::GameObject>, LobbyPanel);
  RW_FIELD(rw::Ref<rw::GameObject>, PrivacyPolicyPanel);
  // The notice that a scene asked for could not be loaded, shown over the menu the player is back in.
  RW_FIELD(rw::Ref<rw::GameObject>, LoadFailedPopUp);
  // Entry i is the button of level index i; its first child is its highlight.
  RW_FIELD(std::vector<rw::Ref<rw::Button>>, allButtons);
  // The level pages, one shown at a time.
  RW_FIELD(std::vector<rw::Ref<rw::GameObject>>, allButtonsGameobject);
  RW_FIELD(rw::Ref<rw::Button>, nextButton);
  RW_FIELD(rw::Ref<rw::Button>, backButton);
  RW_FIELD(rw::Ref<rw::Button>, SelectButton);
  // Under the cards: what each medal of the level chosen asks for, and its gems so far.
  RW_FIELD_AS(rw::Ref<rw::Text>, levelGoals, "LevelGoals");
  RW_FIELD(rw::Ref<rw::Button>, nextMaterial);
  RW_FIELD(rw::Ref<rw::Button>, backMaterial);
  RW_FIELD(rw::Ref<rw::Button>, SelectBike);
  // Pictures of balls 0 to 3, each on an object carrying an Image; the background takes the chosen one's.
  RW_FIELD(rw::Ref<rw::GameObject>, Ball1Image);
  RW_FIELD(rw::Ref<rw::GameObject>, Ball2Image);
  RW_FIELD(rw::Ref<rw::GameObject>, Ball3Image);
  RW_FIELD(rw::Ref<rw::GameObject>, Ball4Image);
  // Set once play heads for the ball selection; every later confirmation of the visit goes there too.
  RW_FIELD(bool, isBallSelection, false);

  // The controller of the loaded menu scene, registered as it is created; a destroyed one reads as none.
  static rw::Ref<MainMenuGame> Instance;

  // ---- engine steps ----
  void Awake() override;
  void Start() override;
  void Update() override;
  void OnApplicationQuit() override;
  void OnSceneLoadFailed(const std::string& scene) override;

  // ---- settings ----
  void SoundOn();
  void SoundOff();
  void MusicOn();
  void MusicOff();
  // Switches vibration on, with a 300 ms buzz (content names it "VibrationOff").
  void SwitchVibrationOn();
  // Switches vibration off (content names it "VibrationOn").
  void SwitchVibrationOff();

  // ---- consent, links, quitting ----
  void OnAccept();
  rw::Routine TimeDelay();
  void MoreGames();
  void RateUs();
  void PrivacyPolicy();
  void VisitSite();
  void Quit();

  // ---- sound hooks ----
  void TapSound_Func();
  void LobbySound_Func();
  void BikeSelectSound_Func();
  void ChangeBikeSound_Func();
  void NextBack_FUnc();

  // ---- ball browser ----
  void BikeSelect(bool isIncrement);

  // ---- level select (MainMenuLevels.cpp) ----
  void PlayButtonClicked_Func();
  void OnLevelClick(int LevelNumber);
  void NextLevelInterface(bool isIncrement);
  void BallSelectionInterface();
  void SelectButtonForGameplay();
  rw::Routine SelectButtonForGameplay_Co();
  void SelectLevel();

  // What the visit holds, for tests and the state dump.
  int highlighted() const { return temp; }
  int pageShown() const { return LevelIndex; }
  int chosenLevel() const { return WhichLevelLoad; }
  int modelShown() const { return modelShown_; }

 private:
  void PrepareLevelSelect();
  void OpenFirstPanel();
  void ShowHighlight(int level, bool shown);

  // The visit's state: none of it is stored, so the highlight, the page and the choice go with the scene.
  int temp = 0;                // the level button highlighted last
  int LevelIndex = 0;          // the level page shown
  int WhichLevelLoad = 0;      // the level index chosen in this visit
  int modelShown_ = 0;  // the model the ball browser shows, from "SaveBikeValue" at start-up
};

// The controller of the ball-selection scene "Ball Selection": the carousel of the four balls, confirming one or
// backing out to the menu, the watch-a-video-for-coins offer, the camera switch while a pop-up is up, and the
// settings toggles.
#pragma once

#include <vector>

#include "platform/audio/AudioSource.h"
#include "platform/core/Component.h"
#include "platform/core/Ref.h"
#include "platform/core/Routine.h"
#include "platform/render/Camera.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"

class PurchasingSelection : public rw::Component {
 public:
  static constexpr int kCoinsForVideo = 100;
  static constexpr double kLoadingSeconds = 2;
  static constexpr double kNoInternetSeconds = 1;

  RW_FIELDS(PurchasingSelection);
  // Parent of the 3D ball display; active while no pop-up is up.
  RW_FIELD(rw::Ref<rw::GameObject>, BallParent);
  // The carousel's balls by ball index; exactly one is active.
  RW_FIELD(std::vector<rw::Ref<rw::GameObject>>, Balls);
  // While any of these (or NoInternetConnection) is up, the interface camera draws alone.
  RW_FIELD(rw::Ref<rw::GameObject>, NoAdAvailablePopup);
  RW_FIELD(rw::Ref<rw::GameObject>, WatchAdToContinue_PopUp);
  RW_FIELD(rw::Ref<rw::GameObject>, DoubleReward_PopUp);
  // The carousel's ball index; the scene's value is the ball it starts on.
  RW_FIELD_AS(int, ballShown, "BikeMaterialNumber", 0);
  RW_FIELD(rw::Ref<rw::Button>, BikeSelectButton);
  RW_FIELD(rw::Ref<rw::Button>, BackArrow);
  RW_FIELD(rw::Ref<rw::Button>, ForwardArrow);
  // Only LoadingImage is ever shown on the loading screen.
  RW_FIELD(rw::Ref<rw::GameObject>, LoadingImage);
  RW_FIELD(rw::Ref<rw::GameObject>, LoadingAdImage);
  RW_FIELD(rw::Ref<rw::GameObject>, LoadingScreenPanel);
  // Pictures of balls 0 to 3, each on an object carrying an Image; the background takes the chosen one's.
  RW_FIELD(rw::Ref<rw::GameObject>, Ball1Image);
  RW_FIELD(rw::Ref<rw::GameObject>, Ball2Image);
  RW_FIELD(rw::Ref<rw::GameObject>, Ball3Image);
  RW_FIELD(rw::Ref<rw::GameObject>, Ball4Image);
  // The selection panel, shown again when the coins offer ends.
  RW_FIELD(rw::Ref<rw::GameObject>, BallSelectionPopUp);
  RW_FIELD(rw::Ref<rw::AudioSource>, NextBack);
  RW_FIELD(rw::Ref<rw::AudioSource>, TapSound);
  RW_FIELD(rw::Ref<rw::AudioSource>, LobbySound);
  RW_FIELD(rw::Ref<rw::AudioSource>, BikeSelectSound);
  RW_FIELD(rw::Ref<rw::AudioSource>, ChangeBikeSound);
  // The interface canvas, told which camera renders it.
  RW_FIELD(rw::Ref<rw::Canvas>, UICanvas);
  RW_FIELD(rw::Ref<rw::Camera>, UIRendererCamera);
  RW_FIELD(rw::Ref<rw::Camera>, BallRendererCamera);
  RW_FIELD(rw::Ref<rw::GameObject>, NoInternetConnection);
  // Shown when the coins video fails.
  RW_FIELD(rw::Ref<rw::GameObject>, NoAdsAvailable);
  // The offer's confirmation pop-up.
  RW_FIELD(rw::Ref<rw::GameObject>, DoubleRewardConfirmation);
  // The notice that the menu could not be loaded, shown over the selection the player is back in.
  RW_FIELD(rw::Ref<rw::GameObject>, LoadFailedPopUp);

  // The controller of the loaded ball-selection scene, registered as it is created; a destroyed one reads as none.
  static rw::Ref<PurchasingSelection> Instance;

  // ---- engine steps ----
  void Awake() override;
  void Start() override;
  void Update() override;
  void OnApplicationQuit() override;
  void OnSceneLoadFailed(const std::string& scene) override;

  // ---- carousel and the ways out ----
  void BikeSelect(bool isIncrement);
  void BallSelectionToMainMenu();
  void BackToLobby();
  rw::Routine SelectButtonForGameplay_Co();
  void SelectLevel();

  // ---- cameras ----
  // true: the interface camera alone, the balls hidden; false: the ball camera with the balls.
  void WhichCamera(bool check);

  // ---- watch a video for coins ----
  void WatchAdToGetMoreCoins();
  void DoubleReward_Now();
  void ActiveLevelComplete();
  rw::Routine NoInternetConnection_CO();

  // ---- settings ----
  void SoundOn();
  void SoundOff();
  void MusicOn();
  void MusicOff();
  // Switches vibration on, with a 300 ms buzz (content names it "VibrationOff").
  void SwitchVibrationOn();
  // Switches vibration off (content names it "VibrationOn").
  void SwitchVibrationOff();

 private:
  void LeaveForMenu();
  bool AnyPopUpShown() const;
};

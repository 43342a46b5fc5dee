// The ball-selection controller: registration, the stored settings, the camera switch, the carousel, the ways
// back to the menu and back again when it cannot be loaded, the watch-for-coins offer and quitting.
#include "frontend/PurchasingSelection.h"

#include <nlohmann/json.hpp>

#include "frontend/MenuSettings.h"
#include "frontend/MenuSteps.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/services/Ads.h"
#include "platform/services/DeviceServices.h"
#include "platform/services/PlayerPrefs.h"
#include "services/AnalyticsReporter.h"
#include "services/GamePrefs.h"
#include "services/GameScenes.h"
#include "services/PrefKeys.h"

rw::Ref<PurchasingSelection> PurchasingSelection::Instance;

namespace {

// Before every component of the scene, so that its start-up comes first.
constexpr int kExecutionOrder = -100;
constexpr const char* kMenuScene = "MainMenu";

bool Shown(const rw::Ref<rw::GameObject>& object) { return object && object->activeInHierarchy(); }

void ShowCamera(const rw::Ref<rw::Camera>& camera, bool shown) {
  if (camera) camera->gameObject().SetActive(shown);
}

}  // namespace

RW_COMPONENT(PurchasingSelection) {
  t.Order(kExecutionOrder);
  t.SinglePerObject();
  t.Op("BikeSelect", &PurchasingSelection::BikeSelect);
  t.Op("BallSelectionToMainMenu", &PurchasingSelection::BallSelectionToMainMenu);
  t.Op("BackToLobby", &PurchasingSelection::BackToLobby);
  t.Op("SelectLevel", &PurchasingSelection::SelectLevel);
  t.Op("WhichCamera", &PurchasingSelection::WhichCamera);
  t.Op("WatchAdToGetMoreCoins", &PurchasingSelection::WatchAdToGetMoreCoins);
  t.Op("DoubleReward_Now", &PurchasingSelection::DoubleReward_Now);
  t.Op("ActiveLevelComplete", &PurchasingSelection::ActiveLevelComplete);
  t.Op("SoundOn", &PurchasingSelection::SoundOn);
  t.Op("SoundOff", &PurchasingSelection::SoundOff);
  t.Op("MusicOn", &PurchasingSelection::MusicOn);
  t.Op("MusicOff", &PurchasingSelection::MusicOff);
  t.Op("VibrationOff", &PurchasingSelection::SwitchVibrationOn);
  t.Op("VibrationOn", &PurchasingSelection::SwitchVibrationOff);
}

// ---- creation, start-up, every frame, quit ----

void PurchasingSelection::Awake() {
  // Registered as it is created, so no start-up step of the scene (the background's) meets an empty or a
  // destroyed controller.
  rw::ClaimFirst(Instance, this);
  MenuSteps::WarnUnsetReferences(*this);
  rw::Engine::Get().AddDumpContributor("ballSelection", [] {
    if (!Instance) return rw::Json(nullptr);
    return rw::Json{{"BikeMaterialNumber", Instance->ballShown}};
  });
}

// The carousel starts on the scene's own index, whatever was chosen before.
void PurchasingSelection::Start() {
  GamePrefs::StartAdsIfConsented();
  MenuSettings::ApplyStored(*this);
  const int count = static_cast<int>(Balls.size());
  ballShown = MenuSteps::Within(ballShown, count, "PurchasingSelection", "ball");
  MenuSteps::SetArrows(BackArrow, ForwardArrow, ballShown, count);
}

void PurchasingSelection::Update() { WhichCamera(AnyPopUpShown()); }

bool PurchasingSelection::AnyPopUpShown() const {
  return Shown(NoInternetConnection) || Shown(NoAdAvailablePopup) || Shown(WatchAdToContinue_PopUp) ||
         Shown(DoubleReward_PopUp) || Shown(LoadFailedPopUp);
}

void PurchasingSelection::OnApplicationQuit() {
  AnalyticsReporter::EventReport(analyticsScenes::BallSelection, analyticsGameEvents::GameQuitFromBallSelection);
}

// ---- cameras ----

void PurchasingSelection::WhichCamera(bool check) {
  const rw::Ref<rw::Camera>& renderer = check ? UIRendererCamera : BallRendererCamera;
  ShowCamera(UIRendererCamera, check);
  ShowCamera(BallRendererCamera, !check);
  MenuSteps::Show(BallParent, !check);
  if (UICanvas) UICanvas->renderCamera = renderer;
}

// ---- carousel and the ways out ----

void PurchasingSelection::BikeSelect(bool isIncrement) {
  const int count = static_cast<int>(Balls.size());
  if (!MenuSteps::Step(ballShown, isIncrement, count, "PurchasingSelection", "ball")) return;
  for (const auto& ball : Balls) MenuSteps::Show(ball, false);
  MenuSteps::Show(Balls[ballShown], true);
  MenuSteps::SetInteractable(BikeSelectButton, true);
  MenuSteps::SetArrows(BackArrow, ForwardArrow, ballShown, count);
}

void PurchasingSelection::BallSelectionToMainMenu() {
  rw::PlayerPrefs::SetInt(PrefKeys::kBallSelected, 1);
  for (const auto& ball : Balls) MenuSteps::Show(ball, false);
  rw::PlayerPrefs::SetInt(PrefKeys::kSaveBikeValue, ballShown);
  LeaveForMenu();
}

// Stores nothing: the menu then opens on the lobby.
void PurchasingSelection::BackToLobby() {
  for (const auto& ball : Balls) MenuSteps::Show(ball, false);
  LeaveForMenu();
}

void PurchasingSelection::LeaveForMenu() {
  MenuSteps::Show(LoadingImage, true);
  MenuSteps::Show(LoadingAdImage, false);
  MenuSteps::Show(LoadingScreenPanel, true);
  StartRoutine(SelectButtonForGameplay_Co());
}

rw::Routine PurchasingSelection::SelectButtonForGameplay_Co() {
  co_await rw::WaitSeconds{kLoadingSeconds};
  SelectLevel();
}

// Both ways out report the stored ball; after backing out that is the one confirmed on an earlier visit.
void PurchasingSelection::SelectLevel() {
  AnalyticsReporter::EventReport(analyticsScenes::BallSelection, analyticsGameEvents::BallSelectedForGameplay,
                                 GamePrefs::BallNumberText());
  GameScenes::Load(kMenuScene);
}

// The selection stays: the loading screen comes down, the ball shown before comes back, and the notice says why.
void PurchasingSelection::OnSceneLoadFailed(const std::string& scene) {
  rw::Log::Warn("PurchasingSelection: '{}' could not be loaded; back to the selection", scene);
  MenuSteps::Show(LoadingImage, false);
  MenuSteps::Show(LoadingScreenPanel, false);
  if (ballShown >= 0 && ballShown < static_cast<int>(Balls.size())) {
    MenuSteps::Show(Balls[ballShown], true);
  }
  MenuSteps::Show(LoadFailedPopUp, true);
}

// ---- watch a video for coins ----

void PurchasingSelection::WatchAdToGetMoreCoins() {
  if (!rw::DeviceServices::IsInternetReachable()) {
    MenuSteps::Show(NoInternetConnection, true);
    StartRoutine(NoInternetConnection_CO());
    return;
  }
  // The video ends after this scene may be gone: a callback that finds its controller destroyed is dropped.
  const auto deliver = [self = rw::Ref<PurchasingSelection>(this)](void (PurchasingSelection::*step)(),
                                                                   const char* outcome) {
    return [self, step, outcome] {
      if (PurchasingSelection* selection = self.get()) {
        (selection->*step)();
        return;
      }
      rw::Log::Info("PurchasingSelection: the coins video {} after its scene was left; dropped", outcome);
    };
  };
  // A video closed before its reward gives no coins, as one that could not be shown: the player gets the selection
  // panel back with the notice, instead of the offer's pop-up left open over nothing.
  rw::Ads::ShowRewardedVideo(deliver(&PurchasingSelection::DoubleReward_Now, "succeeded"),
                             deliver(&PurchasingSelection::ActiveLevelComplete, "failed"),
                             deliver(&PurchasingSelection::ActiveLevelComplete, "was closed"));
}

void PurchasingSelection::DoubleReward_Now() {
  AnalyticsReporter::EventReportAds(analyticsScenes::BallSelection, analyticsAdsEvents::RewardGiven);
  GamePrefs::AddCoins(kCoinsForVideo);
  rw::Log::Info("{}", GamePrefs::Coins());
  MenuSteps::Show(DoubleRewardConfirmation, false);
  MenuSteps::Show(BallSelectionPopUp, true);
}

void PurchasingSelection::ActiveLevelComplete() {
  AnalyticsReporter::EventReportAds(analyticsScenes::BallSelection, analyticsAdsEvents::RewardFail);
  MenuSteps::Show(DoubleRewardConfirmation, false);
  MenuSteps::Show(BallSelectionPopUp, true);
  MenuSteps::Show(NoAdsAvailable, true);
}

rw::Routine PurchasingSelection::NoInternetConnection_CO() {
  co_await rw::WaitSeconds{kNoInternetSeconds};
  MenuSteps::Show(NoInternetConnection, false);
}

// ---- settings ----

void PurchasingSelection::SoundOn() { MenuSettings::SoundOn(*this); }
void PurchasingSelection::SoundOff() { MenuSettings::SoundOff(*this); }
void PurchasingSelection::MusicOn() { MenuSettings::MusicOn(*this); }
void PurchasingSelection::MusicOff() { MenuSettings::MusicOff(*this); }
void PurchasingSelection::SwitchVibrationOn() { MenuSettings::SwitchVibrationOn(*this); }
void PurchasingSelection::SwitchVibrationOff() { MenuSettings::SwitchVibrationOff(*this); }

// The menu controller's creation, start-up, back key and quit; its settings toggles, consent, links, sound hooks
// and ball browser. The level select is in MainMenuLevels.cpp.
#include "frontend/MainMenuGame.h"

#include <nlohmann/json.hpp>

#include "frontend/GameLinks.h"
#include "frontend/MenuSettings.h"
#include "frontend/MenuSteps.h"
#include "platform/core/Engine.h"
#include "platform/core/Input.h"
#include "platform/input/InputBindings.h"
#include "platform/core/Log.h"
#include "platform/core/Time.h"
#include "platform/services/Ads.h"
#include "platform/services/DeviceServices.h"
#include "platform/services/PlayerPrefs.h"
#include "services/AnalyticsReporter.h"
#include "services/GamePrefs.h"
#include "services/GameScenes.h"
#include "services/PrefKeys.h"

rw::Ref<MainMenuGame> MainMenuGame::Instance;

namespace {

// Before every component of the scene, so that its creation step and start-up come first.
constexpr int kExecutionOrder = -100;

}  // namespace

RW_COMPONENT(MainMenuGame) {
  t.Order(kExecutionOrder);
  t.SinglePerObject();
  t.Op("SoundOn", &MainMenuGame::SoundOn);
  t.Op("SoundOff", &MainMenuGame::SoundOff);
  t.Op("MusicOn", &MainMenuGame::MusicOn);
  t.Op("MusicOff", &MainMenuGame::MusicOff);
  t.Op("VibrationOn", &MainMenuGame::SwitchVibrationOff);
  t.Op("VibrationOff", &MainMenuGame::SwitchVibrationOn);
  t.Op("OnAccept", &MainMenuGame::OnAccept);
  t.Op("MoreGames", &MainMenuGame::MoreGames);
  t.Op("RateUs", &MainMenuGame::RateUs);
  t.Op("PrivacyPolicy", &MainMenuGame::PrivacyPolicy);
  t.Op("VisitSite", &MainMenuGame::VisitSite);
  t.Op("Quit", &MainMenuGame::Quit);
  t.Op("TapSound_Func", &MainMenuGame::TapSound_Func);
  t.Op("LobbySound_Func", &MainMenuGame::LobbySound_Func);
  t.Op("BikeSelectSound_Func", &MainMenuGame::BikeSelectSound_Func);
  t.Op("ChangeBikeSound_Func", &MainMenuGame::ChangeBikeSound_Func);
  t.Op("NextBack_FUnc", &MainMenuGame::NextBack_FUnc);
  t.Op("BikeSelect", &MainMenuGame::BikeSelect);
  t.Op("PlayButtonClicked_Func", &MainMenuGame::PlayButtonClicked_Func);
  t.Op("OnLevelClick", &MainMenuGame::OnLevelClick);
  t.Op("NextLevelInterface", &MainMenuGame::NextLevelInterface);
  t.Op("BallSelectionInterface", &MainMenuGame::BallSelectionInterface);
  t.Op("SelectButtonForGameplay", &MainMenuGame::SelectButtonForGameplay);
  t.Op("SelectLevel", &MainMenuGame::SelectLevel);
}

// ---- creation, start-up, every frame, quit ----

void MainMenuGame::Awake() {
  // Registered as it is created, so no start-up step of the scene (the background's) meets an empty or a
  // destroyed controller.
  rw::ClaimFirst(Instance, this);
  MenuSteps::WarnUnsetReferences(*this);
  rw::Engine::Get().AddDumpContributor("menu", [] {
    if (!Instance) return rw::Json(nullptr);
    return rw::Json{{"LevelIndex", Instance->LevelIndex},
                    {"WhichLevelLoad", Instance->WhichLevelLoad},
                    {"temp", Instance->temp},
                    {"BikeMaterialNumber", Instance->modelShown_},
                    {"isBallSelection", Instance->isBallSelection}};
  });

  rw::Time::SetTimeScale(1);
  rw::DeviceServices::SetScreenNeverSleep(true);
  MenuSettings::ApplyStored(*this);
}

void MainMenuGame::Start() {
  GamePrefs::StartAdsIfConsented();
  PrepareLevelSelect();
  OpenFirstPanel();
  modelShown_ = MenuSteps::Within(rw::PlayerPrefs::GetInt(PrefKeys::kSaveBikeValue, modelShown_),
                                         static_cast<int>(AllCars.size()), "MainMenuGame", "model");
  MenuSteps::SetArrows(backMaterial, nextMaterial, modelShown_, static_cast<int>(AllCars.size()));
}

void MainMenuGame::OpenFirstPanel() {
  if (rw::PlayerPrefs::GetInt(PrefKeys::kPrivacyPolicy) == 0) {
    StartRoutine(TimeDelay());
    return;
  }
  rw::Time::SetTimeScale(1);
  // Loaded in place of a scene that failed (the gameplay scene's own restart): the lobby, with the notice.
  if (GameScenes::TakeFailedLoad()) {
    MenuSteps::Show(LobbyPanel, true);
    MenuSteps::Show(LoadFailedPopUp, true);
    return;
  }
  if (rw::PlayerPrefs::GetInt(PrefKeys::kBallSelected) != 0) {
    MenuSteps::Show(LevelSelection, true);
    rw::PlayerPrefs::SetInt(PrefKeys::kBallSelected, 0);
    return;
  }
  MenuSteps::Show(LobbyPanel, true);
}

// Held, not pressed: while the key stays down the tap restarts and the pop-up is shown again every frame.
void MainMenuGame::Update() {
  if (!LobbyPanel || !LobbyPanel->activeInHierarchy() || !rw::Input::GetButton(rw::InputBindings::kBack)) return;
  switch (GamePrefs::ReadSetting(PrefKeys::kSound)) {
    case SettingState::On: MenuSettings::Play(TapSound); break;
    case SettingState::Off: MenuSettings::Mute(TapSound, true); break;
    case SettingState::Other: break;
  }
  MenuSteps::Show(ExitPopUp, true);
}

void MainMenuGame::OnApplicationQuit() {
  AnalyticsReporter::EventReport(analyticsScenes::MainMenu, analyticsGameEvents::GameQuitFromMainMenu);
}

// ---- settings ----

void MainMenuGame::SoundOn() { MenuSettings::SoundOn(*this); }
void MainMenuGame::SoundOff() { MenuSettings::SoundOff(*this); }
void MainMenuGame::MusicOn() { MenuSettings::MusicOn(*this); }
void MainMenuGame::MusicOff() { MenuSettings::MusicOff(*this); }
void MainMenuGame::SwitchVibrationOn() { MenuSettings::SwitchVibrationOn(*this); }
void MainMenuGame::SwitchVibrationOff() { MenuSettings::SwitchVibrationOff(*this); }

// ---- consent ----

// The first run only: the loading screen stays beneath the consent panel, which has no way out but accepting.
rw::Routine MainMenuGame::TimeDelay() {
  MenuSteps::Show(LoadingScreenPanel, true);
  co_await rw::WaitSeconds{kConsentDelaySeconds};
  MenuSteps::Show(PrivacyPolicyPanel, true);
}

void MainMenuGame::OnAccept() {
  rw::PlayerPrefs::SetInt(PrefKeys::kConsentSet, 1);
  rw::Ads::Initialize();
  rw::PlayerPrefs::SetInt(PrefKeys::kPrivacyPolicy, 1);
  MenuSteps::Show(PrivacyPolicyPanel, false);
  MenuSteps::Show(LoadingScreenPanel, false);
  MenuSteps::Show(LobbyPanel, true);
}

// ---- links and quitting ----

void MainMenuGame::MoreGames() { rw::DeviceServices::OpenUrl(GameLinks().developerPage); }

void MainMenuGame::RateUs() {
  AnalyticsReporter::EventReport(analyticsScenes::MainMenu, analyticsGameEvents::Rateus);
  rw::Ads::OpenStoreRating();
}

void MainMenuGame::PrivacyPolicy() { rw::DeviceServices::OpenUrl(GameLinks().privacyPolicy); }

void MainMenuGame::VisitSite() { rw::DeviceServices::OpenUrl(GameLinks().website); }

void MainMenuGame::Quit() { rw::Application::Quit(); }

// ---- sound hooks: each plays its source from the start; a muted one plays silently ----

void MainMenuGame::TapSound_Func() { MenuSettings::Play(TapSound); }
void MainMenuGame::LobbySound_Func() { MenuSettings::Play(LobbySound); }
void MainMenuGame::BikeSelectSound_Func() { MenuSettings::Play(BikeSelectSound); }
void MainMenuGame::ChangeBikeSound_Func() { MenuSettings::Play(ChangeBikeSound); }
void MainMenuGame::NextBack_FUnc() { MenuSettings::Play(NextBack); }

// ---- ball browser ----

void MainMenuGame::BikeSelect(bool isIncrement) {
  const int count = static_cast<int>(AllCars.size());
  if (!MenuSteps::Step(modelShown_, isIncrement, count, "MainMenuGame", "model")) return;
  for (const auto& model : AllCars) MenuSteps::Show(model, false);
  MenuSteps::Show(AllCars[modelShown_], true);
  MenuSteps::SetInteractable(SelectBike, true);
  MenuSteps::SetArrows(backMaterial, nextMaterial, modelShown_, count);
}

// The gameplay controller's start-up: the stored level and ball, level activation, the rig at the spawn point,
// the fade-in, the per-frame step, the in-level controls and the time scale.
#include "gameplay/GamePlay.h"

#include <algorithm>
#include <string>

#include "platform/audio/AudioListener.h"
#include "platform/audio/AudioSource.h"
#include "platform/core/Engine.h"
#include "platform/core/Input.h"
#include "platform/core/Log.h"
#include "platform/core/Time.h"
#include "platform/render/RenderSettings.h"
#include "platform/services/DeviceServices.h"
#include "platform/services/PlayerPrefs.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/Image.h"
#include "platform/ui/Joystick.h"
#include "platform/ui/Text.h"
#include "services/AnalyticsReporter.h"
#include "services/GamePrefs.h"
#include "services/PrefKeys.h"

rw::Ref<GamePlay> GamePlay::Instance;

namespace {

// Before every component that reads GamePlay::Instance in its own steps.
constexpr int kExecutionOrder = -100;
constexpr double kRigPlacementDelay = 0.1;
constexpr double kClickMuteSeconds = 1.0;
constexpr float kFadePerSecond = 0.5f;

// The four ball fields, by index.
constexpr rw::Ref<rw::GameObject> GamePlay::*kBallFields[GamePlay::kBallCount] = {&GamePlay::Ball1, &GamePlay::Ball2,
                                                                                  &GamePlay::Ball3, &GamePlay::Ball4};

// A reference the content left unset is named after its field.
void WarnUnset(const GamePlay& game, const auto& field) {
  rw::Log::Warn("GamePlay: '{}' is not set", rw::FieldName(game, field));
}

// The index played for a stored one, with a warning when the stored one lies outside 0..count-1.
int PlayedIndex(int stored, int played, int count, const char* what, const char* key) {
  if (played != stored) {
    rw::Log::Warn("GamePlay: stored {} index {} (\"{}\") is outside 0..{}; playing {} {}", what, stored, key,
                  count - 1, what, played);
  }
  return played;
}

// A stored ball index outside 0..3 plays ball 0, wherever it is read; the warning is written once, at creation.
int StoredBallIndex() {
  const int stored = rw::PlayerPrefs::GetInt(PrefKeys::kSaveBikeValue);
  return (stored >= 0 && stored < GamePlay::kBallCount) ? stored : 0;
}

}  // namespace

RW_COMPONENT(GamePlay) {
  t.Order(kExecutionOrder);
  t.SinglePerObject();
  t.Op("LevelSelection", &GamePlay::LevelSelection);
  t.Op("GunSelection", &GamePlay::GunSelection);
  t.Op("FadeSetup", &GamePlay::FadeSetup);
  t.Op("ControlsActive", &GamePlay::ControlsActive);
  t.Op("TimeScale", &GamePlay::TimeScale);
  t.Op("SettingTimeScale", &GamePlay::SettingTimeScale);
  t.Op("CheckAllSoundsWorking", &GamePlay::CheckAllSoundsWorking);
  t.Op("SoundOn", &GamePlay::SoundOn);
  t.Op("SoundOff", &GamePlay::SoundOff);
  t.Op("MusicOn", &GamePlay::MusicOn);
  t.Op("MusicOff", &GamePlay::MusicOff);
  t.Op("AudioListenerController", &GamePlay::AudioListenerController);
  t.Op("TapSound", &GamePlay::TapSound);
  t.Op("OkaySoundSetup", &GamePlay::OkaySoundSetup);
  t.Op("LevelComplete_Func", &GamePlay::LevelComplete_Func);
  t.Op("GameOver_Func", &GamePlay::GameOver_Func);
  t.Op("GameplaySound_Func", &GamePlay::GameplaySound_Func);
  t.Op("TimerSound_Func", &GamePlay::TimerSound_Func);
  t.Op("GraveYardZombieSound_Func", &GamePlay::GraveYardZombieSound_Func);
  t.Op("LevelComplete_CutScene", &GamePlay::LevelComplete_CutScene);
  t.Op("LevelCompleteAction", &GamePlay::LevelCompleteAction);
  t.Op("LevelFailedAction", &GamePlay::LevelFailedAction);
  t.Op("EndLevel", &GamePlay::EndLevel);
  t.Op("Restart", &GamePlay::Restart);
  t.Op("RestartForPausedAndLevelFailed", &GamePlay::RestartForPausedAndLevelFailed);
  t.Op("NextButtonMain", &GamePlay::NextButtonMain);
  t.Op("NextLevel", &GamePlay::NextLevel);
  t.Op("NextLevelOrMainMenu", &GamePlay::NextLevelOrMainMenu);
  t.Op("MainMenuButtonHit", &GamePlay::MainMenuButtonHit);
  t.Op("GameplayToMainMenu", &GamePlay::GameplayToMainMenu);
  t.Op("PauseButtonHit", &GamePlay::PauseButtonHit);
  t.Op("AnalyONPauseButton", &GamePlay::AnalyONPauseButton);
  t.Op("ResumeButtonHit", &GamePlay::ResumeButtonHit);
  t.Op("AnalyticsOnResumeButton", &GamePlay::AnalyticsOnResumeButton);
  t.Op("ControlsDeactivate", &GamePlay::ControlsDeactivate);
  t.Op("BackToGameplay", &GamePlay::BackToGameplay);
  t.Op("Reward", &GamePlay::Reward);
  t.Op("DoubleReward", &GamePlay::DoubleReward);
  t.Op("WatchAdForHealth", &GamePlay::WatchAdForHealth);
  t.Op("Access", &GamePlay::Access);
  t.Op("DoubleReward_Now", &GamePlay::DoubleReward_Now);
  t.Op("GiveFullHealth", &GamePlay::GiveFullHealth);
  t.Op("FailedReward", &GamePlay::FailedReward);
  t.Op("ActiveLevelComplete", &GamePlay::ActiveLevelComplete);
  t.Op("RemainSameHealth", &GamePlay::RemainSameHealth);
  t.Op("RewardButtonClick", &GamePlay::RewardButtonClick);
}

// ---- creation, first frame, every frame ----

void GamePlay::Awake() {
  rw::DeviceServices::SetScreenNeverSleep(true);

  const int stored = rw::PlayerPrefs::GetInt(PrefKeys::kSaveLevelValue);
  int level = stored;
  if (rw::PlayerPrefs::GetInt(PrefKeys::kRestartButtonClicked) == 1) {
    level = SaturatingAdd(stored, -1);
    rw::PlayerPrefs::SetInt(PrefKeys::kRestartButtonClicked, 0);
    replaying_ = true;
  }
  // A level out of range plays the nearest one; a ball out of range plays the first.
  currentLevelIndex =
      PlayedIndex(level, std::clamp(level, 0, kLevelCount - 1), kLevelCount, "level", PrefKeys::kSaveLevelValue);
  currentCarIndex = PlayedIndex(rw::PlayerPrefs::GetInt(PrefKeys::kSaveBikeValue), StoredBallIndex(), kBallCount,
                                "ball", PrefKeys::kSaveBikeValue);

  CheckAllSoundsWorking();
  isNeeded = rw::AudioListener::pause();
  StartRoutine(AudioBlockerFromStart());

  // Registered at creation, so that every component reading Instance in its own first-frame step finds it,
  // whatever the order of those steps.
  RegisterInstance();
  rw::Engine::Get().AddDumpContributor("gameplay", [] {
    if (!Instance) return rw::Json(nullptr);
    rw::Json shownLevels = rw::Json::array();
    for (size_t i = 0; i < Instance->Levels_Container.size(); ++i) {
      if (Instance->Levels_Container[i] && Instance->Levels_Container[i]->activeSelf()) shownLevels.push_back(i);
    }
    return rw::Json{{"currentLevelIndex", Instance->currentLevelIndex},
                    {"shownLevels", shownLevels},
                    {"currentCarIndex", Instance->currentCarIndex},
                    {"Lives", Instance->Lives},
                    {"CurrentBall", Instance->CurrentBall ? Instance->CurrentBall->Path() : ""},
                    {"FadeCheck", Instance->FadeCheck},
                    {"skyboxRotation", rw::RenderSettings::Skybox().GetFloat(rw::SkyboxMaterial::kRotation)}};
  });

  // The scene builds a level only when it is first shown; the one to be played wakes with the scene, so that its
  // pieces start in the first frame like everything else.
  if (currentLevelIndex < static_cast<int>(Levels_Container.size()) && Levels_Container[currentLevelIndex]) {
    Levels_Container[currentLevelIndex]->SetActive(true);
  }
}

void GamePlay::Start() {
  // A run may start here (--level, a replay), without the menu that starts the service otherwise.
  GamePrefs::StartAdsIfConsented();
  SetShown(StartTeleportPoint, true);
  Lives = kStartLives;

  const int ball = StoredBallIndex();
  for (int i = 0; i < kBallCount; ++i) {
    const rw::Ref<rw::GameObject>& b = this->*kBallFields[i];
    if (!b) {
      WarnUnset(*this, b);
      continue;
    }
    b->SetActive(i == ball);
  }
  CurrentBall = BallAt(ball);

  LevelSelection();
  GunSelection();
}

void GamePlay::Update() {
  HoldPlayForVideo();
  if (LivesText) LivesText->text = std::to_string(Lives);
  if (rw::Joystick::AnyDragged() && StartTeleportPoint) StartTeleportPoint->SetActive(false);
  UpdateFade();
  UpdateSkybox();
  ResumeOnBackKey();
  EndLevel();
}

void GamePlay::RegisterInstance() {
  if (!Instance) Instance = this;
}

void GamePlay::SetShown(const rw::Ref<rw::GameObject>& object, bool shown) const {
  if (!object) {
    WarnUnset(*this, object);
    return;
  }
  object->SetActive(shown);
}

rw::GameObject* GamePlay::BallAt(int index) const {
  return index >= 0 && index < kBallCount ? (this->*kBallFields[index]).get() : nullptr;
}

// ---- level and rig ----

void GamePlay::LevelSelection() {
  AnalyticsReporter::EventReport(analyticsScenes::GamePlay, analyticsGameEvents::CurrentLevel,
                                 GamePrefs::LevelNumberText());
  // A replay stores the level it plays, so that a later restart from the pause or failure panel replays it too
  // instead of loading the one after it.
  if (replaying_) rw::PlayerPrefs::SetInt(PrefKeys::kSaveLevelValue, currentLevelIndex);
  for (const auto& level : Levels_Container) {
    if (level) level->SetActive(false);
  }
  if (currentLevelIndex >= static_cast<int>(Levels_Container.size()) || !Levels_Container[currentLevelIndex]) {
    rw::Log::Warn("GamePlay: '{}' has no level {} (it holds {})", rw::FieldName(*this, Levels_Container),
                  currentLevelIndex, Levels_Container.size());
    return;
  }
  SetShown(TimerUI, true);
  Levels_Container[currentLevelIndex]->SetActive(true);
  StartRoutine(CarPositionassignDelay());
}

void GamePlay::GunSelection() {
  currentCarIndex = StoredBallIndex();
  rw::Log::Info("GamePlay: ball index {}", currentCarIndex);
  const int rigs = std::min(static_cast<int>(allCar.size()), kBallCount);
  for (int i = 0; i < rigs; ++i) {
    if (allCar[i]) allCar[i]->SetActive(i == currentCarIndex);
  }
  PlaceRigAtSpawn();
}

void GamePlay::PlaceRigAtSpawn() {
  if (currentCarIndex >= static_cast<int>(allCar.size()) || !allCar[currentCarIndex]) {
    rw::Log::Warn("GamePlay: '{}' has no rig {} (it holds {})", rw::FieldName(*this, allCar), currentCarIndex,
                  allCar.size());
    return;
  }
  if (!DefaultSpawnPont) {
    WarnUnset(*this, DefaultSpawnPont);
    return;
  }
  rw::Transform& rig = allCar[currentCarIndex]->transform();
  rig.SetPosition(DefaultSpawnPont->transform().position());
  rig.SetRotation(DefaultSpawnPont->transform().rotation());
}

rw::Routine GamePlay::CarPositionassignDelay() {
  co_await rw::WaitSeconds{kRigPlacementDelay};
  FadeSetup();
  PlaceRigAtSpawn();
}

rw::Routine GamePlay::AudioBlockerFromStart() {
  if (ButtonHitSound) ButtonHitSound->mute = true;
  co_await rw::WaitSeconds{kClickMuteSeconds};
  if (ButtonHitSound) ButtonHitSound->mute = isNeeded;
}

// ---- fade and sky ----

void GamePlay::FadeSetup() {
  if (!FadeCanvasGroup) {
    WarnUnset(*this, FadeCanvasGroup);
    return;
  }
  if (auto* image = FadeCanvasGroup->GetComponent<rw::Image>()) image->SetEnabled(true);
  FadeCanvasGroup->alpha = 1;
  FadeCheck = true;
}

void GamePlay::UpdateFade() {
  if (!FadeCheck || !FadeCanvasGroup) return;
  FadeCanvasGroup->alpha -= kFadePerSecond * rw::Time::DeltaTime();
  if (FadeCanvasGroup->alpha > 0) return;
  if (auto* image = FadeCanvasGroup->GetComponent<rw::Image>()) image->SetEnabled(false);
  FadeCheck = false;
}

void GamePlay::UpdateSkybox() {
  rw::RenderSettings::Skybox().SetFloat(rw::SkyboxMaterial::kRotation,
                                        static_cast<float>(rw::Time::Now() * SkyBoxRotationSpeed));
}

// ---- controls and time ----

void GamePlay::ControlsActive(bool Needed) {
  SetShown(LevelNumber, Needed);
  SetShown(Timer, Needed);
  SetShown(TimerUI, Needed);
  SetShown(PauseButton, Needed);
  SetShown(ResetButton, Needed);
  SetShown(LivesGameObject, Needed);
  SetShown(StandardCamera, Needed);
  if (Needed) return;
  // Extra lives are offered only while they can still count.
  SetShown(WatchAdButton, false);
  rw::Input::ReleaseHeld();
}

void GamePlay::TimeScale(bool timeScale) { SettingTimeScale(timeScale ? 0.0f : 1.0f); }

void GamePlay::SettingTimeScale(float timescale) {
  // Behind the loading screen the level is over: what it still runs (a tutorial card's stop, due 2 s in) must not
  // stop the time the next scene starts with.
  if (leaving_ && timescale != 1) {
    rw::Log::Info("GamePlay: the level is being left; its request to stop game time is ignored");
    return;
  }
  rw::Time::SetTimeScale(timescale);
}

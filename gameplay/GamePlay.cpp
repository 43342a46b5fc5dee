// The gameplay controller: its parts wired to the content's objects, the registry's names for its operations, the
// start-up (the stored level and ball, the rig at the spawn point, the fade-in), the per-frame step and the time
// scale. The level's host is GamePlayHost.cpp.
#include "gameplay/GamePlay.h"

#include <algorithm>
#include <nlohmann/json.hpp>
#include <string>

#include "gameplay/SceneWiring.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/core/Time.h"
#include "platform/render/RenderSettings.h"
#include "platform/services/DeviceServices.h"
#include "platform/services/PlayerPrefs.h"
#include "services/AnalyticsReporter.h"
#include "services/Catalogue.h"
#include "services/GamePrefs.h"
#include "services/PrefKeys.h"

rw::Ref<GamePlay> GamePlay::Instance;

namespace {

// Before every component that reads GamePlay::Instance in its own steps.
constexpr int kExecutionOrder = -100;
constexpr double kRigPlacementDelay = 0.1;

// The four balls shown at the start, by index.
constexpr rw::Ref<rw::GameObject> GamePlay::*kBallFields[Catalogue::kBallCount] = {
    &GamePlay::Ball1, &GamePlay::Ball2, &GamePlay::Ball3, &GamePlay::Ball4};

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
  return (stored >= 0 && stored < Catalogue::kBallCount) ? stored : 0;
}

}  // namespace

RW_COMPONENT(GamePlay) {
  t.Order(kExecutionOrder);
  t.SinglePerObject();
  t.Op("LevelSelection", &GamePlay::ShowStoredLevel);
  t.Op("GunSelection", &GamePlay::ShowStoredBall);
  t.Op("FadeSetup", &GamePlay::FadeSetup);
  t.Op("ControlsActive", &GamePlay::ControlsActive);
  t.Op("TimeScale", &GamePlay::StopGameTime);
  t.Op("SettingTimeScale", &GamePlay::SettingTimeScale);
  t.Op("CheckAllSoundsWorking", &GamePlay::ApplySoundSettings);
  t.Op("SoundOn", &GamePlay::SoundOn);
  t.Op("SoundOff", &GamePlay::SoundOff);
  t.Op("MusicOn", &GamePlay::MusicOn);
  t.Op("MusicOff", &GamePlay::MusicOff);
  t.Op("AudioListenerController", &GamePlay::PauseListener);
  t.Op("TapSound", &GamePlay::TapSound);
  t.Op("OkaySoundSetup", &GamePlay::TapSoundOverVolume);
  t.Op("LevelComplete_Func", &GamePlay::PlayCompletionSound);
  t.Op("GameOver_Func", &GamePlay::PlayFailureSound);
  t.Op("GameplaySound_Func", &GamePlay::PlayMusic);
  t.Op("TimerSound_Func", &GamePlay::PlayCountdownWarning);
  t.Op("GraveYardZombieSound_Func", &GamePlay::PlayGraveyardAmbience);
  t.Op("LevelComplete_CutScene", &GamePlay::LevelComplete_CutScene);
  t.Op("LevelCompleteAction", &GamePlay::LevelCompleteAction);
  t.Op("LevelFailedAction", &GamePlay::LevelFailedAction);
  t.Op("EndLevel", &GamePlay::DressLastLevel);
  t.Op("Restart", &GamePlay::Restart);
  t.Op("RestartForPausedAndLevelFailed", &GamePlay::RestartForPausedAndLevelFailed);
  t.Op("NextButtonMain", &GamePlay::NextButtonMain);
  t.Op("NextLevel", &GamePlay::NextLevel);
  t.Op("NextLevelOrMainMenu", &GamePlay::StoreNextLevel);
  t.Op("MainMenuButtonHit", &GamePlay::MainMenuButtonHit);
  t.Op("GameplayToMainMenu", &GamePlay::GameplayToMainMenu);
  t.Op("PauseButtonHit", &GamePlay::PauseButtonHit);
  t.Op("AnalyONPauseButton", &GamePlay::ReportPause);
  t.Op("ResumeButtonHit", &GamePlay::ResumeButtonHit);
  t.Op("AnalyticsOnResumeButton", &GamePlay::ReportResume);
  t.Op("ControlsDeactivate", &GamePlay::HideTouchControlsForAWhile);
  t.Op("BackToGameplay", &GamePlay::BackToGameplay);
  t.Op("Reward", &GamePlay::OfferContinue);
  t.Op("DoubleReward", &GamePlay::OfferDoubleCoins);
  t.Op("WatchAdForHealth", &GamePlay::OfferExtraLives);
  t.Op("Access", &GamePlay::Continue);
  t.Op("DoubleReward_Now", &GamePlay::DoubleCoins);
  t.Op("GiveFullHealth", &GamePlay::GiveExtraLives);
  t.Op("FailedReward", &GamePlay::ContinueVideoFailed);
  t.Op("ActiveLevelComplete", &GamePlay::DoubleCoinsVideoFailed);
  t.Op("RemainSameHealth", &GamePlay::ExtraLivesVideoFailed);
  t.Op("RewardButtonClick", &GamePlay::RewardButtonClick);
}

GamePlay::GamePlay()
    : audio_(*this, {.graveyardAmbience = GraveYardAmbienceSound,
                     .ballFalling = BallFallingDown,
                     .levelComplete = LevelCompleteSound,
                     .gameOver = GameOverFailed,
                     .music = musicSource,
                     .ballJump = BallJump,
                     .coinTick = coinTickSound,
                     .coinCountEnd = coinCountEndSound,
                     .countdownWarning = countdownWarningSound,
                     .finishPortal = finishPortalSound,
                     .checkpoint = CheckpointSound,
                     .buttonClick = clickSound}),
      hud_(*this, {.levelLabel = LevelNumber,
                   .livesText = LivesText,
                   .lives = LivesGameObject,
                   .resetButton = ResetButton,
                   .pauseButton = PauseButton,
                   .touchControls = touchControls,
                   .playCamera = StandardCamera,
                   .clockPanel = TimerUI,
                   .clock = Timer,
                   .extraLivesOffer = extraLivesOffer,
                   .startMarker = startMarker,
                   .fade = FadeCanvasGroup}),
      panels_(*this,
              {.cutScene = LevelCompleteCutScene,
               .completion = LevelComplete,
               .failure = GameOver,
               .timeOverText = TimerOverText,
               .livesOverText = LevelFailedText,
               .coinsText = LevelCompleteCoinsText,
               .resultCamera = UiCamera,
               .continueCover = continueCover,
               .pausePanel = PausePanel,
               .loadingScreen = LoadingScreenPanel,
               .loadingImage = LoadingImage,
               .nextButton = nextButtonGO,
               .menuButton = MainMenuSimple,
               .restartButton = RestartSimple,
               .lastLevelMenuButton = LastLevelMainMenu,
               .lastLevelRestartButton = RestartLastlevel,
               .levelCompleteImage = LevelCompleteImage,
               .wellDoneImage = WellDoneImage},
              audio_),
      offers_(*this, {.watchAnotherOffer = watchAnotherOffer,
                      .noVideoNotice = noVideoNotice,
                      .noInternetNotice = noInternetNotice,
                      .rewardButton = rewardButton,
                      .doubleCoinsOffer = doubleCoinsOffer,
                      .doubleCoinsButton = DoubleCoins_Button}) {}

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
  levelIndex = PlayedIndex(level, std::clamp(level, 0, Catalogue::kLevelCount - 1), Catalogue::kLevelCount, "level",
                           PrefKeys::kSaveLevelValue);
  ballIndex = PlayedIndex(rw::PlayerPrefs::GetInt(PrefKeys::kSaveBikeValue), StoredBallIndex(), Catalogue::kBallCount,
                          "ball", PrefKeys::kSaveBikeValue);

  audio_.ApplySettings();
  StartRoutine(audio_.MuteClickAtStart());

  // Registered at creation, so that every component reading Instance in its own first-frame step finds it,
  // whatever the order of those steps.
  rw::ClaimFirst(Instance, this);
  Offer(*this);
  rw::Engine::Get().AddDumpContributor("gameplay", [] {
    if (!Instance) return rw::Json(nullptr);
    rw::Json shownLevels = rw::Json::array();
    for (size_t i = 0; i < Instance->levels.size(); ++i) {
      if (Instance->levels[i] && Instance->levels[i]->activeSelf()) shownLevels.push_back(i);
    }
    return rw::Json{{"currentLevelIndex", Instance->levelIndex},
                    {"shownLevels", shownLevels},
                    {"currentCarIndex", Instance->ballIndex},
                    {"Lives", Instance->rules_.lives()},
                    {"CurrentBall", Instance->CurrentBall ? Instance->CurrentBall->Path() : ""},
                    {"FadeCheck", Instance->hud_.fading()},
                    {"skyboxRotation", rw::RenderSettings::Skybox().GetFloat(rw::SkyboxMaterial::kRotation)}};
  });

  // The scene builds a level only when it is first shown; the one to be played wakes with the scene, so that its
  // pieces start in the first frame like everything else.
  if (levelIndex < static_cast<int>(levels.size()) && levels[levelIndex]) levels[levelIndex]->SetActive(true);
}

void GamePlay::Start() {
  // A run may start here (--level, a replay), without the menu that starts the service otherwise.
  GamePrefs::StartAdsIfConsented();
  hud_.ShowStartMarker(true);
  rules_.SetLives(kStartLives);

  const int ball = StoredBallIndex();
  for (int i = 0; i < Catalogue::kBallCount; ++i) {
    const rw::Ref<rw::GameObject>& b = this->*kBallFields[i];
    if (!b) {
      wiring::WarnUnset(*this, b);
      continue;
    }
    b->SetActive(i == ball);
  }
  CurrentBall = BallAt(ball);

  ShowStoredLevel();
  ShowStoredBall();
}

void GamePlay::Update() {
  offers_.HoldPlayWhileShown();
  hud_.Update(rules_.lives());
  UpdateSkybox();
  DressLastLevel();
}

void GamePlay::SetShown(const rw::Ref<rw::GameObject>& object, bool shown) const {
  wiring::SetShown(*this, object, shown);
}

rw::GameObject* GamePlay::BallAt(int index) const {
  return index >= 0 && index < Catalogue::kBallCount ? (this->*kBallFields[index]).get() : nullptr;
}

// ---- level and rig ----

void GamePlay::ShowStoredLevel() {
  AnalyticsReporter::EventReport(analyticsScenes::GamePlay, analyticsGameEvents::CurrentLevel,
                                 GamePrefs::LevelNumberText());
  // A replay stores the level it plays, so that a later restart from the pause or failure panel replays it too
  // instead of loading the one after it.
  if (replaying_) rw::PlayerPrefs::SetInt(PrefKeys::kSaveLevelValue, levelIndex);
  for (const auto& level : levels) {
    if (level) level->SetActive(false);
  }
  if (levelIndex >= static_cast<int>(levels.size()) || !levels[levelIndex]) {
    rw::Log::Warn("GamePlay: '{}' has no level {} (it holds {})", rw::FieldName(*this, levels), levelIndex,
                  levels.size());
    return;
  }
  SetShown(TimerUI, true);
  levels[levelIndex]->SetActive(true);
  StartRoutine(PlaceRigAfterDelay());
}

void GamePlay::ShowStoredBall() {
  ballIndex = StoredBallIndex();
  rw::Log::Info("GamePlay: ball index {}", ballIndex);
  const int rigs = std::min(static_cast<int>(ballRigs.size()), Catalogue::kBallCount);
  for (int i = 0; i < rigs; ++i) {
    if (ballRigs[i]) ballRigs[i]->SetActive(i == ballIndex);
  }
  PlaceRigAtSpawn();
}

void GamePlay::PlaceRigAtSpawn() {
  if (ballIndex >= static_cast<int>(ballRigs.size()) || !ballRigs[ballIndex]) {
    rw::Log::Warn("GamePlay: '{}' has no rig {} (it holds {})", rw::FieldName(*this, ballRigs), ballIndex,
                  ballRigs.size());
    return;
  }
  if (!spawnPoint) {
    wiring::WarnUnset(*this, spawnPoint);
    return;
  }
  rw::Transform& rig = ballRigs[ballIndex]->transform();
  rig.SetPosition(spawnPoint->transform().position());
  rig.SetRotation(spawnPoint->transform().rotation());
}

rw::Routine GamePlay::PlaceRigAfterDelay() {
  co_await rw::WaitSeconds{kRigPlacementDelay};
  FadeSetup();
  PlaceRigAtSpawn();
}

void GamePlay::FadeSetup() { hud_.StartFadeIn(); }

void GamePlay::UpdateSkybox() {
  rw::RenderSettings::Skybox().SetFloat(rw::SkyboxMaterial::kRotation,
                                        static_cast<float>(rw::Time::Now() * SkyBoxRotationSpeed));
}

// ---- controls and time ----

void GamePlay::ControlsActive(bool shown) { hud_.ShowPlayControls(shown); }

void GamePlay::StopGameTime(bool stop) { SettingTimeScale(stop ? 0.0f : 1.0f); }

void GamePlay::SettingTimeScale(float scale) {
  // Behind the loading screen the level is over: what it still runs (a tutorial card's stop, due 2 s in) must not
  // stop the time the next scene starts with.
  if (rules_.leaving() && scale != 1) {
    rw::Log::Info("GamePlay: the level is being left; its request to stop game time is ignored");
    return;
  }
  rw::Time::SetTimeScale(scale);
}

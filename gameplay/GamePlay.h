// The controller of the gameplay scene "Ball Balancing". Content wires the scene's objects to its fields and its
// buttons to its operations; it plays the stored level with the stored ball and is the level's host, to which the
// level's pieces report. Its work is split by concern into the parts below: the level's rules, the heads-up
// display, the result panels, the rewarded offers and the sound; what is left here is the start-up, the level and
// ball in play, the flow between the parts (GamePlayOutcome.cpp, GamePlayRewards.cpp, GamePlayNavigation.cpp) and
// what the level's pieces report (GamePlayHost.cpp).
#pragma once

#include <optional>
#include <vector>

#include "actors/LevelHost.h"
#include "gameplay/LevelAudio.h"
#include "gameplay/LevelHud.h"
#include "gameplay/LevelRules.h"
#include "gameplay/ResultPanels.h"
#include "gameplay/RewardedOffers.h"
#include "platform/audio/AudioSource.h"
#include "platform/core/Component.h"
#include "platform/core/Ref.h"
#include "platform/core/Routine.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/Text.h"
#include "services/Medals.h"

class GamePlay : public rw::Component, public LevelHost {
 public:
  static constexpr int kStartLives = LevelRules::kStartLives;

  RW_FIELDS(GamePlay);
  // ---- level content and player ----
  // What a respawn copies, one per ball: they wait under a hidden parent.
  RW_FIELD(rw::Ref<rw::GameObject>, Ball1DontDestroy);
  RW_FIELD(rw::Ref<rw::GameObject>, Ball2DontDestroy);
  RW_FIELD(rw::Ref<rw::GameObject>, Ball3DontDestroy);
  RW_FIELD(rw::Ref<rw::GameObject>, Ball4DontDestroy);
  RW_FIELD(rw::Ref<rw::GameObject>, Ball1);
  RW_FIELD(rw::Ref<rw::GameObject>, Ball2);
  RW_FIELD(rw::Ref<rw::GameObject>, Ball3);
  RW_FIELD(rw::Ref<rw::GameObject>, Ball4);
  // The ball the finish took, or the one shown at the start.
  RW_FIELD(rw::Ref<rw::GameObject>, CurrentBall);
  RW_FIELD_AS(rw::Ref<rw::GameObject>, startMarker, "StartTeleportPoint");
  // The camera-and-ball rig of each ball, placed at the spawn point.
  RW_FIELD_AS(std::vector<rw::Ref<rw::GameObject>>, ballRigs, "allCar");
  RW_FIELD_AS(rw::Ref<rw::GameObject>, spawnPoint, "DefaultSpawnPont");
  RW_FIELD_AS(std::vector<rw::Ref<rw::GameObject>>, levels, "Levels_Container");
  RW_FIELD(rw::Ref<rw::GameObject>, Ball1Image);
  RW_FIELD(rw::Ref<rw::GameObject>, Ball2Image);
  RW_FIELD(rw::Ref<rw::GameObject>, Ball3Image);
  RW_FIELD(rw::Ref<rw::GameObject>, Ball4Image);

  // ---- in-level controls ----
  RW_FIELD_AS(rw::Ref<rw::GameObject>, extraLivesOffer, "WatchAdButton");
  RW_FIELD(rw::Ref<rw::GameObject>, LevelNumber);
  RW_FIELD(rw::Ref<rw::Text>, LivesText);
  RW_FIELD(rw::Ref<rw::GameObject>, LivesGameObject);
  RW_FIELD(rw::Ref<rw::GameObject>, ResetButton);
  RW_FIELD(rw::Ref<rw::GameObject>, PauseButton);
  // The on-screen stick and jump button.
  RW_FIELD_AS(rw::Ref<rw::GameObject>, touchControls, "RccCanvas");
  RW_FIELD(rw::Ref<rw::GameObject>, StandardCamera);
  RW_FIELD(rw::Ref<rw::GameObject>, TimerUI);
  RW_FIELD(rw::Ref<rw::GameObject>, Timer);

  // ---- result panels, pop-ups and overlays ----
  RW_FIELD(rw::Ref<rw::Text>, LevelCompleteCoinsText);
  RW_FIELD(rw::Ref<rw::GameObject>, TimerOverText);
  RW_FIELD(rw::Ref<rw::GameObject>, LevelFailedText);
  RW_FIELD_AS(rw::Ref<rw::GameObject>, watchAnotherOffer, "DoYouReallyWannaWatchAd");
  RW_FIELD(rw::Ref<rw::GameObject>, LevelCompleteCutScene);
  RW_FIELD_AS(rw::Ref<rw::GameObject>, continueCover, "CoverRewardedWellDone");
  RW_FIELD(rw::Ref<rw::GameObject>, RestartLastlevel);
  RW_FIELD(rw::Ref<rw::GameObject>, MainMenuSimple);
  RW_FIELD(rw::Ref<rw::GameObject>, RestartSimple);
  RW_FIELD(rw::Ref<rw::GameObject>, UiCamera);
  RW_FIELD(rw::Ref<rw::GameObject>, LastLevelMainMenu);
  RW_FIELD_AS(rw::Ref<rw::GameObject>, noVideoNotice, "NoAdAvailable");
  RW_FIELD_AS(rw::Ref<rw::GameObject>, noInternetNotice, "NoInternetConnection");
  RW_FIELD(rw::Ref<rw::GameObject>, rewardButton);  // carries a Button
  RW_FIELD(rw::Ref<rw::GameObject>, LoadingImage);
  RW_FIELD(rw::Ref<rw::GameObject>, nextButtonGO);
  RW_FIELD(rw::Ref<rw::CanvasGroup>, FadeCanvasGroup);  // on an object carrying the full-screen Image
  RW_FIELD(rw::Ref<rw::GameObject>, LoadingScreenPanel);
  RW_FIELD(rw::Ref<rw::GameObject>, LevelComplete);
  RW_FIELD(rw::Ref<rw::GameObject>, GameOver);
  RW_FIELD(rw::Ref<rw::GameObject>, PausePanel);
  RW_FIELD_AS(rw::Ref<rw::GameObject>, doubleCoinsOffer, "DoubleRewardConfirmationPopUp");
  RW_FIELD(rw::Ref<rw::GameObject>, DoubleCoins_Button);  // carries a Button
  RW_FIELD(rw::Ref<rw::GameObject>, LevelCompleteImage);
  RW_FIELD(rw::Ref<rw::GameObject>, WellDoneImage);

  // ---- audio sources ----
  RW_FIELD(rw::Ref<rw::AudioSource>, GraveYardAmbienceSound);
  RW_FIELD(rw::Ref<rw::AudioSource>, BallFallingDown);
  RW_FIELD(rw::Ref<rw::AudioSource>, LevelCompleteSound);
  RW_FIELD(rw::Ref<rw::AudioSource>, GameOverFailed);
  RW_FIELD_AS(rw::Ref<rw::AudioSource>, musicSource, "GamePlaySound");
  RW_FIELD(rw::Ref<rw::AudioSource>, BallJump);
  RW_FIELD_AS(rw::Ref<rw::AudioSource>, coinTickSound, "ScoreCounter");
  RW_FIELD_AS(rw::Ref<rw::AudioSource>, coinCountEndSound, "EndScore");
  RW_FIELD_AS(rw::Ref<rw::AudioSource>, countdownWarningSound, "TimerSound");
  RW_FIELD_AS(rw::Ref<rw::AudioSource>, countdownTickSound, "TimerTickSound");
  RW_FIELD_AS(rw::Ref<rw::AudioSource>, finishPortalSound, "LevelEndPoint");
  RW_FIELD(rw::Ref<rw::AudioSource>, CheckpointSound);
  RW_FIELD(rw::Ref<rw::AudioSource>, GemSound);
  RW_FIELD_AS(rw::Ref<rw::AudioSource>, clickSound, "ButtonHitSound");

  // ---- numbers content may set ----
  RW_FIELD(int, SkyBoxRotationSpeed, 50);

  // The controller of the loaded gameplay scene; a destroyed one reads as none.
  static rw::Ref<GamePlay> Instance;

  // The level played (from 0) and the ball (from 0), as the creation step settled them from the stored ones.
  int levelIndex = 0;
  int ballIndex = 0;

  GamePlay();

  // ---- the parts ----
  LevelRules& rules() { return rules_; }
  const LevelRules& rules() const { return rules_; }
  LevelAudio& audio() { return audio_; }
  const LevelHud& hud() const { return hud_; }
  ResultPanels& panels() { return panels_; }

  // ---- engine steps ----
  void Awake() override;
  void Start() override;
  void Update() override;

  // ---- start-up and the level in play ----
  // Shows the level to be played and hides the others ("LevelSelection").
  void ShowStoredLevel();
  // Shows the stored ball's rig at the spawn point ("GunSelection").
  void ShowStoredBall();
  rw::Routine PlaceRigAfterDelay();
  void FadeSetup();
  void ControlsActive(bool shown);
  // True stops game time, false sets it running ("TimeScale").
  void StopGameTime(bool stop);
  void SettingTimeScale(float scale);

  // ---- level outcome (GamePlayOutcome.cpp) ----
  void LevelComplete_CutScene();
  rw::Routine CompleteAfterCutScene();
  void LevelCompleteAction();
  void LevelFailedAction();
  rw::Routine ShowResultAfterDelay();
  // The last level's completion panel leads to the menu or a replay ("EndLevel").
  void DressLastLevel();

  // ---- navigation and pause (GamePlayNavigation.cpp) ----
  void Restart();
  void RestartForPausedAndLevelFailed();
  void NextButtonMain();
  rw::Routine NextButtonClicked();
  void NextLevel();
  // Stores the level after this one, which the menu or a reload then plays ("NextLevelOrMainMenu").
  void StoreNextLevel();
  void MainMenuButtonHit();
  void GameplayToMainMenu();
  rw::Routine MainMenu();
  void PauseButtonHit();
  void ReportPause();
  void ResumeButtonHit();
  void ReportResume();
  // Hides the on-screen controls for a second, and while the pause lasts ("ControlsDeactivate").
  void HideTouchControlsForAWhile();
  rw::Routine ShowTouchControlsLater();
  void BackToGameplay();
  void OnApplicationQuit() override;
  // A restart or the next level that could not be loaded leads to the menu, which says so.
  void OnSceneLoadFailed(const std::string& scene) override;

  // ---- rewarded offers (GamePlayRewards.cpp) ----
  // The three videos: a continue of the failed level ("Reward"), doubled coins ("DoubleReward") and three extra
  // lives ("WatchAdForHealth"); then what each gives ("Access", "DoubleReward_Now", "GiveFullHealth") or does
  // without one ("FailedReward", "ActiveLevelComplete", "RemainSameHealth").
  void OfferContinue();
  void OfferDoubleCoins();
  void OfferExtraLives();
  void Continue();
  rw::Routine ContinueAfterDelay();
  void DoubleCoins();
  void GiveExtraLives();
  void ContinueVideoFailed();
  void DoubleCoinsVideoFailed();
  void ExtraLivesVideoFailed();
  void RewardButtonClick();

  // ---- sound (the operations buttons and animation events call) ----
  void ApplySoundSettings() { audio_.ApplySettings(); }
  void SoundOn() { audio_.SoundOn(); }
  void SoundOff() { audio_.SoundOff(); }
  void MusicOn() { audio_.MusicOn(); }
  void MusicOff() { audio_.MusicOff(); }
  void PauseListener(bool paused) { audio_.PauseListener(paused); }
  void TapSound() { audio_.Tap(false); }
  void TapSoundOverVolume() { audio_.Tap(true); }
  void PlayCompletionSound() { audio_.Play(LevelCompleteSound); }
  void PlayFailureSound() { audio_.Play(GameOverFailed); }
  void PlayMusic() { audio_.Play(musicSource); }
  void PlayCountdownWarning() { audio_.Play(countdownWarningSound); }
  void PlayGraveyardAmbience() { audio_.Play(GraveYardAmbienceSound); }

  // ---- the level's host: what the level's pieces report (GamePlayHost.cpp) ----
  void BallFell() override;
  void FinishReached(rw::GameObject& ball, rw::GameObject* portal) override;
  void CheckpointPassed() override;
  void GemPicked(int index) override;
  void ExtraLivesOfferEarned() override;
  void RespawnWanted() override;
  void BallOnPipe(bool onPipe) override { rules_.SetOnPipe(onPipe); }
  void CountdownWarning() override;
  void CountdownTick(int secondsLeft) override;
  void CountdownRanOut() override { LevelFailedAction(); }
  void TutorialCardRead() override { StopGameTime(false); }
  bool ResultOnItsWay() const override { return rules_.ResultOnItsWay(); }
  int LevelIndex() const override { return levelIndex; }

 private:
  void PlaceRigAtSpawn();
  void UpdateSkybox();
  rw::GameObject* BallAt(int index) const;
  // The template a respawn copies: the stored ball's.
  rw::GameObject* RespawnTemplate() const;
  void SpawnBall();
  void SetShown(const rw::Ref<rw::GameObject>& object, bool shown) const;

  // Whether the call may decide the attempt; logs the one it ignores.
  bool Decide(LevelRules::Result result, const char* call);
  // The medal times of the level in play, none for a level without them.
  std::optional<MedalTimes> MedalTimesInPlay() const;
  void ShowFailurePanel();
  void ShowCompletionPanel();

  // The loading screen goes up and the level stops playing behind it, so nothing can fail it meanwhile.
  void ShowLoadingScreen();
  void StopPlay();
  void LeaveForMainMenu();

  using Callback = void (GamePlay::*)();
  // `onClosed` runs when the player closes the video before its reward; null leaves everything as it stands.
  void OfferRewardedVideo(Callback onReward, Callback onNoReward, Callback onClosed);
  void ContinueVideoClosed();

  LevelRules rules_;
  LevelAudio audio_;
  LevelHud hud_;
  ResultPanels panels_;
  RewardedOffers offers_;
  // The creation step honoured the restart mark: the first frame stores the index it plays.
  bool replaying_ = false;
  // The menu is reached after a longer wait when the internet is, as the ads service takes its time then.
  bool internetAtExit_ = false;
};

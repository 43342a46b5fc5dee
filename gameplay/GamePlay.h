// The controller of the gameplay scene "Ball Balancing": what the scene holds, start-up, level activation,
// the in-level controls, the time scale, the level's outcome, the ways out, the rewarded offers and the audio.
#pragma once

#include <vector>

#include "platform/audio/AudioSource.h"
#include "platform/core/Component.h"
#include "platform/core/Ref.h"
#include "platform/core/Routine.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/Text.h"

class GamePlay : public rw::Component {
 public:
  static constexpr int kLevelCount = 25;
  static constexpr int kBallCount = 4;
  static constexpr int kStartLives = 3;

  RW_FIELDS(GamePlay);
  // ---- level content and player ----
  RW_FIELD(rw::Ref<rw::GameObject>, Ball1DontDestroy);
  RW_FIELD(rw::Ref<rw::GameObject>, Ball2DontDestroy);
  RW_FIELD(rw::Ref<rw::GameObject>, Ball3DontDestroy);
  RW_FIELD(rw::Ref<rw::GameObject>, Ball4DontDestroy);
  RW_FIELD(rw::Ref<rw::GameObject>, Ball1);
  RW_FIELD(rw::Ref<rw::GameObject>, Ball2);
  RW_FIELD(rw::Ref<rw::GameObject>, Ball3);
  RW_FIELD(rw::Ref<rw::GameObject>, Ball4);
  RW_FIELD(rw::Ref<rw::GameObject>, CurrentBall);
  RW_FIELD(rw::Ref<rw::GameObject>, StartTeleportPoint);
  RW_FIELD(std::vector<rw::Ref<rw::GameObject>>, allCar);
  RW_FIELD(rw::Ref<rw::GameObject>, DefaultSpawnPont);
  RW_FIELD(std::vector<rw::Ref<rw::GameObject>>, Levels_Container);
  RW_FIELD(rw::Ref<rw::GameObject>, Ball1Image);
  RW_FIELD(rw::Ref<rw::GameObject>, Ball2Image);
  RW_FIELD(rw::Ref<rw::GameObject>, Ball3Image);
  RW_FIELD(rw::Ref<rw::GameObject>, Ball4Image);

  // ---- in-level controls ----
  RW_FIELD(rw::Ref<rw::GameObject>, WatchAdButton);
  RW_FIELD(rw::Ref<rw::GameObject>, LevelNumber);
  RW_FIELD(rw::Ref<rw::Text>, LivesText);
  RW_FIELD(rw::Ref<rw::GameObject>, LivesGameObject);
  RW_FIELD(rw::Ref<rw::GameObject>, ResetButton);
  RW_FIELD(rw::Ref<rw::GameObject>, PauseButton);
  RW_FIELD(rw::Ref<rw::GameObject>, RccCanvas);
  RW_FIELD(rw::Ref<rw::GameObject>, StandardCamera);
  RW_FIELD(rw::Ref<rw::GameObject>, TimerUI);
  RW_FIELD(rw::Ref<rw::GameObject>, Timer);

  // ---- result panels, pop-ups and overlays ----
  RW_FIELD(rw::Ref<rw::Text>, LevelCompleteCoinsText);
  RW_FIELD(rw::Ref<rw::GameObject>, TimerOverText);
  RW_FIELD(rw::Ref<rw::GameObject>, LevelFailedText);
  RW_FIELD(rw::Ref<rw::GameObject>, DoYouReallyWannaWatchAd);
  RW_FIELD(rw::Ref<rw::GameObject>, LevelCompleteCutScene);
  RW_FIELD(rw::Ref<rw::GameObject>, CoverRewardedWellDone);
  RW_FIELD(rw::Ref<rw::GameObject>, RestartLastlevel);
  RW_FIELD(rw::Ref<rw::GameObject>, MainMenuSimple);
  RW_FIELD(rw::Ref<rw::GameObject>, RestartSimple);
  RW_FIELD(rw::Ref<rw::GameObject>, UiCamera);
  RW_FIELD(rw::Ref<rw::GameObject>, LastLevelMainMenu);
  RW_FIELD(rw::Ref<rw::GameObject>, NoAdAvailable);
  RW_FIELD(rw::Ref<rw::GameObject>, NoInternetConnection);
  RW_FIELD(rw::Ref<rw::GameObject>, rewardButton);  // carries a Button
  RW_FIELD(rw::Ref<rw::GameObject>, LoadingImage);
  RW_FIELD(rw::Ref<rw::GameObject>, nextButtonGO);
  RW_FIELD(rw::Ref<rw::CanvasGroup>, FadeCanvasGroup);  // on an object carrying the full-screen Image
  RW_FIELD(rw::Ref<rw::GameObject>, LoadingScreenPanel);
  RW_FIELD(rw::Ref<rw::GameObject>, LevelComplete);
  RW_FIELD(rw::Ref<rw::GameObject>, GameOver);
  RW_FIELD(rw::Ref<rw::GameObject>, PausePanel);
  RW_FIELD(rw::Ref<rw::GameObject>, DoubleRewardConfirmationPopUp);
  RW_FIELD(rw::Ref<rw::GameObject>, DoubleCoins_Button);  // carries a Button
  RW_FIELD(rw::Ref<rw::GameObject>, LevelCompleteImage);
  RW_FIELD(rw::Ref<rw::GameObject>, WellDoneImage);

  // ---- audio sources ----
  RW_FIELD(rw::Ref<rw::AudioSource>, GraveYardAmbienceSound);
  RW_FIELD(rw::Ref<rw::AudioSource>, BallFallingDown);
  RW_FIELD(rw::Ref<rw::AudioSource>, LevelCompleteSound);
  RW_FIELD(rw::Ref<rw::AudioSource>, GameOverFailed);
  RW_FIELD(rw::Ref<rw::AudioSource>, GamePlaySound);
  RW_FIELD(rw::Ref<rw::AudioSource>, BallJump);
  RW_FIELD(rw::Ref<rw::AudioSource>, ScoreCounter);
  RW_FIELD(rw::Ref<rw::AudioSource>, TimerSound);
  RW_FIELD(rw::Ref<rw::AudioSource>, EndScore);
  RW_FIELD(rw::Ref<rw::AudioSource>, LevelEndPoint);
  RW_FIELD(rw::Ref<rw::AudioSource>, CheckpointSound);
  RW_FIELD(rw::Ref<rw::AudioSource>, ButtonHitSound);

  // ---- numbers content may set ----
  RW_FIELD(int, CheckPointSuccessed, 1);
  RW_FIELD(int, SkyBoxRotationSpeed, 50);

  // ---- state of play: kept at run time, never set by content ----
  bool OnPipe = false;
  int Lives = 0;
  bool isInternetAvailable = false;
  bool FadeCheck = false;
  int currentLevelIndex = 0;
  int currentCarIndex = 0;
  bool isGameOver = false;
  bool isComplete = false;
  bool isNeeded = false;
  bool isTrigger = false;

  // The controller of the loaded gameplay scene; a destroyed one reads as none.
  static rw::Ref<GamePlay> Instance;

  // Lives lost in this load's play, continues included: the records keep the fewest of a finished run.
  int livesLost = 0;

  // ---- engine steps ----
  void Awake() override;
  void Start() override;
  void Update() override;

  // ---- start-up and level activation ----
  void LevelSelection();
  void GunSelection();
  rw::Routine CarPositionassignDelay();
  rw::Routine AudioBlockerFromStart();
  void FadeSetup();
  void ControlsActive(bool Needed);
  void TimeScale(bool timeScale);
  void SettingTimeScale(float timescale);

  // ---- level outcome (GamePlayOutcome.cpp) ----
  void LevelComplete_CutScene();
  rw::Routine LevelComplete_CutScene_Co();
  void LevelCompleteAction();
  void LevelFailedAction();
  rw::Routine TimeDelay();
  rw::Routine UpdateCurrency(rw::Ref<rw::Text> textElement, int reward, bool addPlus);
  void SetAnimationText(rw::Text* textElement, int amount, bool addplus);
  void EndLevel();

  // ---- navigation and pause (GamePlayNavigation.cpp) ----
  void Restart();
  void RestartForPausedAndLevelFailed();
  void NextButtonMain();
  rw::Routine NextButtonClicked();
  void NextLevel();
  void NextLevelOrMainMenu();
  void MainMenuButtonHit();
  void GameplayToMainMenu();
  rw::Routine MainMenu();
  void PauseButtonHit();
  void AnalyONPauseButton();
  void ResumeButtonHit();
  void AnalyticsOnResumeButton();
  void ControlsDeactivate();
  rw::Routine ControlsActivate_Delay();
  void BackToGameplay();
  void OnApplicationQuit() override;
  // A restart or the next level that could not be loaded leads to the menu, which says so.
  void OnSceneLoadFailed(const std::string& scene) override;

  // ---- rewarded offers (GamePlayRewards.cpp) ----
  void Reward();
  void DoubleReward();
  void WatchAdForHealth();
  void Access();
  void DoubleReward_Now();
  void GiveFullHealth();
  void FailedReward();
  void ActiveLevelComplete();
  void RemainSameHealth();
  rw::Routine RewardAdDelay();
  rw::Routine NoInternetConnection_CO();
  void RewardButtonClick();
  rw::Routine RewardButtonClick_Co();

  // ---- audio ----
  void CheckAllSoundsWorking();
  void SoundOn();
  void SoundOff();
  void MusicOn();
  void MusicOff();
  void AudioListenerController(bool audio);
  void TapSound();
  void OkaySoundSetup();
  void LevelComplete_Func();
  void GameOver_Func();
  void GameplaySound_Func();
  void TimerSound_Func();
  void GraveYardZombieSound_Func();

 private:
  // The result an attempt has come to. The first outcome call of an attempt decides it; later ones are ignored
  // until a continue starts the next attempt, so an attempt never ends twice.
  enum class Result { None, Completion, Failure };

  void RegisterInstance();
  void PlaceRigAtSpawn();
  void UpdateFade();
  void UpdateSkybox();
  // The six sources the sound setting mutes and unmutes.
  void SetEffectsMuted(bool muted);
  rw::GameObject* BallAt(int index) const;
  // Shows or hides an object the controller points to; one left unset is named, not followed.
  void SetShown(const rw::Ref<rw::GameObject>& object, bool shown) const;
  // The source, or null with a warning naming the field.
  rw::AudioSource* Source(const rw::Ref<rw::AudioSource>& source) const;
  void PlaySource(const rw::Ref<rw::AudioSource>& source) const;

  // ---- level outcome ----
  // Whether the call may decide the attempt; logs the one it ignores.
  bool DecideResult(Result result, const char* call);
  // Still playing: no result decided and not on the way out.
  bool IsPlaying() const;
  void ShowCompletion();
  void ShowFailure();

  // ---- navigation ----
  // The loading screen goes up and the level stops playing behind it, so nothing can fail it meanwhile.
  void ShowLoadingScreen();
  void StopPlay();
  void LeaveForMainMenu();
  void ReloadLevel();
  // The back key on the pause panel taps its resume button.
  void ResumeOnBackKey();

  // ---- rewarded offers ----
  using Callback = void (GamePlay::*)();
  // `onClosed` runs when the player closes the video before its reward; null leaves everything as it stands.
  void OfferRewardedVideo(Callback onReward, Callback onNoReward, Callback onClosed);
  void ContinueVideoClosed();
  void RespawnBall();
  // While a video or its offer is up, game time stands still and nothing held steers; afterwards the time scale is
  // what it was, unless a callback set it meanwhile.
  bool VideoOrItsOfferShown() const;
  void HoldPlayForVideo();

  Result result_ = Result::None;
  bool leaving_ = false;
  // The creation step honoured the restart mark: the first frame stores the index it plays.
  bool replaying_ = false;
  bool lastLevelReported_ = false;
  bool heldForVideo_ = false;
  float timeScaleBeforeVideo_ = 1;
};

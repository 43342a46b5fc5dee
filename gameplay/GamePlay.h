// The controller of the gameplay scene "Ball Balancing": what the scene holds, start-up, level activation,
// the in-level controls, the time scale and the level's audio.
#pragma once

#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Ref.h"
#include "platform/core/Routine.h"

namespace rw {
class AudioSource;
class CanvasGroup;
class GameObject;
class Text;
}  // namespace rw

class GamePlay : public rw::Component {
 public:
  static constexpr int kLevelCount = 25;
  static constexpr int kBallCount = 4;
  static constexpr int kStartLives = 3;

  // ---- level content and player ----
  rw::Ref<rw::GameObject> Ball1DontDestroy;
  rw::Ref<rw::GameObject> Ball2DontDestroy;
  rw::Ref<rw::GameObject> Ball3DontDestroy;
  rw::Ref<rw::GameObject> Ball4DontDestroy;
  rw::Ref<rw::GameObject> Ball1;
  rw::Ref<rw::GameObject> Ball2;
  rw::Ref<rw::GameObject> Ball3;
  rw::Ref<rw::GameObject> Ball4;
  rw::Ref<rw::GameObject> CurrentBall;
  rw::Ref<rw::GameObject> StartTeleportPoint;
  std::vector<rw::Ref<rw::GameObject>> allCar;
  rw::Ref<rw::GameObject> DefaultSpawnPont;
  std::vector<rw::Ref<rw::GameObject>> Levels_Container;
  rw::Ref<rw::GameObject> Ball1Image;
  rw::Ref<rw::GameObject> Ball2Image;
  rw::Ref<rw::GameObject> Ball3Image;
  rw::Ref<rw::GameObject> Ball4Image;

  // ---- in-level controls ----
  rw::Ref<rw::GameObject> WatchAdButton;
  rw::Ref<rw::GameObject> LevelNumber;
  rw::Ref<rw::Text> LivesText;
  rw::Ref<rw::GameObject> LivesGameObject;
  rw::Ref<rw::GameObject> ResetButton;
  rw::Ref<rw::GameObject> PauseButton;
  rw::Ref<rw::GameObject> RccCanvas;
  rw::Ref<rw::GameObject> StandardCamera;
  rw::Ref<rw::GameObject> TimerUI;
  rw::Ref<rw::GameObject> Timer;

  // ---- result panels, pop-ups and overlays ----
  rw::Ref<rw::Text> LevelCompleteCoinsText;
  rw::Ref<rw::GameObject> TimerOverText;
  rw::Ref<rw::GameObject> LevelFailedText;
  rw::Ref<rw::GameObject> DoYouReallyWannaWatchAd;
  rw::Ref<rw::GameObject> LevelCompleteCutScene;
  rw::Ref<rw::GameObject> CoverRewardedWellDone;
  rw::Ref<rw::GameObject> RestartLastlevel;
  rw::Ref<rw::GameObject> MainMenuSimple;
  rw::Ref<rw::GameObject> RestartSimple;
  rw::Ref<rw::GameObject> UiCamera;
  rw::Ref<rw::GameObject> LastLevelMainMenu;
  rw::Ref<rw::GameObject> NoAdAvailable;
  rw::Ref<rw::GameObject> NoInternetConnection;
  rw::Ref<rw::GameObject> rewardButton;  // carries a Button
  rw::Ref<rw::GameObject> LoadingImage;
  rw::Ref<rw::GameObject> nextButtonGO;
  rw::Ref<rw::CanvasGroup> FadeCanvasGroup;  // on an object carrying the full-screen Image
  rw::Ref<rw::GameObject> LoadingScreenPanel;
  rw::Ref<rw::GameObject> LevelComplete;
  rw::Ref<rw::GameObject> GameOver;
  rw::Ref<rw::GameObject> PausePanel;
  rw::Ref<rw::GameObject> DoubleRewardConfirmationPopUp;
  rw::Ref<rw::GameObject> DoubleCoins_Button;  // carries a Button
  rw::Ref<rw::GameObject> LevelCompleteImage;
  rw::Ref<rw::GameObject> WellDoneImage;

  // ---- audio sources ----
  rw::Ref<rw::AudioSource> GraveYardAmbienceSound;
  rw::Ref<rw::AudioSource> BallFallingDown;
  rw::Ref<rw::AudioSource> LevelCompleteSound;
  rw::Ref<rw::AudioSource> GameOverFailed;
  rw::Ref<rw::AudioSource> GamePlaySound;
  rw::Ref<rw::AudioSource> BallJump;
  rw::Ref<rw::AudioSource> ScoreCounter;
  rw::Ref<rw::AudioSource> TimerSound;
  rw::Ref<rw::AudioSource> EndScore;
  rw::Ref<rw::AudioSource> LevelEndPoint;
  rw::Ref<rw::AudioSource> CheckpointSound;
  rw::Ref<rw::AudioSource> ButtonHitSound;

  // ---- numbers and state of play ----
  bool OnPipe = false;
  int CheckPointSuccessed = 1;
  int Lives = 0;
  bool isInternetAvailable = false;
  bool FadeCheck = false;
  int SkyBoxRotationSpeed = 50;
  int currentLevelIndex = 0;
  int currentCarIndex = 0;
  bool isGameOver = false;
  bool isComplete = false;
  bool isNeeded = false;
  bool isTrigger = false;

  // The controller of the loaded gameplay scene; a destroyed one reads as none.
  static rw::Ref<GamePlay> Instance;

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
  void EngineSound();

 private:
  void RegisterInstance();
  void PlaceRigAtSpawn();
  void UpdateFade();
  void UpdateSkybox();
  // The six sources the sound setting mutes and unmutes.
  void SetEffectsMuted(bool muted);
  rw::GameObject* BallAt(int index) const;
};

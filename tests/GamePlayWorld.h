// A small gameplay world in memory: the controller with every object it points to, fresh service doubles, and the
// log captured. The listener, the sky and the controller's Instance are the fresh engine's.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "EngineFixture.h"
#include "gameplay/GamePlay.h"
#include "platform/audio/AudioListener.h"
#include "platform/audio/AudioSource.h"
#include "platform/render/RenderSettings.h"
#include "platform/services/ActiveServices.h"
#include "platform/services/PlayerPrefs.h"
#include "platform/services/RecordingAnalytics.h"
#include "platform/services/RecordingDevice.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"
#include "services/PrefKeys.h"
#include "services/Catalogue.h"

// Assembles the controller and the objects it points to without a scene file, so a test can start
// from a known state and inspect each object directly. Prefs are set first, then Build wires all
// references while the controller's holder is inactive and activates it last. The test then runs
// frames and compares the controller with the fixture's own lists, where index i is the same
// level, ball or rig as in the controller. Build appends to those lists, so it is meant to be
// called once per test.
class GamePlayWorld : public EngineTest {
 protected:
  // No coordinate is zero, so a rig left at the origin can't pass for one that was placed.
  static constexpr rw::Vec3 kSpawnPosition{3, 2, -4};
  static constexpr rw::Vec3 kSpawnEuler{0, 90, 0};

  static void SetPref(const char* key, int value) { rw::PlayerPrefs::SetInt(key, value); }
  static int Pref(const char* key) { return rw::PlayerPrefs::GetInt(key); }
  // The cast to a reference throws if the active service is of another type, so a wrong double
  // stops the test at once instead of giving a null pointer.
  rw::RecordingAnalytics& analytics() { return dynamic_cast<rw::RecordingAnalytics&>(*services.set().analytics); }
  rw::RecordingDevice& device() { return dynamic_cast<rw::RecordingDevice&>(*services.set().device); }

  // Builds the world and wakes the controller (its creation step runs here); the first frame is the caller's.
  GamePlay& Build(int levelCount = Catalogue::kLevelCount) {
    rw::GameObject* holder = Make("GamePlay");
    // Creation runs on activation, so the holder stays inactive until the fields below are filled;
    // otherwise the controller would wake with empty references.
    holder->SetActive(false);
    gp = holder->AddComponent<GamePlay>();

    rw::GameObject* levelRoot = Make("Levels_Container");
    for (int i = 0; i < levelCount; ++i) {
      // Levels are left switched on. A test that then finds a single active level has shown that
      // the controller hid the others.
      levels.push_back(Make("Level" + std::to_string(i + 1), levelRoot));
      gp->levels.push_back(levels.back());
    }
    rw::GameObject* ballRoot = Make("Balls");
    rw::GameObject* rigRoot = Make("Rigs");
    for (int i = 0; i < Catalogue::kBallCount; ++i) {
      balls.push_back(Make("Ball" + std::to_string(i + 1), ballRoot));
      balls.back()->tag = "Player";
      rigs.push_back(Make("PlayerRig" + std::to_string(i + 1), rigRoot));
      gp->ballRigs.push_back(rigs.back());
    }
    // The balls are four separate fields while the rigs are a list, so the order here has to match
    // the order of ballRigs for ball and rig to belong together.
    gp->Ball1 = balls[0];
    gp->Ball2 = balls[1];
    gp->Ball3 = balls[2];
    gp->Ball4 = balls[3];

    spawn = Make("DefaultSpawnPont");
    spawn->transform().SetPosition(kSpawnPosition);
    spawn->transform().SetEulerAngles(kSpawnEuler);
    gp->spawnPoint = spawn;
    gp->startMarker = Make("StartTeleportPoint");
    // Starts hidden, so that seeing it later proves the first-frame step showed it.
    gp->startMarker->SetActive(false);

    rw::GameObject* hud = Make("Canvas");
    auto hudObject = [&](const char* name, bool active) {
      rw::GameObject* o = Make(name, hud);
      o->SetActive(active);
      return o;
    };
    // TimerUI starts off for the same reason: a test that finds it on knows the controller turned
    // it on.
    gp->TimerUI = hudObject("TimerUI", false);
    gp->Timer = hudObject("Timer", true);
    gp->LevelNumber = hudObject("LevelNumber", true);
    gp->PauseButton = hudObject("PauseButton", true);
    gp->ResetButton = hudObject("ResetButton", true);
    gp->LivesGameObject = hudObject("LivesGameObject", true);
    gp->StandardCamera = hudObject("StandardCamera", true);
    gp->touchControls = hudObject("RccCanvas", true);
    gp->extraLivesOffer = hudObject("WatchAdButton", false);
    gp->LivesText = Make("LivesText", gp->LivesGameObject)->AddComponent<rw::Text>();

    rw::GameObject* fade = Make("FadeCanvasGroup");
    fadeImage = fade->AddComponent<rw::Image>();
    // The opposite of a running fade: image off and alpha 0. The fade has to set both itself to be
    // noticed.
    fadeImage->SetEnabled(false);
    gp->FadeCanvasGroup = fade->AddComponent<rw::CanvasGroup>();
    gp->FadeCanvasGroup->alpha = 0;

    rw::GameObject* audio = Make("Audio");
    // Pairs each field with its object name. The two differ in places: musicSource sits on
    // "GamePlaySound", the name its log messages use too.
    const std::pair<rw::Ref<rw::AudioSource> GamePlay::*, const char*> sources[] = {
        {&GamePlay::GraveYardAmbienceSound, "GraveYardAmbienceSound"},
        {&GamePlay::BallFallingDown, "BallFallingDown"},
        {&GamePlay::LevelCompleteSound, "LevelCompleteSound"},
        {&GamePlay::GameOverFailed, "GameOverFailed"},
        {&GamePlay::musicSource, "GamePlaySound"},
        {&GamePlay::BallJump, "BallJump"},
        {&GamePlay::coinTickSound, "ScoreCounter"},
        {&GamePlay::countdownWarningSound, "TimerSound"},
        {&GamePlay::countdownTickSound, "TimerTickSound"},
        {&GamePlay::coinCountEndSound, "EndScore"},
        {&GamePlay::finishPortalSound, "LevelEndPoint"},
        {&GamePlay::CheckpointSound, "CheckpointSound"},
        {&GamePlay::clickSound, "ButtonHitSound"},
    };
    for (const auto& [field, name] : sources) {
      auto* source = Make(name, audio)->AddComponent<rw::AudioSource>();
      source->clip = "click";
      // The clip is very short; looping keeps a started source playing, so a test can still see it
      // play after some frames.
      source->loop = true;
      gp->*field = source;
    }

    holder->SetActive(true);
    return *gp;
  }


  // Returns the index of the one active level, -1 when none is active and -2 when there are
  // several, so comparing with an expected index also proves that no other level is on.
  int ActiveLevel() const {
    int found = -1;
    for (size_t i = 0; i < levels.size(); ++i) {
      if (levels[i]->activeSelf()) {
        if (found >= 0) return -2;
        found = static_cast<int>(i);
      }
    }
    return found;
  }

  rw::ScopedServices services;
  rw::LogCapture log;
  // Plain pointers that don't keep their objects alive: null or empty before Build, and not to be
  // followed once a test has destroyed the object.
  GamePlay* gp = nullptr;
  std::vector<rw::GameObject*> levels;
  std::vector<rw::GameObject*> balls;
  std::vector<rw::GameObject*> rigs;
  rw::GameObject* spawn = nullptr;
  rw::Image* fadeImage = nullptr;
};

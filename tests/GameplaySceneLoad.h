// Loads the shipped gameplay scene as the level select leaves it. The first level's tutorial stops the game two
// seconds in until its card is read; tests of play are not about it, so it is taken out unless asked for.
#pragma once

#include "actors/TutorialScripts.h"
#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"

inline void LoadGameplayScene(rw::Engine& engine, bool withTutorial = false) {
  engine.LoadBuildList();
  engine.LoadNow("Ball Balancing");
  if (withTutorial) return;
  for (rw::GameObject* root : engine.scene().roots()) {
    for (TutorialScripts* tutorial : root->GetComponentsInChildren<TutorialScripts>(true)) {
      rw::Destroy(tutorial->gameObject());
    }
  }
}

// The menu controller's level select: the level buttons and their highlight, the pages and their arrows, the
// way out to the ball selection or straight to the chosen level, and the way back when that scene cannot be loaded.
#include "frontend/LevelMedalTimes.h"
#include "frontend/MainMenuGame.h"
#include "frontend/MenuSteps.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/services/PlayerPrefs.h"
#include "platform/ui/UiInput.h"
#include "services/AnalyticsReporter.h"
#include "services/GameScenes.h"
#include "services/PrefKeys.h"

namespace {

constexpr const char* kBallSelectionScene = "Ball Selection";
constexpr const char* kGameplayScene = "Ball Balancing";

}  // namespace

// Every load of the scene: the first level is open and the first page is shown, with its arrows.
void MainMenuGame::PrepareLevelSelect() {
  if (allButtons.empty() || allButtonsGameobject.empty()) {
    rw::Log::Warn("MainMenuGame: the level select needs '{}' and '{}' to hold at least one entry each",
                  rw::FieldName(*this, allButtons), rw::FieldName(*this, allButtonsGameobject));
    return;
  }
  MenuSteps::SetInteractable(allButtons[0], true);
  MenuSteps::Show(allButtonsGameobject[LevelIndex], true);
  if (levelGoals) levelGoals->text = "";
  MenuSteps::SetArrows(backButton, nextButton, LevelIndex, static_cast<int>(allButtonsGameobject.size()));
}

void MainMenuGame::PlayButtonClicked_Func() {
  AnalyticsReporter::EventReport(analyticsScenes::MainMenu, analyticsGameEvents::PlayButtonClicked);
}

void MainMenuGame::ShowHighlight(int level, bool shown) {
  const rw::Button* button = allButtons[level].get();
  if (button == nullptr) return;
  rw::Transform* highlight = button->transform().GetChild(0);
  if (highlight == nullptr) {
    rw::Log::Warn("MainMenuGame: level button {} ({}) has no highlight child", level, button->gameObject().Path());
    return;
  }
  highlight->gameObject().SetActive(shown);
}

void MainMenuGame::OnLevelClick(int LevelNumber) {
  if (LevelNumber < 0 || LevelNumber >= static_cast<int>(allButtons.size())) {
    rw::Log::Warn("MainMenuGame: OnLevelClick({}) names no level button (there are {})", LevelNumber,
                  allButtons.size());
    return;
  }
  WhichLevelLoad = LevelNumber;
  ShowHighlight(temp, false);
  ShowHighlight(LevelNumber, true);
  temp = LevelNumber;
  rw::PlayerPrefs::SetInt(PrefKeys::kSaveLevelValue, LevelNumber);
  MenuSteps::SetInteractable(SelectButton, true);
  if (levelGoals) levelGoals->text = LevelGoalsText(LevelNumber + 1);
  // Chosen by the keys or a pad, the level is played with the next press: its PLAY takes the focus.
  rw::UiInput* ui = rw::Engine::Get().Find<rw::UiInput>();
  if (ui != nullptr && ui->focus() == allButtons[LevelNumber].get() && SelectButton) ui->SetFocus(SelectButton.get());
}

void MainMenuGame::NextLevelInterface(bool isIncrement) {
  const int pages = static_cast<int>(allButtonsGameobject.size());
  if (!MenuSteps::Step(LevelIndex, isIncrement, pages, "MainMenuGame", "level page")) return;
  for (const auto& page : allButtonsGameobject) MenuSteps::Show(page, false);
  MenuSteps::Show(allButtonsGameobject[LevelIndex], true);
  MenuSteps::SetArrows(backButton, nextButton, LevelIndex, pages);
}

void MainMenuGame::BallSelectionInterface() {
  isBallSelection = true;
  SelectButtonForGameplay();
}

// The loading screen covers the panel, so nothing can be confirmed twice while it waits.
void MainMenuGame::SelectButtonForGameplay() {
  MenuSteps::Show(LoadingImage, true);
  MenuSteps::Show(LoadingScreenPanel, true);
  StartRoutine(SelectButtonForGameplay_Co());
}

rw::Routine MainMenuGame::SelectButtonForGameplay_Co() {
  co_await rw::WaitSeconds{kLoadingSeconds};
  SelectLevel();
}

// Both ways out report the same event, the ball selection's too.
void MainMenuGame::SelectLevel() {
  AnalyticsReporter::EventReport(analyticsScenes::LevelsSelection, analyticsGameEvents::MainMenuToGamePlay);
  rw::PlayerPrefs::SetInt(PrefKeys::kSaveLevelValue, WhichLevelLoad);
  GameScenes::Load(isBallSelection ? kBallSelectionScene : kGameplayScene);
}

// The menu stays: the loading screen comes down over the panel the player left, and the notice says why, so no
// button is left under a screen that waits for nothing.
void MainMenuGame::OnSceneLoadFailed(const std::string& scene) {
  rw::Log::Warn("MainMenuGame: '{}' could not be loaded; back to the menu", scene);
  MenuSteps::Show(LoadingImage, false);
  MenuSteps::Show(LoadingScreenPanel, false);
  MenuSteps::Show(LoadFailedPopUp, true);
}

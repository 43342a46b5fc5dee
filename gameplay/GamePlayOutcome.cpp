// The gameplay controller's level outcome: completion and failure, the coin award and its count-up, the last level.
#include "gameplay/GamePlay.h"

void GamePlay::LevelComplete_CutScene() {}
rw::Routine GamePlay::LevelComplete_CutScene_Co() { co_return; }
void GamePlay::LevelCompleteAction() {}
void GamePlay::LevelFailedAction() {}
rw::Routine GamePlay::TimeDelay() { co_return; }
rw::Routine GamePlay::UpdateCurrency(rw::Ref<rw::Text> textElement, int reward, bool addPlus) {
  (void)textElement;
  (void)reward;
  (void)addPlus;
  co_return;
}
void GamePlay::SetAnimationText(rw::Text* textElement, int amount, bool addplus) {
  (void)textElement;
  (void)amount;
  (void)addplus;
}
void GamePlay::EndLevel() {}

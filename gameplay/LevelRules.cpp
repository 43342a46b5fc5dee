/*
 * Holds the counters and flags of one level's play, without touching the scene. Decide lets one
 * outcome through until BeginNextAttempt clears it, and Leave closes Decide for good, since no
 * method resets leaving_. The panel flags stand apart from the result, so a new attempt does not
 * cancel a panel still due.
 */
#include "gameplay/LevelRules.h"

#include "services/GamePrefs.h"
#include "services/Medals.h"

void LevelRules::LoseLife() {
  lives_ = SaturatingAdd(lives_, -1);
  livesLost_ = SaturatingAdd(livesLost_, 1);
  onPipe_ = false;
}

void LevelRules::AddLives(int lives) { lives_ = SaturatingAdd(lives_, lives); }

bool LevelRules::Decide(Result result) {
  if (result_ != Result::None || leaving_) return false;
  result_ = result;
  return true;
}

void LevelRules::BeginNextAttempt() {
  lives_ = kStartLives;
  result_ = Result::None;
}

void LevelRules::AwaitPanel(Result result) {
  // Both flags are assigned, so awaiting one result drops the other, and None clears both.
  failurePanelDue_ = result == Result::Failure;
  completionPanelDue_ = result == Result::Completion;
}

void LevelRules::AlsoAwaitPanel(Result result) {
  if (result == Result::Failure) failurePanelDue_ = true;
  if (result == Result::Completion) completionPanelDue_ = true;
}

bool LevelRules::PanelAwaited(Result result) const {
  return result == Result::Failure ? failurePanelDue_ : result == Result::Completion && completionPanelDue_;
}

void LevelRules::PanelShown(Result result) {
  if (result == Result::Failure) failurePanelDue_ = false;
  if (result == Result::Completion) completionPanelDue_ = false;
}

bool LevelRules::Leave() {
  if (leaving_) return false;
  leaving_ = true;
  return true;
}

void LevelRules::PassCheckpoint() { pointsReached_ = SaturatingAdd(pointsReached_, 1); }

// An index the level check would have refused counts for nothing.
void LevelRules::PickGem(int index) {
  // Or-ing the bit in makes a repeated pick harmless: with gems_ at 1, index 0 leaves it at 1.
  if (index >= 0 && index < kGemsPerLevel) gems_ |= 1 << index;
}

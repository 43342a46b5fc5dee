// The gameplay controller's rewarded offers: continue a failed level, double the coins, three extra lives.
#include "gameplay/GamePlay.h"

void GamePlay::Reward() {}
void GamePlay::DoubleReward() {}
void GamePlay::WatchAdForHealth() {}
void GamePlay::Access() {}
void GamePlay::DoubleReward_Now() {}
void GamePlay::GiveFullHealth() {}
void GamePlay::FailedReward() {}
void GamePlay::ActiveLevelComplete() {}
void GamePlay::RemainSameHealth() {}
rw::Routine GamePlay::RewardAdDelay() { co_return; }
rw::Routine GamePlay::NoInternetConnection_CO() { co_return; }
void GamePlay::RewardButtonClick() {}
rw::Routine GamePlay::RewardButtonClick_Co() { co_return; }

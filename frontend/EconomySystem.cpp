// The coin counter.
#include "frontend/EconomySystem.h"

#include <string>

#include "frontend/MenuSteps.h"
#include "services/GamePrefs.h"
#include "services/ShownCoins.h"

rw::Ref<EconomySystem> EconomySystem::Instance;

RW_COMPONENT(EconomySystem) { t.SinglePerObject(); }

void EconomySystem::Awake() {
  rw::ClaimFirst(Instance, this);
  MenuSteps::WarnUnsetReferences(*this);
}

void EconomySystem::Update() {
  Coins = GamePrefs::Coins();
  // A reward being counted on a panel reaches the shown balance with its count.
  if (CoinsText) CoinsText->text = std::to_string(ShownCoins::Balance());
}

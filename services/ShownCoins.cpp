// ShownCoins: the held-back part of a reward being counted.
#include "services/ShownCoins.h"

#include <algorithm>

#include "services/GamePrefs.h"

int ShownCoins::Balance() { return GamePrefs::Coins() - heldBack_; }

ShownCoins::Hold::Hold(int amount) : amount_(std::max(amount, 0)), held_(amount_) { heldBack_ += held_; }

ShownCoins::Hold::~Hold() { heldBack_ -= held_; }

void ShownCoins::Hold::Counted(long long shown, long long total) {
  // With an amount of 50 and 30 of 100 shown, left is 70 and held becomes 35. Only the change goes
  // into heldBack_, so other live holds keep their shares.
  const long long left = total > 0 ? std::clamp(total - shown, 0LL, total) : 0;
  const int held = total > 0 ? static_cast<int>(amount_ * left / total) : 0;
  heldBack_ += held - held_;
  held_ = held;
}

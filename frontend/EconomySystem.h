// The coin counter of a scene: the balance, shown every frame, so a reward is on screen by the next frame, or with
// its count-up while a panel counts it.
#pragma once

#include "platform/core/Component.h"
#include "platform/core/Ref.h"
#include "platform/ui/Text.h"

class EconomySystem : public rw::Component {
 public:
  RW_FIELDS(EconomySystem);
  RW_FIELD(rw::Ref<rw::Text>, CoinsText);
  // The balance last read.
  RW_FIELD(int, Coins, 0);

  // The scene's counter, registered as it is created; a destroyed one reads as none.
  static rw::Ref<EconomySystem> Instance;

  void Awake() override;
  void Update() override;
};

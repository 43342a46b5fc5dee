// Shows the ball the player chose ("SaveBikeValue") among its first four children, at the place of its fifth.
#pragma once

#include "platform/core/Component.h"
#include "platform/core/Ref.h"

class BallSelector : public rw::Component {
 public:

  RW_FIELDS(BallSelector);
  // Filled at start-up from the first four children, in child order.
  RW_FIELD(rw::Ref<rw::GameObject>, Ball1);
  RW_FIELD(rw::Ref<rw::GameObject>, Ball2);
  RW_FIELD(rw::Ref<rw::GameObject>, Ball3);
  RW_FIELD(rw::Ref<rw::GameObject>, Ball4);

  void Start() override;
  // Activates the stored ball (the first for a value outside 0..3) and moves it to the fifth child; the other balls
  // are left as they are.
  void BallSelector_Func();
};

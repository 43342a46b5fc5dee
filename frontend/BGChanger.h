// The background of a scene in the chosen ball's picture: the picture of the stored ball ("SaveBikeValue"),
// taken from the scene controller's Ball1Image .. Ball4Image as the scene starts.
#pragma once

#include "platform/core/Component.h"

class BGChanger : public rw::Component {
 public:
  RW_FIELDS(BGChanger);

  void Start() override;
};

// The picture of a rewarded video: a full-screen overlay with the countdown and a close button, kept across scene
// loads and shown while the advertising service plays a video.
#pragma once

#include "platform/core/Component.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"

namespace rw {

class RewardedOverlayView : public Component {
 public:
  // Builds the overlay's objects (a canvas above every other) and keeps them across scene loads.
  static RewardedOverlayView* Create(Scene& scene);

  void Update() override;
  // The close button: ends the video early, which grants nothing.
  void CloseAd();

  RW_FIELDS(RewardedOverlayView);
  RW_FIELD(Ref<GameObject>, panel);
  RW_FIELD(Ref<Text>, countdown);
  RW_FIELD(Ref<Image>, progress);
};

// The rating prompt's pop-up as scene content: shows `panel` while the prompt is up; its buttons call Rate and Later.
class RatingPopup : public Component {
 public:
  void Update() override;
  void Rate();
  void Later();

  RW_FIELDS(RatingPopup);
  RW_FIELD(Ref<GameObject>, panel);
};

}  // namespace rw

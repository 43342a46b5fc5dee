// The picture of a rewarded video: a full-screen overlay with the countdown and a close button, kept across scene
// loads and shown while the advertising service plays a video.
#pragma once

#include "platform/core/Component.h"

namespace rw {

class Text;
class Image;

class RewardedOverlayView : public Component {
 public:
  // Builds the overlay's objects (a canvas above every other) and keeps them across scene loads.
  static RewardedOverlayView* Create(Scene& scene);

  void Update() override;
  // The close button: ends the video early, which grants nothing.
  void CloseAd();

  Ref<GameObject> panel;
  Ref<Text> countdown;
  Ref<Image> progress;
};

// The rating prompt's pop-up as scene content: shows `panel` while the prompt is up; its buttons call Rate and Later.
class RatingPopup : public Component {
 public:
  void Update() override;
  void Rate();
  void Later();

  Ref<GameObject> panel;
};

}  // namespace rw

// An on-screen hold button: gives a named button (default "Jump") held while a finger is on it.
#pragma once

#include <string>

#include "platform/core/InstanceList.h"
#include "platform/ui/ScreenControl.h"

namespace rw {

class JumpButton : public ScreenControl {
 public:
  RW_FIELDS(JumpButton);
  RW_FIELD(std::string, buttonName, "Jump");
  // The image tint while held.
  RW_FIELD(Color, pressedColor, {0.75f, 0.75f, 0.75f, 1});

  bool IsHeld() const { return pointer_ >= 0; }
  // Lets go as if the finger had lifted; the finger must come up and go down again to hold it anew.
  void Release();
  // Every live hold button lets go (the game calls this after a rewarded continue).
  static void ReleaseAll();

  bool PointerDown(int pointerId, const Vec2& canvasPoint) override;
  void PointerMove(int pointerId, const Vec2& canvasPoint) override;
  void PointerUp(int pointerId) override;
  Color Tint() const override { return IsHeld() ? pressedColor : Color(1); }

  void OnEnable() override;
  void OnDisable() override;

 private:
  void Publish() const;

  int pointer_ = -1;
  InstanceList<JumpButton> live_{this, false};
};

}  // namespace rw

// Pointer input on the interface: the mouse and every finger hit-test the canvases; buttons are hovered,
// pressed and clicked, on-screen controls keep the fingers that went down on them; a menu focus for keys and pads.
#pragma once

#include <vector>

#include "platform/core/Engine.h"
#include "platform/ui/Button.h"
#include "platform/ui/ScreenControl.h"

namespace rw {

class UiInput : public Subsystem {
 public:
  // Handles the pointer events of this frame (positions in window points) and clears them.
  void PollInput(InputState& input) override;
  // After the devices (which push pointer events), before scripts.
  int Priority() const override { return 50; }
  void SceneUnloading() override;
  // The on-screen controls let go and forget their fingers; a finger must lift and touch again to hold one.
  void ReleaseHeld() override;

  // The button a focus rests on (shown hovered and ringed), pressed by Enter or the pad's A.
  Button* focus() const { return focus_.get(); }
  void SetFocus(Button* button);
  // To the nearest focusable button in `direction` (screen points, y down); with no focus yet, to the first one.
  // Left and right step a slider the focus rests on instead. Returns whether the focus moved.
  bool MoveFocus(const Vec2& direction);
  // Clicks the focused button; false when there is none or it cannot take the click.
  bool ClickFocus();
  // Keeps the focus on a button that can take it: with none yet, or when its own goes (hidden, no longer
  // interactable, covered by a panel), it moves back to the focus a closed panel had covered, else to the
  // screen's main button (Button::defaultFocus), else to the nearest button left where the lost one was, else to
  // none. Runs every frame and before every key's move or press.
  void KeepFocus();
  // Presses the back key's button (Button::cancel) of the top-most panel that shows one; false when none does.
  bool ClickCancel();
  // The button under the mouse.
  Button* hovered() const { return hover_.get(); }

 private:
  struct Finger {
    int id = 0;
    Ref<ScreenControl> control;
    Ref<Button> button;
    bool over = false;  // still over the button it went down on
  };
  void Down(const PointerEvent& e);
  void Move(const PointerEvent& e);
  void Up(const PointerEvent& e);
  Finger* FindFinger(int id);
  void RefreshLooks();
  Button* DefaultFocus() const;
  Button* NeighbourOf(const Vec2& centre);
  void SetFocusAt(Button* button);

  std::vector<Finger> fingers_;
  Ref<Button> hover_;
  Ref<Button> focus_;
  std::vector<Ref<Button>> coveredFocus_;  // focuses a panel above covered, the last one on top
  Vec2 focusCentre_{0};  // where the focus last rested, screen points: a lost focus's neighbour is found from it
  std::vector<Ref<Button>> shown_;  // buttons whose hovered or pressed flag we set
  std::vector<Button*> candidates_;
  std::vector<Vec2> centres_;
};

}  // namespace rw

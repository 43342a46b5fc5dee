// The controls page: each action's keys and pad buttons on its row, a tap on one (or the focus and Enter or A)
// waits for the next key or pad button to take its place, refusals shown on the page, and a reset to defaults.
#pragma once

#include <optional>
#include <string>

#include "platform/core/Component.h"
#include "platform/core/Ref.h"
#include "platform/input/InputBindings.h"
#include "platform/ui/Text.h"
#include "services/ControlBindings.h"

class ControlsMenu : public rw::Component {
 public:
  RW_FIELDS(ControlsMenu);
  // The line under the rows: what the page waits for, or why a remapping was refused.
  RW_FIELD(rw::Ref<rw::Text>, message);
  // Holds a child per action named as in the settings file ("jump"), each with the cells Key0, Key1, Button0 and
  // Button1, buttons whose label shows what the slot holds.
  RW_FIELD(rw::Ref<rw::GameObject>, rows);

  void Awake() override;
  void OnEnable() override;
  void OnDisable() override;
  void Update() override;

  // "jump/keys/0", "back/buttons/1" (the cell's place in the settings file): waits for the next key (or pad button)
  // for that slot.
  void Capture(std::string cell);
  void ResetDefaults();

 private:
  struct Cell {
    ControlAction action = ControlAction::Jump;
    bool button = false;
    size_t slot = 0;
  };
  static std::optional<Cell> ParseCell(const std::string& cell);
  void Refresh();
  void SetMessage(const std::string& text);
  void Finish(const Cell& cell, const rw::BindingCapture::Press& press);

  std::optional<Cell> waiting_;
  // What the cells show, so a change made elsewhere while the page is up (a script's bind) shows at once.
  ControlBindings shown_;
};

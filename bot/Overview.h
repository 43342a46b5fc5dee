// The level overview (--overview N): a camera that frames the whole level from above and at an angle, the
// interface hidden, and the bot's route drawn over it as lines with a marker at each waypoint.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "bot/Route.h"
#include "platform/core/Engine.h"
#include "platform/core/Ref.h"
#include "platform/render/Renderer.h"

class Overview : public rw::Subsystem {
 public:
  explicit Overview(std::optional<Route> route) : route_(std::move(route)) {}

  void PollInput(rw::InputState& input) override;
  // The route as lines in world space, once the level is on screen.
  void AddLines(const rw::AddLine& add) const;

 private:
  void Frame(rw::GameObject& levelRoot);

  std::optional<Route> route_;
  rw::Ref<rw::GameObject> levelRoot_;
  rw::Ref<rw::GameObject> camera_;
};

// Installs the overview of level `number` and its route lines; a route that cannot be read is logged, and the
// level is drawn without it.
void InstallOverview(rw::Engine& engine, rw::Renderer& renderer, int number);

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
  Overview(int level, std::optional<Route> route, rw::Renderer& renderer)
      : level_(level), route_(std::move(route)), renderer_(renderer) {}

  void PollInput(rw::InputState& input) override;
  // The route as lines in world space, once the level is on screen.
  void AddLines(const rw::AddLine& add) const;

 private:
  void Frame(rw::GameObject& levelRoot);

  // A level that could not be built ends the run with status 1 and no picture.
  void Refuse(const rw::GameObject& levelRoot);

  int level_;
  std::optional<Route> route_;
  rw::Renderer& renderer_;
  bool refused_ = false;
  rw::Ref<rw::GameObject> levelRoot_;
  rw::Ref<rw::GameObject> camera_;
};

// Installs the overview of level `number` and its route lines; a route that cannot be read is logged, and the
// level is drawn without it. A level that cannot be built is refused: no picture, status 1.
void InstallOverview(rw::Engine& engine, rw::Renderer& renderer, int number);

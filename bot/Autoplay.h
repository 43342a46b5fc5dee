// The autoplay bot: plays one level along its route through the player's own inputs (the stick's named axes and
// the jump button, set each frame as a script sets them), taps the tutorial cards away, and ends the run with the
// outcome: status 0 and a line with the margins when the completion panel shows, 1 and the reason when not.
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "bot/Route.h"
#include "bot/WayAhead.h"
#include "platform/core/Engine.h"
#include "platform/core/Ref.h"

class TutorialScripts;

class Autoplay : public rw::Subsystem {
 public:
  static constexpr double kStuckSeconds = 20;
  // The longest the bot waits for the way to clear before it goes anyway: a hazard it cannot read never frees it.
  static constexpr double kMostClearWait = 12;

  struct Options {
    int level = 1;
    double delay = 0;  // game seconds to sit still before setting off
    // The level's hazards made non-solid before the run, to show what they cost the bot when they are solid.
    bool hazardsOff = false;
    // Takes the outcome (0 completed, 1 not, and the line saying so) in place of ending the run: the soak plays on.
    std::function<void(int status, const std::string& line)> onEnd;
  };
  Autoplay(Route route, Options options);

  void PollInput(rw::InputState& input) override;
  int Priority() const override { return 100; }  // with the scripts: after the devices, so its stick wins

 private:
  struct Steer {
    float h = 0;
    float v = 0;
  };
  // The level being played is on screen and its gameplay controller runs; false while loading or fading.
  bool Ready();
  void Drive(rw::InputState& input);
  void TapTutorialCards();
  void TakeRespawn(const rw::Vec3& ballPosition);
  void Reach(double now);
  // While holding for the way ahead to clear: whether it now is (or the bot has waited long enough).
  bool WayClearFrom(const rw::Vec3& ballPosition, double now);
  Steer SteerToward(const rw::Vec3& ballPosition, const rw::Vec3& velocity) const;
  void Finish(int status, const std::string& line);
  void Fail(const std::string& reason);
  rw::Vec3 World(size_t waypoint) const;
  rw::Vec3 LevelSpace(const rw::Vec3& world) const;
  float CountdownLeft() const;

  Route route_;
  Options options_;
  rw::Ref<rw::GameObject> levelRoot_;
  rw::Ref<rw::GameObject> ball_;
  std::vector<rw::Ref<TutorialScripts>> tutorials_;  // the shown level's
  bool tutorialsFound_ = false;
  bool sawBall_ = false;
  size_t next_ = 0;  // the waypoint headed for
  std::optional<size_t> lastReached_;
  double startedAt_ = -1;  // game time the level first ran
  double progressAt_ = 0;  // game time of the last waypoint reached (or respawn)
  double holdUntil_ = -1;  // a waypoint's wait
  double jumpUntil_ = -1;
  double clearFrom_ = -1;  // game time the bot began to hold for the way ahead to clear, or -1
  std::unique_ptr<WayAhead> wayAhead_;
  uint64_t tappedFrame_ = 0;
  float countdownStart_ = -1;
  std::optional<float> countdownAtFinish_;
  rw::Vec3 lastBallPosition_{0};
  bool done_ = false;
};

// The root of the level on screen in the gameplay scene, or null while none is shown.
rw::GameObject* ShownLevelRoot();
// A shown level root with nothing under it: its file could not be built (the loader logged why, and shows the
// level empty rather than end a player's game).
bool LevelLeftEmpty(const rw::GameObject& levelRoot);

struct AutoplayRequest {
  int level = 1;
  double delay = 0;
  std::string line;  // the route's line to play; the racing line when empty
  bool hazardsOff = false;
};

// Installs the bot for --autoplay: reads the level's route; returns the problems (each naming the file and the
// place) when the route or the line asked for cannot be played, and installs nothing then.
std::vector<std::string> InstallAutoplay(rw::Engine& engine, const AutoplayRequest& request);

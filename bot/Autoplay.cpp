// Autoplay: the route followed with the player's stick and jump button, the tutorial tapped through, the outcome
// reported.
#include "bot/Autoplay.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <iostream>

#include "actors/BallsInPlay.h"
#include "actors/Checkpoint.h"
#include "actors/Gem.h"
#include "actors/Hazard.h"
#include "actors/TimerGame.h"
#include "actors/TutorialScripts.h"
#include "gameplay/BallUserControl.h"
#include "gameplay/GamePlay.h"
#include "platform/core/FileIo.h"
#include "platform/core/Input.h"
#include "platform/core/Log.h"
#include "platform/physics/Rigidbody.h"
#include "platform/ui/Button.h"
#include "services/Medals.h"
#include "services/Records.h"

namespace {

// The stick's behaviour: full strength below the wanted speed, let go (the ball's drag brakes) near it.
constexpr float kTopSpeed = 9;            // units/s wanted at speed 1: more than the ball reaches on the flat
constexpr float kBrakeRate = 5;           // units/s² the bot counts on losing when it lets go or steers back
constexpr float kLookAhead = 1.5f;        // units along the leg ahead of the ball's nearest point on it
constexpr float kDeadBand = 0.6f;         // units/s of velocity error left alone
constexpr float kHoldGain = 1.5f;         // units/s of wanted speed per unit away from a waypoint the bot waits at
constexpr float kTurnFloor = 0.35f;       // the share of top speed kept into the sharpest turn
constexpr double kJumpHeld = 0.1;         // game seconds the jump button is held
constexpr float kFallenBelow = 3;         // units under the waypoint ahead where the ball counts as falling
constexpr uint64_t kTapEveryFrames = 10;  // a card's button is tapped at most this often, as a hand would

rw::Vec3 Flat(const rw::Vec3& v) { return {v.x, 0, v.z}; }

float FlatDistance(const rw::Vec3& a, const rw::Vec3& b) { return glm::length(Flat(a - b)); }

std::string Point(const rw::Vec3& p) {
  char text[96];
  std::snprintf(text, sizeof text, "(%.2f, %.2f, %.2f)", p.x, p.y, p.z);
  return text;
}

// Distance from p to the leg a→b in the horizontal plane, and how far along it (0..1) its nearest point is.
std::pair<float, float> ToLeg(const rw::Vec3& p, const rw::Vec3& a, const rw::Vec3& b) {
  const rw::Vec3 leg = Flat(b - a);
  const float length2 = glm::dot(leg, leg);
  const float t = length2 > 1e-6f ? std::clamp(glm::dot(Flat(p - a), leg) / length2, 0.0f, 1.0f) : 1.0f;
  return {FlatDistance(p, a + leg * t), t};
}

}  // namespace

Autoplay::Autoplay(Route route, Options options) : route_(std::move(route)), options_(options) {}

rw::GameObject* ShownLevelRoot() {
  const GamePlay* game = GamePlay::Instance.get();
  if (game == nullptr) return nullptr;
  const int index = game->levelIndex;
  if (index < 0 || index >= static_cast<int>(game->levels.size())) return nullptr;
  rw::GameObject* root = game->levels[static_cast<size_t>(index)].get();
  return root != nullptr && root->activeInHierarchy() ? root : nullptr;
}

bool LevelLeftEmpty(const rw::GameObject& levelRoot) { return levelRoot.transform().childCount() == 0; }

bool Autoplay::Ready() {
  if (!GamePlay::Instance) return false;
  // Once the level ran, its root stays the bot's frame even when a panel hides it.
  if (!levelRoot_) {
    levelRoot_ = ShownLevelRoot();
    if (!levelRoot_) return false;
    if (options_.hazardsOff) {
      const int count = Hazard::SwitchOffUnder(levelRoot_->transform());
      rw::Log::Info("autoplay: the level's hazards are off ({} colliders made non-solid)", count);
    }
    wayAhead_ = std::make_unique<WayAhead>(levelRoot_->transform());
  }
  return true;
}

rw::Vec3 Autoplay::World(size_t waypoint) const {
  return levelRoot_->transform().TransformPoint(route_.waypoints[waypoint].at);
}

rw::Vec3 Autoplay::LevelSpace(const rw::Vec3& world) const {
  return levelRoot_ ? levelRoot_->transform().InverseTransformPoint(world) : world;
}

float Autoplay::CountdownLeft() const {
  const TimerGame* timer = TimerGame::Instance.get();
  return timer != nullptr ? timer->currentTimeLeft : 0;
}

void Autoplay::PollInput(rw::InputState& input) {
  if (done_ || !Ready()) return;
  if (LevelLeftEmpty(*levelRoot_)) {
    Finish(1, rw::Format("autoplay: level {} failed: {} could not be built", options_.level, route_.level));
    return;
  }
  GamePlay& game = *GamePlay::Instance;
  const double now = rw::Engine::Get().time().scaledNow;
  if (startedAt_ < 0) {
    startedAt_ = now;
    progressAt_ = now;
  }
  if (countdownStart_ < 0 && TimerGame::Instance) countdownStart_ = CountdownLeft();
  TapTutorialCards();

  const bool finished =
      game.rules().PanelAwaited(LevelRules::Result::Completion) ||
      (game.LevelCompleteCutScene && game.LevelCompleteCutScene->activeInHierarchy());
  if (finished && !countdownAtFinish_) countdownAtFinish_ = CountdownLeft();
  if (game.LevelComplete && game.LevelComplete->activeInHierarchy()) {
    const float left = countdownAtFinish_.value_or(CountdownLeft());
    const float start = std::max(countdownStart_, 1e-3f);
    const int livesUsed = std::max(0, GamePlay::kStartLives - game.rules().lives());
    const std::optional<RunResult>& run = Records::LastRun();
    const int gems = run ? GemCount(run->gems) : 0;
    std::string medal = run && run->medal != Medal::None ? MedalName(run->medal) : "none";
    std::transform(medal.begin(), medal.end(), medal.begin(), [](unsigned char c) { return std::tolower(c); });
    const auto gemsInLevel = levelRoot_->GetComponentsInChildren<Gem>(true).size();
    char line[240];
    std::snprintf(line, sizeof line,
                  "autoplay: level %d completed in %.1f s, countdown left %.1f s (%.0f %%), lives used %d, "
                  "gems %d/%zu, medal %s",
                  options_.level, start - left, left, 100.0 * left / start, livesUsed, gems, gemsInLevel,
                  medal.c_str());
    Finish(0, line);
    return;
  }
  if (game.GameOver && game.GameOver->activeInHierarchy()) {
    Fail(TimerGame::Instance && TimerGame::Instance->LevelFailedCheck ? "time out" : "lives lost");
    return;
  }
  if (finished || game.rules().PanelAwaited(LevelRules::Result::Failure)) {
    input.SetAxis(rw::InputSource::Script, "Horizontal", 0);
    input.SetAxis(rw::InputSource::Script, "Vertical", 0);
    input.SetButton(rw::InputSource::Script, "Jump", false);
    return;
  }
  if (now - progressAt_ > kStuckSeconds) {
    Fail(rw::Format("stuck: no waypoint reached for {} s", kStuckSeconds));
    return;
  }
  Drive(input);
}

void Autoplay::TapTutorialCards() {
  const uint64_t frame = rw::Engine::Get().time().frame;
  if (frame < tappedFrame_ + kTapEveryFrames) return;
  // A level's tutorial is part of the level file: found once, since a search of the scene every few frames was a
  // quarter of a headless frame.
  if (!tutorialsFound_) {
    tutorialsFound_ = true;
    for (TutorialScripts* tutorial : levelRoot_->GetComponentsInChildren<TutorialScripts>(true)) {
      tutorials_.emplace_back(tutorial);
    }
  }
  for (const rw::Ref<TutorialScripts>& tutorial : tutorials_) {
    if (!tutorial || !tutorial->isActiveAndEnabled()) continue;
    for (rw::Button* button : tutorial->gameObject().GetComponentsInChildren<rw::Button>()) {
      if (!button->CanBeClicked() || button->IsCovered()) continue;
      rw::Log::Info("autoplay: taps {}", button->gameObject().Path());
      tappedFrame_ = frame;
      button->Click();
      return;
    }
  }
}

void Autoplay::Drive(rw::InputState& input) {
  const double now = rw::Engine::Get().time().scaledNow;
  rw::GameObject* ball = BallInPlay();
  const bool setOff = now - startedAt_ >= options_.delay;
  if (ball != nullptr && ball != ball_.get() && sawBall_)
    rw::Log::Info("autoplay: lost the ball at {}", Point(LevelSpace(lastBallPosition_)));
  if (ball == nullptr || !setOff) {
    input.SetAxis(rw::InputSource::Script, "Horizontal", 0);
    input.SetAxis(rw::InputSource::Script, "Vertical", 0);
    progressAt_ = now;
    return;
  }
  const rw::Vec3 position = ball->transform().position();
  // Where a falling ball left the course tells more than where it ended up below it.
  const size_t target = std::min(next_, route_.waypoints.size() - 1);
  if (position.y > World(target).y - kFallenBelow) lastBallPosition_ = position;
  if (ball != ball_.get()) {
    if (sawBall_) TakeRespawn(position);
    sawBall_ = true;
    ball_ = ball;
  }
  if (clearFrom_ >= 0 && now >= holdUntil_ && !WayClearFrom(position, now)) {
    holdUntil_ = now + 1e-3;
    progressAt_ = now;
  }
  if (now >= holdUntil_) {
    while (next_ < route_.waypoints.size() && FlatDistance(position, World(next_)) <= route_.waypoints[next_].radius) {
      rw::Log::Info("autoplay: reached '{}' at {}, {} s in", route_.waypoints[next_].name, Point(LevelSpace(position)),
                    static_cast<int>(now - startedAt_));
      Reach(now);
      if (now < holdUntil_) break;
    }
  }
  const rw::Rigidbody* body = ball->GetComponent<rw::Rigidbody>();
  const Steer steer = SteerToward(position, body != nullptr ? body->velocity() : rw::Vec3(0));
  input.SetAxis(rw::InputSource::Script, "Horizontal", steer.h);
  input.SetAxis(rw::InputSource::Script, "Vertical", steer.v);
  input.SetButton(rw::InputSource::Script, "Jump", now < jumpUntil_);
}

void Autoplay::Reach(double now) {
  const RouteWaypoint& point = route_.waypoints[next_];
  lastReached_ = next_;
  progressAt_ = now + point.wait;
  if (point.jump) jumpUntil_ = now + kJumpHeld;
  if (point.wait > 0) holdUntil_ = now + point.wait;
  if (point.clear) {
    clearFrom_ = now + point.wait;
    holdUntil_ = std::max(holdUntil_, now + 1e-3);
  }
  ++next_;
}

bool Autoplay::WayClearFrom(const rw::Vec3& ballPosition, double now) {
  const RouteWaypoint& point = route_.waypoints[*lastReached_];
  std::vector<rw::Vec3> path{ballPosition};
  for (size_t i = next_; i < route_.waypoints.size(); ++i) path.push_back(World(i));
  const bool clear = wayAhead_ == nullptr || wayAhead_->Clear(path, point.clearAhead);
  if (!clear && now - clearFrom_ < kMostClearWait) return false;
  rw::Log::Info("autoplay: {} at '{}' after {} s", clear ? "way clear" : "gave up waiting", point.name,
                std::round((now - clearFrom_) * 10) / 10);
  clearFrom_ = -1;
  return true;
}

void Autoplay::TakeRespawn(const rw::Vec3& ballPosition) {
  progressAt_ = rw::Engine::Get().time().scaledNow;
  holdUntil_ = -1;
  jumpUntil_ = -1;
  clearFrom_ = -1;
  const rw::Transform* point = Checkpoint::lastPoint.get();
  if (point != nullptr) {
    const auto listed = route_.checkpoints.find(point->gameObject().name);
    if (listed != route_.checkpoints.end()) {
      next_ = listed->second;
      rw::Log::Info("autoplay: respawned at {}, heading for '{}'", point->gameObject().name,
                    route_.waypoints[next_].name);
      return;
    }
  }
  // Not listed: the leg nearest the respawn point, heading for its far end.
  size_t best = 0;
  float bestDistance = FlatDistance(ballPosition, World(0));
  for (size_t i = 1; i < route_.waypoints.size(); ++i) {
    const float d = ToLeg(ballPosition, World(i - 1), World(i)).first;
    if (d < bestDistance - 1e-3f) {
      bestDistance = d;
      best = i;
    }
  }
  next_ = best;
  rw::Log::Info("autoplay: respawned at {}, heading for '{}'", Point(LevelSpace(ballPosition)),
                route_.waypoints[next_].name);
}

Autoplay::Steer Autoplay::SteerToward(const rw::Vec3& ballPosition, const rw::Vec3& velocity) const {
  const double now = rw::Engine::Get().time().scaledNow;
  rw::Vec3 wanted(0);
  if (now < holdUntil_ && lastReached_) {
    // Waiting: back toward the waypoint, slower the closer it is.
    const rw::Vec3 offset = Flat(World(*lastReached_) - ballPosition);
    wanted = offset * kHoldGain;
  } else {
    const size_t target = std::min(next_, route_.waypoints.size() - 1);
    const RouteWaypoint& point = route_.waypoints[target];
    const rw::Vec3 end = World(target);
    const rw::Vec3 begin = target > 0 ? World(target - 1) : ballPosition;
    const float along = ToLeg(ballPosition, begin, end).second;
    const rw::Vec3 leg = Flat(end - begin);
    const float legLength = glm::length(leg);
    const rw::Vec3 aim = legLength > 1e-3f ? begin + leg * std::min(1.0f, along + kLookAhead / legLength) : end;
    const float top = kTopSpeed * point.speed;
    // How fast the ball may arrive: stopped for a wait or the last point, slowed into a sharp turn.
    float arrive = top;
    if (point.wait > 0 || target + 1 >= route_.waypoints.size()) {
      arrive = target + 1 >= route_.waypoints.size() ? top : 0;
    } else if (!point.jump) {
      const rw::Vec3 nextLeg = rw::SafeNormalize(Flat(World(target + 1) - end));
      const float turn = legLength > 1e-3f ? glm::dot(leg / legLength, nextLeg) : 1.0f;
      arrive = top * std::max(kTurnFloor, 0.5f * (1 + turn));
    }
    const float distance = FlatDistance(ballPosition, end);
    const float allowed = std::min(top, std::sqrt(arrive * arrive + 2 * kBrakeRate * distance));
    wanted = rw::SafeNormalize(Flat(aim - ballPosition)) * allowed;
  }
  const rw::Vec3 push = wanted - Flat(velocity);
  if (glm::length(push) < kDeadBand) return {};
  // The stick as the camera sees it: forward is the camera's forward in the ground plane.
  const rw::Vec3 direction = rw::SafeNormalize(push);
  rw::Vec3 forward = rw::kForward;
  rw::Vec3 right = rw::kRight;
  if (const BallUserControl* control = ball_ ? ball_->GetComponent<BallUserControl>() : nullptr;
      control != nullptr && control->cam) {
    forward = rw::SafeNormalize(Flat(control->cam->forward()));
    right = rw::SafeNormalize(Flat(control->cam->right()));
  }
  return {glm::dot(direction, right), glm::dot(direction, forward)};
}

void Autoplay::Finish(int status, const std::string& line) {
  done_ = true;
  if (options_.onEnd) {
    rw::Input::ReleaseHeld();
    options_.onEnd(status, line);
    return;
  }
  if (status == 0) {
    std::cout << line << std::endl;
    rw::Log::Info("{}", line);
  } else {
    rw::Log::Error("{}", line);
  }
  rw::Input::ReleaseHeld();
  rw::Engine::Get().RequestQuit(status);
}

void Autoplay::Fail(const std::string& reason) {
  const std::string last = lastReached_ ? rw::Format("'{}'", route_.waypoints[*lastReached_].name) : "none";
  Finish(1, rw::Format("autoplay: level {} failed ({}): {}, last waypoint reached {}, ball at {}", options_.level,
                       reason, route_.level, last, Point(LevelSpace(lastBallPosition_))));
}

std::vector<std::string> InstallAutoplay(rw::Engine& engine, const AutoplayRequest& request) {
  RouteRead read = LoadRoute(engine.options().contentDir, request.level);
  if (!read.route) return read.problems;
  std::optional<Route> line = read.route->Line(request.line);
  if (!line) {
    std::string known = Route::kMainLine;
    for (const auto& [name, other] : read.route->lines) known += ", " + name;
    return {rw::Format("{}: /lines: no line '{}' (this route has {})", RouteFileOf(request.level),
                       rw::Excerpt(request.line), known)};
  }
  Autoplay::Options options;
  options.level = request.level;
  options.delay = request.delay;
  options.hazardsOff = request.hazardsOff;
  engine.AddSubsystem(std::make_unique<Autoplay>(std::move(*line), options));
  return {};
}

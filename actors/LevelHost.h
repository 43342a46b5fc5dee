// What a level's pieces tell the game that plays the level, and the little they ask of it. The pieces (the ball's
// contacts, the checkpoints, the countdown, the tutorial, the label) know nothing of lives or results: they report
// what happened, and the one host of the loaded scene decides what it means.
#pragma once

#include "platform/core/Component.h"

class LevelHost {
 public:
  // The host of the loaded scene, while it lives; none in a scene without one (a test's, the menus).
  static LevelHost* Current();

  // ---- what happened ----
  // The ball fell into a dead zone. It has already left play (its object goes at the frame's end).
  virtual void BallFell() = 0;
  // The ball reached the finish; `portal` is the level's finish portal, when it has one in sight.
  virtual void FinishReached(rw::GameObject& ball, rw::GameObject* portal) = 0;
  // The ball passed a checkpoint for the first time; it is the respawn point from now on.
  virtual void CheckpointPassed() = 0;
  // The ball picked up the level's gem `index` (0 to 2), the first time in this run.
  virtual void GemPicked(int index) = 0;
  // The extra-lives offer is shown again where a checkpoint has earned it.
  virtual void ExtraLivesOfferEarned() = 0;
  // A respawn was asked for (a checkpoint's reset, a continue): the ball comes back, or the level is lost.
  virtual void RespawnWanted() = 0;
  // The ball touches a pipe, which lets it jump, or has left it.
  virtual void BallOnPipe(bool onPipe) = 0;
  // The countdown: ten seconds left, and the time run out.
  virtual void CountdownWarning() = 0;
  // One of the last ten seconds has begun; `secondsLeft` is 10 down to 1.
  virtual void CountdownTick(int secondsLeft) = 0;
  virtual void CountdownRanOut() = 0;
  // The tutorial's card has been read: game time runs again.
  virtual void TutorialCardRead() = 0;

  // ---- what the pieces ask ----
  // The attempt has come to a result that the panels have not shown yet: the clock must not add another.
  virtual bool ResultOnItsWay() const = 0;
  // The level played, from 0.
  virtual int LevelIndex() const = 0;

 protected:
  LevelHost() = default;
  ~LevelHost() = default;
  // The first host to offer itself in a scene is the one the pieces talk to, for as long as it lives.
  static void Offer(rw::Component& host);
};

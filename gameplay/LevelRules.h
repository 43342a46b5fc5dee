// The rules of a level's play: the lives, the attempt and its one result, the way out, the checkpoints that earn
// the extra-lives offer, and whether the ball is on a pipe. Plain state and decisions: the controller shows what
// they decide.
#pragma once

class LevelRules {
 public:
  static constexpr int kStartLives = 3;

  // The result an attempt has come to. The first outcome of an attempt decides it; later ones are ignored until a
  // continue starts the next attempt, so an attempt never ends twice.
  enum class Result { None, Completion, Failure };

  // ---- lives ----
  int lives() const { return lives_; }
  // Lives lost in this load's play, continues included: the records keep the fewest of a finished run.
  int livesLost() const { return livesLost_; }
  void SetLives(int lives) { lives_ = lives; }
  void LoseLife();
  void AddLives(int lives);

  // ---- the attempt ----
  Result result() const { return result_; }
  // Whether `result` may decide the attempt: none decided yet and not on the way out.
  bool Decide(Result result);
  // Still playing: no result decided and not on the way out.
  bool IsPlaying() const { return result_ == Result::None && !leaving_; }
  // A continue: full lives, and the next outcome decides again.
  void BeginNextAttempt();

  // The result whose panel is still to come, after the delay that follows it; a clock running out meanwhile adds
  // nothing.
  void AwaitPanel(Result result);
  // The panel of `result` too, whatever else is due (the next level's own delay).
  void AlsoAwaitPanel(Result result);
  bool PanelAwaited(Result result) const;
  void PanelShown(Result result);
  bool ResultOnItsWay() const { return failurePanelDue_ || completionPanelDue_; }

  // ---- the way out ----
  // True the first time only: the level stops playing once.
  bool Leave();
  bool leaving() const { return leaving_; }

  // ---- checkpoints and pipes ----
  // The start counts as the first point; each checkpoint passed adds one.
  int pointsReached() const { return pointsReached_; }
  void SetPointsReached(int points) { pointsReached_ = points; }
  void PassCheckpoint();
  // A checkpoint has been passed: three extra lives can still count.
  bool ExtraLivesEarned() const { return pointsReached_ > 1; }

  bool onPipe() const { return onPipe_; }
  void SetOnPipe(bool onPipe) { onPipe_ = onPipe; }

  // ---- gems ----
  // The level's gems picked up in this load's play, a bitmask of kAllGems: a fall or a continue keeps them.
  int gems() const { return gems_; }
  void PickGem(int index);

 private:
  int lives_ = 0;
  int livesLost_ = 0;
  Result result_ = Result::None;
  bool failurePanelDue_ = false;
  bool completionPanelDue_ = false;
  bool leaving_ = false;
  int pointsReached_ = 1;
  bool onPipe_ = false;
  int gems_ = 0;
};

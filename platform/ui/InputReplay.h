// Recording a run's input as it reaches the game (the merged axes, buttons and keys at the end of each frame's
// input step, the pointer events the interface handles, the clicks no pointer made, each frame's time) and playing
// it back in place of the devices, so the same run unfolds frame for frame.
#pragma once

#include <map>
#include <string>

#include "platform/core/Engine.h"
#include "platform/core/ReplayFile.h"

namespace rw {

class InputRecorder : public Subsystem {
 public:
  // The recorder and its two companions in the input step (one before every source, one where the pointers wait
  // for the interface), idle until Begin.
  static InputRecorder& Install(Engine& engine);

  // A recording starts from the scene just loaded: its clocks and generator as they stood before the load.
  // `game` is the game's own part of the header.
  void Begin(Json game);
  // Stops; what was recorded stays in replay().
  void End();
  bool recording() const { return recording_; }
  // The recording reached the most a replay holds (kMaxReplayFrames, kMaxReplaySeconds): later frames are left out,
  // so the file no longer holds the whole run.
  bool full() const { return full_; }
  // The header and track of the recording so far (or the last one); the track is the caller's to fill. The frames
  // are kept as their lines, a few bytes for a frame where nothing changed, so a long run costs little memory.
  Replay& replay() { return replay_; }
  size_t frameCount() const { return frameCount_; }
  // The whole file of the recording so far.
  std::string Text() const { return SerialiseReplay(replay_, frameCount_, frameLines_); }

  void PollInput(InputState& input) override;
  void Tick(double realDelta) override;
  void SceneUnloading() override;
  // Last in the input step: every source has had its say.
  int Priority() const override { return 1000; }

  // The companions' calls.
  void OpenFrame();
  void TapPointers(const InputState& input);

 private:
  Replay replay_;
  std::string frameLines_;
  size_t frameCount_ = 0;
  double recordedSeconds_ = 0;
  bool full_ = false;
  double lastDt_ = 0;
  ReplayStart loadStart_;
  ReplayFrame frame_;
  bool recording_ = false;
  bool frameOpen_ = false;
  bool takingClicks_ = false;
  std::map<std::string, float, std::less<>> axes_;
  std::map<std::string, bool, std::less<>> buttons_;
  std::map<std::string, bool, std::less<>> keys_;
  bool gamepad_ = false;
};

class InputPlayer : public Subsystem {
 public:
  // Sets the engine's clocks and generator to the replay's start (before its scene loads), gives the engine the
  // recorded frame times and plays the frames; the run ends after the last one.
  static InputPlayer& Install(Engine& engine, Replay replay);

  void PollInput(InputState& input) override;
  // After the devices push their pointer events, before the interface handles them.
  int Priority() const override { return 45; }
  bool finished() const { return next_ >= replay_.frames.size(); }

  explicit InputPlayer(Replay replay) : replay_(std::move(replay)) {}

 private:
  void Click(const std::string& path) const;

  Replay replay_;
  size_t next_ = 0;
  size_t timed_ = 0;
  std::map<std::string, float, std::less<>> axes_;
  std::map<std::string, bool, std::less<>> buttons_;
  std::map<std::string, bool, std::less<>> keys_;
};

}  // namespace rw

// A recorded run as data and as text: where it started, every frame's time and input changes, and an optional
// track of one body's pose over game time. One JSON value a line, so a damaged file is named by its line.
#pragma once

#include <cstdint>
#include <map>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/Input.h"
#include "platform/core/JsonText.h"
#include "platform/core/Math.h"

namespace rw {

// The engine's clocks and generator as they stood when the run's scene loaded, so a replay picks up there.
struct ReplayStart {
  uint64_t frame = 0;
  double realNow = 0;
  double scaledNow = 0;
  double accumulator = 0;
  float timeScale = 1;
  std::string random;  // the generator's state (Random::SaveState)
  bool operator==(const ReplayStart&) const = default;
};

// What changed at the end of one frame's input step: merged axes, buttons and keys that took a new value, the
// pointer events the interface handled, the buttons pressed by other means than a pointer (menu keys, scripts).
struct ReplayFrame {
  double dt = 0;
  std::map<std::string, float> axes;
  std::map<std::string, bool> buttons;
  std::map<std::string, bool> keys;  // by KeyName
  std::vector<PointerEvent> pointers;
  std::vector<std::string> clicks;  // the pressed buttons' object paths
  std::optional<bool> gamepad;      // a pad was plugged in or out
  bool operator==(const ReplayFrame& o) const;
};

// A run's frames kept as compactly as the file holds them: a frame costs its time, and only a frame where something
// changed keeps its changes, as their line's text. A long run, or a file made of empty frames, costs memory in
// proportion to its size.
class ReplayFrames {
 public:
  size_t size() const { return dts_.size(); }
  bool empty() const { return dts_.empty(); }
  double Dt(size_t index) const { return dts_[index]; }
  // The whole frame, its changes read back from their text.
  ReplayFrame operator[](size_t index) const;
  void push_back(const ReplayFrame& frame);
  bool operator==(const ReplayFrames&) const = default;

 private:
  std::vector<double> dts_;
  std::vector<size_t> changedAt_;  // ascending frame indices
  std::vector<size_t> changeEnds_;  // where each changed frame's text ends in changeText_
  std::string changeText_;
};

// A level lasts minutes: a replay holds at most an hour of play, at up to a thousand frames a second. The reader
// refuses more and the recorder stops there, so whatever the game writes it reads back.
inline constexpr double kMaxReplaySeconds = 3600;
inline constexpr size_t kMaxReplayFrames = 3'600'000;

struct TrackSample {
  double time = 0;
  Vec3 position{0};
  Quat rotation{1, 0, 0, 0};
  bool operator==(const TrackSample&) const = default;
};

struct Replay {
  std::string version;
  unsigned seed = 0;
  int width = 0;
  int height = 0;
  ReplayStart start;
  Json game = Json::object();  // what the game needs to start the run again, and to refuse a replay that no longer fits
  ReplayFrames frames;
  std::vector<TrackSample> track;
  bool operator==(const Replay&) const = default;
};

struct ParsedReplay {
  std::optional<Replay> replay;
  // "FILE:LINE: what", empty when the file read whole.
  std::string problem;
};

ParsedReplay ParseReplay(std::string_view text, const std::string& fileName);
std::string SerialiseReplay(const Replay& replay);
// The same from parts, for a recorder that keeps its frames as text: the header and track of `replay` (its frames
// are not used) around `frameCount` frame lines already made by FrameLine.
std::string SerialiseReplay(const Replay& replay, size_t frameCount, std::string_view frameLines);
// One frame's line with its newline; `previousDt` is the frame time of the frame before (0 for the first).
std::string FrameLine(const ReplayFrame& frame, double previousDt);
// Whether a frame time is one a replay holds: above 0 (a frame of no time costs a frame's work for nothing) and at
// most a second.
bool FrameTimeFits(double dt);

// The pose of a track at a time: between two samples, in between; before the first, the first; none past the last.
std::optional<TrackSample> TrackAt(const std::vector<TrackSample>& track, double time);

}  // namespace rw

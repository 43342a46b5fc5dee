// Reading and writing recorded runs.
#include "platform/core/ReplayFile.h"

#include <algorithm>
#include <cmath>
#include <nlohmann/json.hpp>
#include <random>
#include <sstream>

#include "platform/core/FileIo.h"
#include "platform/core/Log.h"

namespace rw {
namespace {

// Turns a recorded run into lines of JSON and back: a header, then one line a frame, then one line
// a track sample. ParseReplay drives Reader through the text in that order, and a problem is
// thrown as a LineError that becomes the message with its line number. A frame's line leaves out a
// time equal to the one before, so frames have to be written and read in sequence. ReplayFrames
// keeps changed frames in memory as the same text, made by FrameLine and read back through Reader.
// TrackAt works on the finished track and blends between samples.
constexpr int kFormat = 1;
constexpr const char* kMagic = "rollway-replay";
// Longer than any run could be played for, short of a file made to exhaust memory.
constexpr double kMaxFrameSeconds = 1.0;
constexpr int kMaxScreen = 16384;

// A problem with the line it is on; the first one ends the reading.
struct LineError {
  // Counted from 1, since Reader raises its count before it takes a line.
  size_t line;
  std::string what;
};

const char* PhaseName(PointerEvent::Phase phase) {
  switch (phase) {
    case PointerEvent::Phase::Down: return "down";
    case PointerEvent::Phase::Move: return "move";
    case PointerEvent::Phase::Up: return "up";
  }
  return "up";
}

// Has to accept exactly the words PhaseName writes, or a recorded file would not read back. An
// unknown word gives nullopt, which ReadPointer turns into a line error.
std::optional<PointerEvent::Phase> PhaseFromName(const std::string& name) {
  if (name == "down") return PointerEvent::Phase::Down;
  if (name == "move") return PointerEvent::Phase::Move;
  if (name == "up") return PointerEvent::Phase::Up;
  return std::nullopt;
}

// A name that is not UTF-8 (a script's axis, a preference's key) is written with U+FFFD in place of its bad bytes:
// a recording never fails, and the file stays JSON.
template <class J>
std::string JsonLine(const J& j) {
  // An indent of -1 keeps the value on one line, and newlines inside strings are escaped, so one
  // value can't spread over two lines of the file.
  return j.dump(-1, ' ', false, J::error_handler_t::replace);
}

// The type is tested first because get<double> throws on a value that is not a number.
bool IsFiniteNumber(const Json& j) { return j.is_number() && std::isfinite(j.get<double>()); }

// A cursor over the text, good for one pass: either a whole file through Read or a single stored
// frame through Changes. It copies neither the text nor the file name, so both must outlive it.
class Reader {
 public:
  Reader(std::string_view text, const std::string& fileName) : text_(text), fileName_(fileName) {}

  Replay Read() {
    Replay replay;
    if (text_.find_first_not_of(" \t\r\n") == std::string_view::npos) {
      ++line_;
      Fail("the file is empty");
    }
    const Json header = NextLine();
    const auto [frames, track] = ReadHeader(header, replay);
    double seconds = 0;
    for (size_t i = 0; i < frames; ++i) {
      const double previousDt = replay.frames.empty() ? 0.0 : replay.frames.Dt(replay.frames.size() - 1);
      ReplayFrame frame;
      // Most frames change nothing: they cost no parse.
      if (NextLineText() == "{}") {
        // Only the exact text "{}" takes this path; "{ }" goes through the parser and gives the
        // same frame.
        frame.dt = previousDt;
      } else {
        // Parses the line already taken by the test above. NextLine here would skip one.
        frame = ReadFrame(ParseLine(), previousDt);
      }
      // A frame without 'dt' takes the one before's; the first has none to take.
      if (!FrameTimeFits(frame.dt)) Fail("the first frame has no 'dt'");
      // The header's limit on frames does not bound their time: 3601 frames of 1 s are well under
      // 3,600,000 frames, but the last brings the sum to 3601 and is refused.
      seconds += frame.dt;
      if (seconds > kMaxReplaySeconds) {
        Fail(Format("the frames pass {} s of play: a replay holds at most an hour", kMaxReplaySeconds));
      }
      replay.frames.push_back(frame);
    }
    for (size_t i = 0; i < track; ++i) {
      const Json line = NextLine();
      // A previous time of -1 lets the first sample stand at 0, as each time must be above the one
      // before.
      replay.track.push_back(ReadSample(line, replay.track.empty() ? -1.0 : replay.track.back().time));
    }
    // Blank lines at the end are allowed; between frames or samples they reach the parser like
    // other lines.
    SkipBlankLines();
    if (at_ < text_.size()) {
      ++line_;
      Fail("more lines than the header announces");
    }
    return replay;
  }

  // A frame's changes from their line as ReplayFrames keeps it (without its time).
  ReplayFrame Changes() {
    // The stored line has no 'dt', so the frame comes back with time 0 and ReplayFrames fills in
    // the real one.
    NextLineText();
    return ReadFrame(ParseLine(), 0);
  }

 private:
  [[noreturn]] void Fail(const std::string& what) const { throw LineError{line_, what}; }

  void SkipBlankLines() {
    while (at_ < text_.size()) {
      // The last line may have no newline: find then gives npos, and min brings it back to the end
      // of the text.
      const size_t end = std::min(text_.find('\n', at_), text_.size());
      // Returns before moving on, so the line with content stays unread and uncounted.
      if (text_.substr(at_, end - at_).find_first_not_of(" \t\r") != std::string_view::npos) return;
      at_ = end + 1;
      ++line_;
    }
  }

  // The next line's text, which ParseLine reads.
  std::string_view NextLineText() {
    ++line_;
    // The count is already raised, so a file cut short is reported at the line that should have
    // followed.
    if (at_ >= text_.size()) Fail("the file ends early: fewer lines than the header announces");
    const size_t end = std::min(text_.find('\n', at_), text_.size());
    lineText_ = text_.substr(at_, end - at_);
    // Without a final newline this lands one past the text's size, which is why the end is tested
    // with >= and < instead of equality.
    at_ = end + 1;
    return lineText_;
  }

  Json ParseLine() const {
    try {
      return ParseJsonText(lineText_, fileName_);
    } catch (const JsonTextError& e) {
      Fail(Format("column {}: {}", e.column, e.problem));
    }
  }

  Json NextLine() {
    NextLineText();
    return ParseLine();
  }

  template <class T>
  T Number(const Json& j, const char* key, double min, double max) const {
    // Must come before the lookup: reading an absent key from a const Json is undefined.
    if (!j.contains(key)) Fail(Format("missing '{}'", key));
    const Json& v = j[key];
    // The range is tested as a double before the conversion to T, so a number too large for T is
    // refused instead of wrapping.
    if (!IsFiniteNumber(v) || v.get<double>() < min || v.get<double>() > max) {
      Fail(Format("'{}' expects a number from {} to {}", key, min, max));
    }
    if constexpr (std::is_integral_v<T>) {
      // Judged by value, not by spelling: 640.0 passes as 640, 640.5 does not.
      if (v.get<double>() != std::floor(v.get<double>())) Fail(Format("'{}' expects a whole number", key));
    }
    return v.get<T>();
  }

  std::pair<size_t, size_t> ReadHeader(const Json& h, Replay& replay) const {
    if (!h.is_object() || !h.contains(kMagic)) Fail("not a replay: the first line has no 'rollway-replay'");
    // Tested before the other fields, so a file of another format is refused for its format and
    // not for a field it lacks.
    if (h[kMagic] != kFormat) Fail(Format("replay format {} is not known (this game reads {})", Excerpt(h[kMagic].dump()), kFormat));
    if (!h.contains("version") || !h["version"].is_string()) Fail("missing 'version'");
    replay.version = h["version"].get<std::string>();
    replay.seed = Number<unsigned>(h, "seed", 0, 4294967295.0);
    replay.width = Number<int>(h, "width", 1, kMaxScreen);
    replay.height = Number<int>(h, "height", 1, kMaxScreen);
    if (!h.contains("game") || !h["game"].is_object()) Fail("missing 'game'");
    replay.game = h["game"];
    if (!h.contains("start") || !h["start"].is_object()) Fail("missing 'start'");
    const Json& s = h["start"];
    // 1e15 is below 2^53, so whole numbers in this range are exact as doubles and Number's tests
    // lose nothing.
    replay.start.frame = Number<uint64_t>(s, "frame", 0, 1e15);
    replay.start.realNow = Number<double>(s, "realNow", 0, 1e12);
    replay.start.scaledNow = Number<double>(s, "scaledNow", 0, 1e12);
    replay.start.accumulator = Number<double>(s, "accumulator", 0, 1);
    replay.start.timeScale = Number<float>(s, "timeScale", 0, 1000);
    if (!s.contains("random") || !s["random"].is_string()) Fail("missing 'start'/'random'");
    replay.start.random = s["random"].get<std::string>();
    std::istringstream state(replay.start.random);
    // A throwaway generator: reading the state into it shows that the text is well formed, while
    // the replay keeps the text itself.
    std::mt19937 check;
    if (!(state >> check)) Fail("'start'/'random' is not a generator's state");
    const auto frames = Count(h, "frames");
    const auto track = Count(h, "track");
    return {frames, track};
  }

  // The recorder samples the track at most once a frame, and once more as the run ends.
  size_t Count(const Json& h, const char* key) const {
    const double most = static_cast<double>(kMaxReplayFrames) + (std::string_view(key) == "track" ? 1 : 0);
    // Only a count that is too large is caught here, for a message in terms of play; negative,
    // fractional or missing counts are left to Number.
    if (h.contains(key) && IsFiniteNumber(h[key]) && h[key].get<double>() > most) {
      Fail(Format("'{}' announces {} lines: a replay holds at most an hour of play, {} frames", key,
                  Excerpt(h[key].dump()), kMaxReplayFrames));
    }
    return Number<size_t>(h, key, 0, most);
  }

  ReplayFrame ReadFrame(const Json& j, double previousDt) const {
    if (!j.is_object()) Fail("a frame is an object");
    ReplayFrame f;
    // Stays as it is when the line has no 'dt'. For the first frame that is 0, which Read then
    // refuses.
    f.dt = previousDt;
    if (j.contains("dt")) {
      if (!IsFiniteNumber(j["dt"]) || !FrameTimeFits(j["dt"].get<double>())) {
        Fail(Format("'dt' expects a frame time above 0 and at most {} s", kMaxFrameSeconds));
      }
      f.dt = j["dt"].get<double>();
    }
    for (const auto& [key, value] : j.items()) {
      if (key == "dt") continue;
      if (key == "a") {
        ReadMap(value, "a", [&](const std::string& name, const Json& v) {
          if (!IsFiniteNumber(v) || std::abs(v.get<double>()) > 1) Fail(Format("axis '{}' expects -1 to 1", Excerpt(name)));
          f.axes[name] = v.get<float>();
        });
      } else if (key == "b") {
        ReadMap(value, "b", [&](const std::string& name, const Json& v) {
          if (!v.is_boolean()) Fail(Format("button '{}' expects true or false", Excerpt(name)));
          f.buttons[name] = v.get<bool>();
        });
      } else if (key == "k") {
        ReadMap(value, "k", [&](const std::string& name, const Json& v) {
          // The name has to come back from KeyName unchanged, so one key can't be listed under two
          // spellings. The test for an unknown name comes first, as it guards the dereference.
          if (!KeyFromName(name) || KeyName(*KeyFromName(name)) != name) Fail(Format("no key '{}'", Excerpt(name)));
          if (!v.is_boolean()) Fail(Format("key '{}' expects true or false", Excerpt(name)));
          f.keys[name] = v.get<bool>();
        });
      } else if (key == "p") {
        if (!value.is_array()) Fail("'p' is a list of [id, phase, x, y]");
        for (const Json& p : value) f.pointers.push_back(ReadPointer(p));
      } else if (key == "c") {
        if (!value.is_array()) Fail("'c' is a list of object paths");
        for (const Json& c : value) {
          if (!c.is_string()) Fail("'c' is a list of object paths");
          f.clicks.push_back(c.get<std::string>());
        }
      } else if (key == "g") {
        if (!value.is_boolean()) Fail("'g' expects true or false");
        // Stored even when false: a pad pulled out is a change, unlike a line with no 'g'.
        f.gamepad = value.get<bool>();
      } else {
        // An unknown key stops the reading, so input this reader can't replay is not silently
        // dropped.
        Fail(Format("unknown key '{}' in a frame", Excerpt(key)));
      }
    }
    return f;
  }

  template <class Fn>
  void ReadMap(const Json& j, const char* key, Fn&& each) const {
    if (!j.is_object()) Fail(Format("'{}' is an object of names", key));
    for (const auto& [name, value] : j.items()) each(name, value);
  }

  PointerEvent ReadPointer(const Json& p) const {
    const char* shape = "a pointer event is [id, \"down\"|\"move\"|\"up\", x, y]";
    // The order matters: the list and its size are settled before its elements are looked at.
    if (!p.is_array() || p.size() != 4 || !p[1].is_string() || !IsFiniteNumber(p[0]) || !IsFiniteNumber(p[2]) ||
        !IsFiniteNumber(p[3])) {
      Fail(shape);
    }
    const auto phase = PhaseFromName(p[1].get<std::string>());
    const double id = p[0].get<double>();
    // The id's range and wholeness are checked while it is still a double, which makes the cast to
    // int below exact.
    if (!phase || id < 0 || id > kMaxPointerId || id != std::floor(id)) Fail(shape);
    const Vec2 at(p[2].get<float>(), p[3].get<float>());
    // Tests the floats as they will be stored, after the narrowing from double.
    if (!PointerPointFits(at.x) || !PointerPointFits(at.y)) Fail(shape);
    return PointerEvent{static_cast<int>(id), *phase, at};
  }

  TrackSample ReadSample(const Json& j, double previousTime) const {
    const char* shape = "a track sample is [time, x, y, z, qw, qx, qy, qz]";
    if (!j.is_array() || j.size() != 8) Fail(shape);
    for (const Json& v : j) {
      // One bound serves all eight numbers, the time included.
      if (!IsFiniteNumber(v) || std::abs(v.get<double>()) > 1e7) Fail(shape);
    }
    TrackSample s;
    s.time = j[0].get<double>();
    // Equal times are refused too: TrackAt searches by time and divides by the gap between
    // neighbours.
    if (s.time < 0 || s.time <= previousTime) Fail("track times must rise from 0");
    s.position = Vec3(j[1].get<float>(), j[2].get<float>(), j[3].get<float>());
    // The quaternion's w comes first, in the file as in the constructor.
    s.rotation = Quat(j[4].get<float>(), j[5].get<float>(), j[6].get<float>(), j[7].get<float>());
    return s;
  }

  std::string_view text_;
  const std::string& fileName_;
  std::string_view lineText_;
  // Offset of the next unread line.
  size_t at_ = 0;
  // Number of the last line taken, the one Fail names.
  size_t line_ = 0;
};

}  // namespace

bool FrameTimeFits(double dt) { return std::isfinite(dt) && dt > 0 && dt <= kMaxFrameSeconds; }

ReplayFrame ReplayFrames::operator[](size_t index) const {
  ReplayFrame frame;
  // With changedAt_ {2, 5} and changeEnds_ {12, 30}, index 5 finds k = 1 and the text from 12 to
  // 30. Index 3 lands on 5, which is not equal, so that frame has only its time.
  const auto changed = std::lower_bound(changedAt_.begin(), changedAt_.end(), index);
  if (changed != changedAt_.end() && *changed == index) {
    const size_t k = static_cast<size_t>(changed - changedAt_.begin());
    const size_t begin = k == 0 ? 0 : changeEnds_[k - 1];
    const std::string_view text = std::string_view(changeText_).substr(begin, changeEnds_[k] - begin);
    const std::string name = "frame";
    try {
      frame = Reader(text, name).Changes();
    } catch (const LineError& e) {
      // Only lines FrameLine wrote are kept, and those read back.
      Log::Error("replay: frame {} does not read back: {}", index, e.what);
    }
  }
  // Set last, over the 0 left by Changes. An index past the end throws here, while Dt does not
  // check.
  frame.dt = dts_.at(index);
  return frame;
}

void ReplayFrames::push_back(const ReplayFrame& frame) {
  dts_.push_back(frame.dt);
  // Tests whether 'gamepad' is set, not its value, so an unplugged pad still counts as a change.
  if (frame.axes.empty() && frame.buttons.empty() && frame.keys.empty() && frame.pointers.empty() &&
      frame.clicks.empty() && !frame.gamepad) {
    return;
  }
  // Taken after the time is pushed, so it is this frame's own index. Frames are only appended,
  // which keeps the list sorted for the binary search in operator[].
  changedAt_.push_back(dts_.size() - 1);
  // Passing the frame's own time as the previous one makes FrameLine leave out 'dt', which dts_
  // already holds.
  changeText_ += FrameLine(frame, frame.dt);
  changeEnds_.push_back(changeText_.size());
}

bool ReplayFrame::operator==(const ReplayFrame& o) const {
  const auto samePointers = [](const PointerEvent& a, const PointerEvent& b) {
    return a.id == b.id && a.phase == b.phase && a.position == b.position;
  };
  // The form of std::equal with both ends also compares the lengths, so a shorter list of pointers
  // is not equal to a longer one it begins.
  return dt == o.dt && axes == o.axes && buttons == o.buttons && keys == o.keys && clicks == o.clicks &&
         gamepad == o.gamepad && std::equal(pointers.begin(), pointers.end(), o.pointers.begin(), o.pointers.end(), samePointers);
}

std::string FrameLine(const ReplayFrame& f, double previousDt) {
  Json j = Json::object();
  // Frame times 0.016, 0.016 and 0.02 give a 'dt' on the first and third lines, and "{}" for the
  // second if nothing else changed.
  if (f.dt != previousDt) j["dt"] = f.dt;
  if (!f.axes.empty()) j["a"] = f.axes;
  if (!f.buttons.empty()) j["b"] = f.buttons;
  if (!f.keys.empty()) j["k"] = f.keys;
  if (!f.pointers.empty()) {
    Json list = Json::array();
    for (const PointerEvent& p : f.pointers) list.push_back({p.id, PhaseName(p.phase), p.position.x, p.position.y});
    j["p"] = std::move(list);
  }
  if (!f.clicks.empty()) j["c"] = f.clicks;
  if (f.gamepad) j["g"] = *f.gamepad;
  return JsonLine(j) + '\n';
}

ParsedReplay ParseReplay(std::string_view text, const std::string& fileName) {
  ParsedReplay parsed;
  try {
    // Assigned only once Read returns, so a failed reading leaves no half-filled replay beside the
    // problem.
    parsed.replay = Reader(text, fileName).Read();
  } catch (const LineError& e) {
    parsed.problem = Format("{}:{}: {}", fileName, e.line, e.what);
  }
  return parsed;
}

std::string SerialiseReplay(const Replay& replay) {
  std::string lines;
  // Starts at 0, which is not a valid frame time, so the first line carries its 'dt' as the reader
  // requires.
  double dt = 0;
  for (size_t i = 0; i < replay.frames.size(); ++i) {
    const ReplayFrame f = replay.frames[i];
    lines += FrameLine(f, dt);
    dt = f.dt;
  }
  return SerialiseReplay(replay, replay.frames.size(), lines);
}

std::string SerialiseReplay(const Replay& replay, size_t frameCount, std::string_view frameLines) {
  // The format's name first, so a reader of the file sees at once what it is.
  OrderedJson header = OrderedJson::object();
  header[kMagic] = kFormat;
  header["version"] = replay.version;
  header["seed"] = replay.seed;
  header["width"] = replay.width;
  header["height"] = replay.height;
  header["start"] = OrderedJson{{"frame", replay.start.frame},
                     {"realNow", replay.start.realNow},
                     {"scaledNow", replay.start.scaledNow},
                     {"accumulator", replay.start.accumulator},
                     {"timeScale", replay.start.timeScale},
                     {"random", replay.start.random}};
  // Goes through text because the two JSON types differ. JsonLine has replaced any bad UTF-8 by
  // then, so the parse accepts it.
  header["game"] = OrderedJson::parse(JsonLine(replay.game));
  // Must equal the number of lines in `frameLines`: the reader relies on it to tell where the
  // frames end and the track begins.
  header["frames"] = frameCount;
  header["track"] = replay.track.size();
  std::string out = JsonLine(header) + '\n';
  out += frameLines;
  for (const TrackSample& s : replay.track) {
    // The order ReadSample expects, w ahead of x, y and z.
    const Json line = {s.time, s.position.x, s.position.y, s.position.z, s.rotation.w, s.rotation.x, s.rotation.y, s.rotation.z};
    out += line.dump() + '\n';
  }
  return out;
}

std::optional<TrackSample> TrackAt(const std::vector<TrackSample>& track, double time) {
  if (track.empty() || time > track.back().time) return std::nullopt;
  // Gives the first sample with its own time, not the time asked for.
  if (time <= track.front().time) return track.front();
  // The first sample later than `time`. As `time` is past the front, this is not the beginning,
  // and the step back to `a` is valid.
  const auto after = std::upper_bound(track.begin(), track.end(), time,
                                      [](double t, const TrackSample& s) { return t < s.time; });
  // A time equal to the last sample's finds none later; `a` and `b` are then both the last sample.
  const TrackSample& b = after == track.end() ? track.back() : *after;
  const TrackSample& a = *(after - 1);
  // Between samples at 1.0 and 1.5, time 1.2 gives k = 0.4. When `a` and `b` are the same sample
  // the gap is 0, and 1 avoids the division.
  const float k = b.time > a.time ? static_cast<float>((time - a.time) / (b.time - a.time)) : 1.0f;
  return TrackSample{time, glm::mix(a.position, b.position, k), glm::slerp(a.rotation, b.rotation, k)};
}

}  // namespace rw

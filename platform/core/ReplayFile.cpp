// Reading and writing recorded runs.
#include "platform/core/ReplayFile.h"

#include <cmath>
#include <random>
#include <sstream>

#include "platform/core/FileIo.h"
#include "platform/core/Log.h"

namespace rw {
namespace {

// Turns a recorded run into text, one JSON value a line, and back. The header line carries the
// settings and the counts of frame and track lines that follow it, and Reader trusts those counts
// rather than the shape of a line to tell the two kinds apart. A problem is thrown as a LineError,
// which ends the reading, and ParseReplay turns it into a message. Writer and reader share one
// convention: a frame line leaves out a frame time equal to the one before it, counting from 0, so
// both sides must carry that value along in the same way.
constexpr int kFormat = 1;
constexpr const char* kMagic = "rollway-replay";
// Longer than any run could be played for, short of a file made to exhaust memory.
constexpr double kMaxFrameSeconds = 1.0;
constexpr int kMaxScreen = 16384;
constexpr int kMaxPointerId = 1000;
constexpr float kMaxPointerPoints = 1e6f;

// A problem with the line it is on; the first one ends the reading.
struct LineError {
  // Counted from 1, since NextLine steps the counter before it looks at the text.
  size_t line;
  std::string what;
};

// These words are part of the file format: a word changed here must change in PhaseFromName too,
// or written files no longer read back.
const char* PhaseName(PointerEvent::Phase phase) {
  switch (phase) {
    case PointerEvent::Phase::Down: return "down";
    case PointerEvent::Phase::Move: return "move";
    case PointerEvent::Phase::Up: return "up";
  }
  return "up";
}

// Matches whole words with their case, so "Down" gives nullopt, which ReadPointer turns into a
// failure.
std::optional<PointerEvent::Phase> PhaseFromName(const std::string& name) {
  if (name == "down") return PointerEvent::Phase::Down;
  if (name == "move") return PointerEvent::Phase::Move;
  if (name == "up") return PointerEvent::Phase::Up;
  return std::nullopt;
}

// The type is tested first because get<double>() throws on a string or object, and ParseReplay
// catches LineError alone.
bool IsFiniteNumber(const Json& j) { return j.is_number() && std::isfinite(j.get<double>()); }

class Reader {
 public:
  // Holds a view and a reference, so the text and the file name must outlive the reader;
  // ParseReplay uses it within one expression.
  Reader(std::string_view text, const std::string& fileName) : text_(text), fileName_(fileName) {}

  Replay Read() {
    Replay replay;
    const Json header = NextLine();
    const auto [frames, track] = ReadHeader(header, replay);
    // Nothing is reserved from the announced count: a short file that claims 1e9 frames stops at
    // its first missing line instead of taking the memory up front.
    for (size_t i = 0; i < frames; ++i) {
      const Json line = NextLine();
      // An omitted "dt" repeats the last one: the lines {"dt":0.016} and {} give two frames of
      // 0.016. The first frame falls back to 0.
      replay.frames.push_back(ReadFrame(line, replay.frames.empty() ? 0.0 : replay.frames.back().dt));
    }
    for (size_t i = 0; i < track; ++i) {
      const Json line = NextLine();
      // Times must rise strictly, so the first sample is compared with -1, which lets a track
      // begin at exactly 0.
      replay.track.push_back(ReadSample(line, replay.track.empty() ? -1.0 : replay.track.back().time));
    }
    SkipBlankLines();
    if (at_ < text_.size()) {
      // The counter stands at the last line passed, so one step more names the first surplus line.
      ++line_;
      Fail("more lines than the header announces");
    }
    return replay;
  }

 private:
  // Callers rely on this not returning: the code after a failed check reads the value without
  // testing it again.
  [[noreturn]] void Fail(const std::string& what) const { throw LineError{line_, what}; }

  void SkipBlankLines() {
    while (at_ < text_.size()) {
      // The last line may have no newline; find then gives npos, which min brings back to the end
      // of the text.
      const size_t end = std::min(text_.find('\n', at_), text_.size());
      // Stops with at_ still at the start of the line that has content. A lone '\r' counts as
      // blank, so Windows line ends pass.
      if (text_.substr(at_, end - at_).find_first_not_of(" \t\r") != std::string_view::npos) return;
      at_ = end + 1;
      ++line_;
    }
  }

  Json NextLine() {
    ++line_;
    if (at_ >= text_.size()) Fail("the file ends early: fewer lines than the header announces");
    const size_t end = std::min(text_.find('\n', at_), text_.size());
    const std::string_view line = text_.substr(at_, end - at_);
    // Passes the newline. After a last line without one this is one past the text's size, which is
    // why at_ is compared with < and >= and not for equality.
    at_ = end + 1;
    try {
      return ParseJsonText(line, fileName_);
    } catch (const JsonTextError& e) {
      // The parser is given a single line, so it can tell the column while the line number has to
      // come from here.
      Fail(Format("column {}: {}", e.column, e.problem));
    }
  }

  // Reads a required number with both bounds included. The range is checked as a double before the
  // conversion to T, so the bounds passed must themselves fit T. An integral T also needs a whole
  // value: a width of 1280.0 passes, 1280.5 does not.
  template <class T>
  T Number(const Json& j, const char* key, double min, double max) const {
    if (!j.contains(key)) Fail(Format("missing '{}'", key));
    // The document is const here, and indexing a const object by an absent key is undefined, hence
    // the contains test before it.
    const Json& v = j[key];
    if (!IsFiniteNumber(v) || v.get<double>() < min || v.get<double>() > max) {
      Fail(Format("'{}' expects a number from {} to {}", key, min, max));
    }
    if constexpr (std::is_integral_v<T>) {
      if (v.get<double>() != std::floor(v.get<double>())) Fail(Format("'{}' expects a whole number", key));
    }
    return v.get<T>();
  }

  // Fills in all of the replay but its frames and track, and returns how many lines of each
  // follow.
  std::pair<size_t, size_t> ReadHeader(const Json& h, Replay& replay) const {
    if (!h.is_object() || !h.contains(kMagic)) Fail("not a replay: the first line has no 'rollway-replay'");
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
    // Up to 1e15 a double still holds each whole number exactly, so the checks in Number lose
    // nothing of the frame count.
    replay.start.frame = Number<uint64_t>(s, "frame", 0, 1e15);
    replay.start.realNow = Number<double>(s, "realNow", 0, 1e12);
    replay.start.scaledNow = Number<double>(s, "scaledNow", 0, 1e12);
    replay.start.accumulator = Number<double>(s, "accumulator", 0, 1);
    replay.start.timeScale = Number<float>(s, "timeScale", 0, 1000);
    if (!s.contains("random") || !s["random"].is_string()) Fail("missing 'start'/'random'");
    replay.start.random = s["random"].get<std::string>();
    // The text is kept as it is; loading it into a throwaway generator only proves that it can be
    // loaded, so a bad state is reported here with its line and not when the run starts.
    std::istringstream state(replay.start.random);
    std::mt19937 check;
    if (!(state >> check)) Fail("'start'/'random' is not a generator's state");
    // Frames first, then track: Read unpacks the pair in this order.
    return {Number<size_t>(h, "frames", 0, 1e9), Number<size_t>(h, "track", 0, 1e9)};
  }

  ReplayFrame ReadFrame(const Json& j, double previousDt) const {
    if (!j.is_object()) Fail("a frame is an object");
    ReplayFrame f;
    // Taken before the loop, which passes over "dt", because a missing one needs the previous
    // frame's value.
    f.dt = j.contains("dt") ? Number<double>(j, "dt", 0, kMaxFrameSeconds) : previousDt;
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
          // The name has to survive the trip to a key and back. Another spelling that KeyFromName
          // might accept is refused, so a key has one name in the map. The empty result is tested
          // first, before it is dereferenced.
          if (!KeyFromName(name) || KeyName(*KeyFromName(name)) != name) Fail(Format("no key '{}'", Excerpt(name)));
          if (!v.is_boolean()) Fail(Format("key '{}' expects true or false", Excerpt(name)));
          f.keys[name] = v.get<bool>();
        });
      } else if (key == "p") {
        if (!value.is_array()) Fail("'p' is a list of [id, phase, x, y]");
        // The list's order is kept, so a down and an up within one frame stay in sequence.
        for (const Json& p : value) f.pointers.push_back(ReadPointer(p));
      } else if (key == "c") {
        if (!value.is_array()) Fail("'c' is a list of object paths");
        for (const Json& c : value) {
          if (!c.is_string()) Fail("'c' is a list of object paths");
          f.clicks.push_back(c.get<std::string>());
        }
      } else if (key == "g") {
        if (!value.is_boolean()) Fail("'g' expects true or false");
        // Without "g" the optional stays empty, which means no change and differs from false, a
        // pad that went away.
        f.gamepad = value.get<bool>();
      } else {
        // An unknown key is an error rather than skipped, so a new kind of input needs a branch
        // here as well as in FrameLine.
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
    // The size is tested before the elements are indexed, and their types before they are
    // converted.
    if (!p.is_array() || p.size() != 4 || !p[1].is_string() || !IsFiniteNumber(p[0]) || !IsFiniteNumber(p[2]) ||
        !IsFiniteNumber(p[3])) {
      Fail(shape);
    }
    const auto phase = PhaseFromName(p[1].get<std::string>());
    const double id = p[0].get<double>();
    // The id is checked as a double, so the cast to int below cannot overflow or cut off a
    // fraction.
    if (!phase || id < 0 || id > kMaxPointerId || id != std::floor(id)) Fail(shape);
    if (std::abs(p[2].get<double>()) > kMaxPointerPoints || std::abs(p[3].get<double>()) > kMaxPointerPoints) Fail(shape);
    return PointerEvent{static_cast<int>(id), *phase, Vec2(p[2].get<float>(), p[3].get<float>())};
  }

  TrackSample ReadSample(const Json& j, double previousTime) const {
    const char* shape = "a track sample is [time, x, y, z, qw, qx, qy, qz]";
    if (!j.is_array() || j.size() != 8) Fail(shape);
    for (const Json& v : j) {
      if (!IsFiniteNumber(v) || std::abs(v.get<double>()) > 1e7) Fail(shape);
    }
    TrackSample s;
    s.time = j[0].get<double>();
    // TrackAt searches the track by halves and divides by the gap between neighbours, so the times
    // must be in order and without duplicates.
    if (s.time < 0 || s.time <= previousTime) Fail("track times must rise from 0");
    s.position = Vec3(j[1].get<float>(), j[2].get<float>(), j[3].get<float>());
    // The file has w first, as the Quat constructor does; SerialiseReplay writes the same order.
    s.rotation = Quat(j[4].get<float>(), j[5].get<float>(), j[6].get<float>(), j[7].get<float>());
    return s;
  }

  std::string_view text_;
  const std::string& fileName_;
  // Offset of the next unread line.
  size_t at_ = 0;
  size_t line_ = 0;
};

}  // namespace

bool ReplayFrame::operator==(const ReplayFrame& o) const {
  const auto samePointers = [](const PointerEvent& a, const PointerEvent& b) {
    return a.id == b.id && a.phase == b.phase && a.position == b.position;
  };
  // Numbers are compared exactly, without tolerance. The form of std::equal with both ends also
  // compares the lengths, so lists of different size are unequal and neither is overrun.
  return dt == o.dt && axes == o.axes && buttons == o.buttons && keys == o.keys && clicks == o.clicks &&
         gamepad == o.gamepad && std::equal(pointers.begin(), pointers.end(), o.pointers.begin(), o.pointers.end(), samePointers);
}

std::string FrameLine(const ReplayFrame& f, double previousDt) {
  Json j = Json::object();
  // An exact comparison, so the reader gets back the very same value. A frame in which nothing
  // changed shrinks to "{}".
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
  // Tests whether there is a value, not what it is, so an unplugged pad is written as false.
  if (f.gamepad) j["g"] = *f.gamepad;
  return j.dump() + '\n';
}

ParsedReplay ParseReplay(std::string_view text, const std::string& fileName) {
  ParsedReplay parsed;
  try {
    // Assigned after the whole text has been read, so a failure leaves no half-filled replay, just
    // a problem such as "run:1: missing 'version'".
    parsed.replay = Reader(text, fileName).Read();
  } catch (const LineError& e) {
    parsed.problem = Format("{}:{}: {}", fileName, e.line, e.what);
  }
  return parsed;
}

std::string SerialiseReplay(const Replay& replay) {
  std::string lines;
  // Must start at 0, the value Reader gives the first frame.
  double dt = 0;
  for (const ReplayFrame& f : replay.frames) {
    lines += FrameLine(f, dt);
    dt = f.dt;
  }
  return SerialiseReplay(replay, replay.frames.size(), lines);
}

// frameCount has to match the number of lines in frameLines: the reader would otherwise take track
// lines for frames, or frames for track lines.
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
  // Goes through text to get from one JSON type to the other.
  header["game"] = OrderedJson::parse(replay.game.dump());
  header["frames"] = frameCount;
  header["track"] = replay.track.size();
  std::string out = header.dump() + '\n';
  out += frameLines;
  for (const TrackSample& s : replay.track) {
    const Json line = {s.time, s.position.x, s.position.y, s.position.z, s.rotation.w, s.rotation.x, s.rotation.y, s.rotation.z};
    out += line.dump() + '\n';
  }
  return out;
}

// Expects the times to rise. Before the first sample it returns that sample with its own time, not
// the time asked for.
std::optional<TrackSample> TrackAt(const std::vector<TrackSample>& track, double time) {
  if (track.empty() || time > track.back().time) return std::nullopt;
  if (time <= track.front().time) return track.front();
  // Finds the first sample later than the time. The time is past the front here, so there is one
  // before it to step back to.
  const auto after = std::upper_bound(track.begin(), track.end(), time,
                                      [](double t, const TrackSample& s) { return t < s.time; });
  // Exactly at the last time nothing is later, so both ends are the last sample and k falls to 1,
  // which avoids dividing 0 by 0.
  const TrackSample& b = after == track.end() ? track.back() : *after;
  const TrackSample& a = *(after - 1);
  // With samples at 1.0 and 1.5, time 1.25 gives k = 0.25 / 0.5 = 0.5.
  const float k = b.time > a.time ? static_cast<float>((time - a.time) / (b.time - a.time)) : 1.0f;
  return TrackSample{time, glm::mix(a.position, b.position, k), glm::slerp(a.rotation, b.rotation, k)};
}

}  // namespace rw

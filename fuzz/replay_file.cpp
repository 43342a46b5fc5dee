// Fuzzes the replay file reader: any bytes are read without a crash, a problem stays on one line and names the
// file, and a replay it accepts is written back and read again the same, without a problem, and written again to
// the same text. The same bytes also make frames as the recorder could (within the bounds its sources keep), which
// the reader must take back as they were written.
#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <random>
#include <sstream>
#include <string_view>

#include "services/Replays.h"

namespace {

// Takes bytes off the front of the input; zeros once it runs out.
class Bytes {
 public:
  Bytes(const uint8_t* data, size_t size) : data_(data), size_(size) {}
  bool empty() const { return at_ >= size_; }
  uint8_t Byte() { return at_ < size_ ? data_[at_++] : 0; }
  float Float() {
    uint32_t bits = 0;
    for (int i = 0; i < 4; ++i) bits = bits << 8 | Byte();
    float f = 0;
    std::memcpy(&f, &bits, sizeof f);
    return f;
  }
  // A name in printable characters, as the content and scripts give them.
  std::string Name() {
    std::string name;
    for (uint8_t n = Byte() % 12; n > 0; --n) name.push_back(static_cast<char>(' ' + Byte() % 95));
    return name;
  }

 private:
  const uint8_t* data_;
  size_t size_;
  size_t at_ = 0;
};

float Within(float f, float most) { return std::isfinite(f) ? std::clamp(f, -most, most) : 0.0f; }

// The frames the recorder could make of these bytes: axes the input state clamps to -1..1, pointers the script
// command and the devices allow, keys by their names, frame times the engine measures or is given.
rw::Replay WrittenFrom(const uint8_t* data, size_t size) {
  Bytes in(data, size);
  rw::Replay replay;
  replay.version = kGameVersion;
  replay.width = 1280;
  replay.height = 720;
  // One generator's state for every input: its text is long, and the reader's check of it is not what varies here.
  static const std::string kState = [] {
    std::ostringstream state;
    state << std::mt19937(5);
    return state.str();
  }();
  replay.start.random = kState;
  replay.game = GameFields({1 + in.Byte() % 25, 1 + in.Byte() % 4, "0123456789abcdef", {{in.Name(), in.Byte()}}});
  for (int frames = 0; frames < 64 && !in.empty(); ++frames) {
    rw::ReplayFrame f;
    const float dt = in.Float();
    f.dt = std::isfinite(dt) && dt > 0 ? std::min(dt, 1.0f) : 1.0f / 60;
    for (uint8_t kind = in.Byte() % 8; kind > 0; --kind) {
      switch (in.Byte() % 6) {
        case 0: f.axes[in.Name()] = Within(in.Float(), 1); break;
        case 1: f.buttons[in.Name()] = in.Byte() % 2 == 1; break;
        case 2: {
          const auto key = static_cast<rw::Key>(in.Byte() % static_cast<int>(rw::Key::kCount));
          f.keys[rw::KeyName(key)] = in.Byte() % 2 == 1;
          break;
        }
        case 3: {
          const int id = (in.Byte() << 8 | in.Byte()) % (rw::kMaxPointerId + 1);
          const auto phase = static_cast<rw::PointerEvent::Phase>(in.Byte() % 3);
          const float x = Within(in.Float(), rw::kMaxPointerPoints), y = Within(in.Float(), rw::kMaxPointerPoints);
          f.pointers.push_back({id, phase, {x, y}});
          break;
        }
        case 4: f.clicks.push_back(in.Name()); break;
        default: f.gamepad = in.Byte() % 2 == 1; break;
      }
    }
    replay.frames.push_back(f);
  }
  return replay;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const rw::Replay written = WrittenFrom(data, size);
  const ParsedGameReplay writtenBack = ParseGameReplay(rw::SerialiseReplay(written), "written.replay");
  if (!writtenBack.replay || writtenBack.replay->replay != written) std::abort();

  const std::string_view text(reinterpret_cast<const char*>(data), size);
  const ParsedGameReplay parsed = ParseGameReplay(text, "run.replay");
  if (!parsed.replay) {
    if (parsed.problem.find('\n') != std::string::npos || !parsed.problem.starts_with("run.replay:")) std::abort();
    return 0;
  }
  const GameReplay& replay = *parsed.replay;
  if (replay.game.level < 1 || replay.game.level > 25 || replay.game.ball < 1 || replay.game.ball > 4) std::abort();
  if (replay.replay.frames.size() > rw::kMaxReplayFrames) std::abort();
  double seconds = 0;
  for (size_t i = 0; i < replay.replay.frames.size(); ++i) {
    const double dt = replay.replay.frames.Dt(i);
    if (!(dt > 0 && dt <= 1) || replay.replay.frames[i].dt != dt) std::abort();
    seconds += dt;
  }
  if (seconds > rw::kMaxReplaySeconds) std::abort();
  const std::string again = rw::SerialiseReplay(replay.replay);
  const ParsedGameReplay reread = ParseGameReplay(again, "run.replay");
  if (!reread.replay || reread.replay->replay != replay.replay || reread.replay->game != replay.game) std::abort();
  if (rw::SerialiseReplay(reread.replay->replay) != again) std::abort();
  return 0;
}

// Fuzzes the replay file reader: any bytes are read without a crash, a problem stays on one line and names the
// file, and a replay it accepts is written back and read again the same, without a problem.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "services/Replays.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  const ParsedGameReplay parsed = ParseGameReplay(text, "run.replay");
  if (!parsed.replay) {
    if (parsed.problem.find('\n') != std::string::npos || !parsed.problem.starts_with("run.replay:")) std::abort();
    return 0;
  }
  const GameReplay& replay = *parsed.replay;
  if (replay.game.level < 1 || replay.game.level > 25 || replay.game.ball < 1 || replay.game.ball > 4) std::abort();
  for (const rw::ReplayFrame& f : replay.replay.frames) {
    if (!(f.dt >= 0 && f.dt <= 1)) std::abort();
  }
  const ParsedGameReplay again = ParseGameReplay(rw::SerialiseReplay(replay.replay), "run.replay");
  if (!again.replay || again.replay->replay != replay.replay || again.replay->game != replay.game) std::abort();
  return 0;
}

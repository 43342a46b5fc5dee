// Parsing of the game's command line.
#include "app/CommandLine.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <filesystem>
#include <stdexcept>
#include <string_view>
#include <utility>

#include "platform/core/FileIo.h"
#include "platform/services/FileOps.h"

namespace {

double ToNumber(const std::string& option, const std::string& text, double min, double max) {
  double v = 0;
  const char* end = text.data() + text.size();
  auto [ptr, ec] = std::from_chars(text.data(), end, v);
  if (ec != std::errc() || ptr != end || !std::isfinite(v) || v < min || v > max) {
    throw std::invalid_argument(option + " expects a number from " + std::to_string(min) + " to " +
                                std::to_string(max) + ", not '" + rw::Excerpt(text) + "'");
  }
  return v;
}

long long ToInt(const std::string& option, const std::string& text, long long min, long long max) {
  long long v = 0;
  const char* end = text.data() + text.size();
  auto [ptr, ec] = std::from_chars(text.data(), end, v);
  if (ec != std::errc() || ptr != end || v < min || v > max) {
    throw std::invalid_argument(option + " expects a whole number from " + std::to_string(min) + " to " +
                                std::to_string(max) + ", not '" + rw::Excerpt(text) + "'");
  }
  return v;
}

// Options that cannot go together: `option` given with any of `with` is refused, saying why.
struct Conflict {
  const char* option;
  std::vector<const char*> with;
  const char* why;
};

const std::vector<Conflict>& Conflicts() {
  static const std::vector<Conflict> conflicts = {
      {"--replay",
       {"--record", "--script", "--autoplay", "--soak", "--overview", "--level", "--ball", "--scene", "--seed",
        "--fixed-dt", "--width", "--height"},
       "plays the recorded run alone, on its own level, screen, seed and frame time"},
      {"--soak",
       {"--autoplay", "--overview", "--level", "--ball", "--scene", "--script", "--record", "--frames", "--seconds"},
       "plays the whole game through its menus, to its end"},
      {"--autoplay", {"--level", "--scene"}, "plays its own level in the gameplay scene"},
      {"--overview", {"--level", "--scene"}, "draws its own level in the gameplay scene"},
  };
  return conflicts;
}

bool Given(const std::vector<std::string>& given, std::string_view option) {
  return std::find(given.begin(), given.end(), option) != given.end();
}

bool SamePath(const std::string& a, const std::string& b) {
  return std::filesystem::path(a).lexically_normal() == std::filesystem::path(b).lexically_normal();
}

// Each refusal is one line naming the options: an option the run would ignore, or one that would cut short a run
// whose result comes only at its end, is a mistake to be told of before the run, not after it.
void RefuseConflicts(const CommandLine& cl, const std::vector<std::string>& given) {
  if (!cl.tidy.empty()) {
    for (const std::string& option : given) {
      if (option != "--tidy" && option != "--content" && option != "--help") {
        throw std::invalid_argument("--tidy rewrites its file and exits: not with " + option +
                                    " (only --content goes with it)");
      }
    }
  }
  for (const Conflict& conflict : Conflicts()) {
    if (!Given(given, conflict.option)) continue;
    for (const char* other : conflict.with) {
      if (Given(given, other)) {
        throw std::invalid_argument(std::string(conflict.option) + " " + conflict.why + ": not with " + other);
      }
    }
  }
  if (cl.autoplay && cl.overview && *cl.autoplay != *cl.overview) {
    throw std::invalid_argument("--autoplay " + std::to_string(*cl.autoplay) + " and --overview " +
                                std::to_string(*cl.overview) + " name different levels");
  }
  if (Given(given, "--autoplay-delay") && !cl.autoplay) {
    throw std::invalid_argument("--autoplay-delay delays the bot: it needs --autoplay");
  }
  if ((cl.level || cl.ball) && !cl.engine.startScene.empty() && cl.engine.startScene != kGameplaySceneName) {
    throw std::invalid_argument(std::string(cl.level ? "--level" : "--ball") + " starts the gameplay scene ('" +
                                kGameplaySceneName + "'): not with --scene '" + rw::Excerpt(cl.engine.startScene) +
                                "'");
  }
  if (!cl.record.empty()) {
    for (const auto& [option, file] : {std::pair{"--dump-state", &cl.dumpState}, {"--screenshot", &cl.screenshot}}) {
      if (!file->empty() && SamePath(cl.record, *file)) {
        throw std::invalid_argument(std::string("--record and ") + option + " name the same file, " +
                                    rw::Excerpt(cl.record));
      }
    }
  }
}

}  // namespace

const char* CommandLineHelp() {
  return R"(usage: rollway [options]
  --headless            no window, GL or audio device
  --fixed-dt SECONDS    fixed frame time, for deterministic runs
  --frames N            end the run after N frames
  --seconds S           end the run after S seconds
  --scene NAME          start in another scene ("MainMenu", "Ball Selection", "Ball Balancing")
  --level N --ball B    start level N (1-25) with ball B (1-4), as the menu would
  --autoplay N          the bot plays level N (1-25) along content/levels/levelNN.route.json, with the
                        player's stick and jump button; exits 0 with the margins when the level is completed,
                        1 with the reason (time out, lives lost, stuck) when not
  --autoplay-delay S    the bot sets off S seconds later than it would
  --soak PASSES         play the whole game PASSES times in one run, through the menus, every level (some
                        lost to the clock, then continued or restarted), the memory written after each pass
                        and the data directory's files read back at the end; exits 1 if any of it went wrong,
                        or if the run ends (a signal) before the soak does
  --run-figures         at exit, log the frame times (median, 99th percentile) and the peak memory
  --overview N          draw level N whole, from above and at an angle, with its route (needs a window;
                        with --screenshot FILE)
  --script FILE         play a script of timed inputs (see README)
  --dump-state FILE     write the state as JSON when the run ends
  --record FILE         record the run in the level (its input, frame times and the ball's track) and write
                        it to FILE when the level ends or the game quits; refused at once when FILE's directory is
                        missing or cannot be written or FILE is a directory, device or FIFO; exits 1 when the write
                        fails at the end
  --replay FILE         play a recorded run again, windowed or headless: it starts the level directly and
                        ends after the recorded last frame; one made by another version, or on a level whose
                        file has changed since, is refused
  --data-dir DIR        where saves, logs and screenshots go
  --reset               start from empty saves (the old file is kept as a backup)
  --seed N              seed of the random-number generator
  --width W --height H  window size (default 1280x720)
  --fullscreen          start fullscreen (F11 toggles)
  --no-vsync            do not wait for the display
  --max-fps N           frame cap when not waiting for the display (default 120, 0 = none)
  --screenshot FILE     save a PNG after the last frame (with --frames) and exit
  --physics-debug       draw the collision shapes
  --offline             behave as if the internet were unreachable
  --ads fill|no-fill|fail   what rewarded videos do
  --content DIR         content directory
  --tidy FILE           tidy a level file and exit: the children of its root (or of the object carrying
                        validateMe) become Level_1, Level_2..., their first children Boat_1... tagged "Boat",
                        and theirs untagged, with non-convex MeshColliders; objects with a gameplay tag are
                        left alone. The file is rewritten: comments inside its JSON are dropped
  --help                this text
An empty value, and options that cannot go together (--soak with --autoplay, --replay, --level, --scene, --script,
--record, --frames or --seconds; --replay with --seed, --fixed-dt or the screen size; --autoplay or --overview with
--level or --scene; --tidy with anything but --content), are refused with status 2 and one line saying which.
)";
}

CommandLine ParseCommandLine(const std::vector<std::string>& args) {
  CommandLine cl;
  std::vector<std::string> given;
  for (size_t i = 0; i < args.size(); ++i) {
    const std::string& a = args[i];
    auto value = [&]() -> const std::string& {
      if (i + 1 >= args.size()) throw std::invalid_argument(rw::Excerpt(a) + " needs a value");
      // An empty value is a slip (an unset variable in a script), never a way of leaving the option out.
      if (args[i + 1].empty()) throw std::invalid_argument(rw::Excerpt(a) + " needs a value, not an empty one");
      return args[++i];
    };
    given.push_back(a == "-h" ? "--help" : a);
    if (a == "--headless") {
      cl.engine.headless = true;
    } else if (a == "--fixed-dt") {
      cl.engine.fixedDt = ToNumber(a, value(), 0.0001, 1.0);
    } else if (a == "--frames") {
      cl.engine.maxFrames = ToInt(a, value(), 0, 1'000'000'000);
    } else if (a == "--seconds") {
      cl.engine.maxSeconds = ToNumber(a, value(), 0, 1e7);
    } else if (a == "--scene") {
      cl.engine.startScene = value();
    } else if (a == "--data-dir") {
      cl.dataDir = value();
    } else if (a == "--script") {
      cl.script = value();
    } else if (a == "--dump-state") {
      cl.dumpState = value();
    } else if (a == "--seed") {
      cl.engine.seed = static_cast<unsigned>(ToInt(a, value(), 0, 4294967295LL));
    } else if (a == "--width") {
      cl.engine.width = static_cast<int>(ToInt(a, value(), 160, 16384));
    } else if (a == "--height") {
      cl.engine.height = static_cast<int>(ToInt(a, value(), 120, 16384));
    } else if (a == "--fullscreen") {
      cl.fullscreen = true;
    } else if (a == "--no-vsync") {
      cl.vsync = false;
    } else if (a == "--max-fps") {
      cl.engine.maxFps = static_cast<int>(ToInt(a, value(), 0, 10000));
    } else if (a == "--screenshot") {
      cl.screenshot = value();
    } else if (a == "--physics-debug") {
      cl.physicsDebug = true;
    } else if (a == "--reset") {
      cl.reset = true;
    } else if (a == "--offline") {
      cl.offline = true;
    } else if (a == "--ads") {
      const std::string& v = value();
      if (v != "fill" && v != "no-fill" && v != "fail") throw std::invalid_argument("--ads expects fill, no-fill or fail");
      cl.ads = v;
    } else if (a == "--level") {
      cl.level = static_cast<int>(ToInt(a, value(), 1, 25));
    } else if (a == "--autoplay") {
      cl.autoplay = static_cast<int>(ToInt(a, value(), 1, 25));
    } else if (a == "--autoplay-delay") {
      cl.autoplayDelay = ToNumber(a, value(), 0, 600);
    } else if (a == "--soak") {
      cl.soak = static_cast<int>(ToInt(a, value(), 1, 1000));
    } else if (a == "--run-figures") {
      cl.engine.runFigures = true;
    } else if (a == "--overview") {
      cl.overview = static_cast<int>(ToInt(a, value(), 1, 25));
    } else if (a == "--ball") {
      cl.ball = static_cast<int>(ToInt(a, value(), 1, 4));
    } else if (a == "--content") {
      cl.engine.contentDir = value();
    } else if (a == "--tidy") {
      cl.tidy = value();
    } else if (a == "--record") {
      cl.record = value();
    } else if (a == "--replay") {
      cl.replay = value();
    } else if (a == "--help" || a == "-h") {
      cl.help = true;
    } else {
      throw std::invalid_argument("unknown option '" + rw::Excerpt(a) + "' (see --help)");
    }
  }
  RefuseConflicts(cl, given);
  if (!cl.record.empty()) {
    // Refused now, not after the run: the file is written only when the level ends or the game quits.
    if (const auto problem = rw::ReplaceTargetProblem(cl.record)) {
      throw std::invalid_argument("--record " + rw::Excerpt(cl.record) + ": " + *problem);
    }
  }
  return cl;
}

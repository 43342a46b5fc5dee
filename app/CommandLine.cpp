// Parsing of the game's command line. Every option is one row of a table, from which both the parse (its value's
// kind and range, and what it cannot go with) and the --help text come, so the two cannot drift apart.
#include "app/CommandLine.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <filesystem>
#include <stdexcept>
#include <string_view>
#include <utility>

#include "platform/core/FileIo.h"
#include "platform/services/FileOps.h"
#include "services/Catalogue.h"

namespace {

// Turns the argument strings into a CommandLine, or throws std::invalid_argument with a message
// that names the offending option. ParseCommandLine looks each argument up in the option table,
// has its value converted and range-checked by kind, and lets the row's setter store it at once.
// The names found are collected on the way. Only when all arguments are read are combinations
// checked, so their order on the command line does not decide what is allowed. The help text walks
// the same table, using the row order and the rows without help text for its layout.
enum class Kind { Switch, Text, Whole, Number, Choice };

// An option's value as its kind reads it.
struct Value {
  // Filled for every kind, since a choice and a text are stored from it; a switch leaves it empty.
  // The two numbers below stay 0 unless the kind is Whole or Number respectively.
  std::string text;
  long long whole = 0;
  double number = 0;
};

using Setter = void (*)(CommandLine&, const Value&);

// One row of the table. The three chained calls below work on a temporary row and hand it on by
// move, so a rule can be written directly behind the row it belongs to. They all write the one
// `why`, so a row can carry a single reason: chaining a second rule would replace the first one's
// wording.
struct Option {
  const char* name;
  Kind kind;
  const char* value;  // its name in the help (a choice's: the choices, between bars); none for a switch
  // Both ends are allowed values. Bounds of whole numbers are kept as doubles too, which is exact
  // up to 2^53, far above the largest one written out in the table, 4294967295.
  double min, max;    // of a whole number or a number
  // A row without help must come after one that has it: Help() joins it to the line before, and a
  // first row without text would leave it building a string_view from null.
  const char* help;   // its lines; none: it shares the help line of the option before it
  Setter set;
  // The options it cannot go with, refused as "NAME WHY: not with OTHER"; with `onlyWith`, every option but those.
  const char* why = nullptr;
  // Listing a pair on one side is enough, because every given option has its own list checked:
  // --replay lists --soak, while --soak does not list --replay.
  std::vector<std::string_view> notWith = {};
  std::vector<std::string_view> onlyWith = {};
  // Holds a single name, so an option can depend on one other option at most.
  const char* needs = nullptr;  // refused without this one, as "NAME WHY: it needs NEEDS"

  Option Refuses(const char* reason, std::vector<std::string_view> others) && {
    why = reason;
    notWith = std::move(others);
    return std::move(*this);
  }
  Option GoesOnlyWith(const char* reason, std::vector<std::string_view> others) && {
    why = reason;
    onlyWith = std::move(others);
    return std::move(*this);
  }
  Option Needs(const char* reason, const char* other) && {
    why = reason;
    needs = other;
    return std::move(*this);
  }
};

Option Switch(const char* name, const char* help, Setter set) { return {name, Kind::Switch, nullptr, 0, 0, help, set}; }
Option Text(const char* name, const char* value, const char* help, Setter set) {
  return {name, Kind::Text, value, 0, 0, help, set};
}
Option Whole(const char* name, const char* value, long long min, long long max, const char* help, Setter set) {
  return {name, Kind::Whole, value, static_cast<double>(min), static_cast<double>(max), help, set};
}
Option Number(const char* name, const char* value, double min, double max, const char* help, Setter set) {
  return {name, Kind::Number, value, min, max, help, set};
}
// The string of choices serves twice: Choices() splits it at the bars for checking, and the help
// prints it unsplit behind the option's name.
Option Choice(const char* name, const char* choices, const char* help, Setter set) {
  return {name, Kind::Choice, choices, 0, 0, help, set};
}

// In the order of the help.
const std::vector<Option>& Options() {
  // Built at the first call and kept until the program ends. Pointers to rows, as Find() returns
  // them, and views of their names therefore stay valid through the whole parse. The setters
  // capture nothing, which is what lets them be stored as plain function pointers.
  static const std::vector<Option> options = {
      Switch("--headless", "no window, GL or audio device",
             [](CommandLine& cl, const Value&) { cl.engine.headless = true; }),
      Number("--fixed-dt", "SECONDS", 0.0001, 1.0, "fixed frame time, for deterministic runs",
             [](CommandLine& cl, const Value& v) { cl.engine.fixedDt = v.number; }),
      Whole("--frames", "N", 0, 1'000'000'000, "end the run after N frames",
            [](CommandLine& cl, const Value& v) { cl.engine.maxFrames = v.whole; }),
      Number("--seconds", "S", 0, 1e7, "end the run after S seconds",
             [](CommandLine& cl, const Value& v) { cl.engine.maxSeconds = v.number; }),
      Text("--scene", "NAME", "start in another scene (\"MainMenu\", \"Ball Selection\", \"Ball Balancing\")",
           [](CommandLine& cl, const Value& v) { cl.engine.startScene = v.text; }),
      Whole("--level", "N", 1, Catalogue::kLevelCount,
            "start level N (" ROLLWAY_LEVEL_RANGE ") with ball B (" ROLLWAY_BALL_RANGE "), as the menu would",
            [](CommandLine& cl, const Value& v) { cl.level = static_cast<int>(v.whole); }),
      Whole("--ball", "B", 1, Catalogue::kBallCount, nullptr, [](CommandLine& cl, const Value& v) { cl.ball = static_cast<int>(v.whole); }),
      Whole("--autoplay", "N", 1, Catalogue::kLevelCount,
            "the bot plays level N (" ROLLWAY_LEVEL_RANGE ") along content/levels/levelNN.route.json, with the\n"
            "player's stick and jump button; exits 0 with the margins when the level is completed,\n"
            "1 with the reason (time out, lives lost, stuck) when not",
            [](CommandLine& cl, const Value& v) { cl.autoplay = static_cast<int>(v.whole); })
          .Refuses("plays its own level in the gameplay scene", {"--level", "--scene"}),
      Number("--autoplay-delay", "S", 0, 600, "the bot sets off S seconds later than it would",
             [](CommandLine& cl, const Value& v) { cl.autoplayDelay = v.number; })
          .Needs("delays the bot", "--autoplay"),
      Text("--route", "LINE",
           "the bot plays its route's line LINE (\"shortcut\", \"gems\") instead of the racing line",
           [](CommandLine& cl, const Value& v) { cl.autoplayLine = v.text; })
          .Needs("picks the bot's line", "--autoplay"),
      Switch("--hazards-off",
             "the level's hazards (bobs, blades, bars) are made non-solid before the bot sets off, to\n"
             "show what they cost it",
             [](CommandLine& cl, const Value&) { cl.hazardsOff = true; })
          .Needs("switches the bot's hazards off", "--autoplay"),
      Whole("--soak", "PASSES", 1, 1000,
            "play the whole game PASSES times in one run, through the menus, every level (some\n"
            "lost to the clock, then continued or restarted), the memory written after each pass\n"
            "and the data directory's files read back at the end; exits 1 if any of it went wrong,\n"
            "or if the run ends (a signal) before the soak does",
            [](CommandLine& cl, const Value& v) { cl.soak = static_cast<int>(v.whole); })
          .Refuses("plays the whole game through its menus, to its end",
                   {"--autoplay", "--overview", "--level", "--ball", "--scene", "--script", "--record", "--frames",
                    "--seconds"}),
      Switch("--run-figures", "at exit, log the frame times (median, 99th percentile) and the peak memory",
             [](CommandLine& cl, const Value&) { cl.engine.runFigures = true; }),
      Whole("--overview", "N", 1, Catalogue::kLevelCount,
            "draw level N whole, from above and at an angle, with its route (needs a window;\n"
            "with --screenshot FILE)",
            [](CommandLine& cl, const Value& v) { cl.overview = static_cast<int>(v.whole); })
          .Refuses("draws its own level in the gameplay scene", {"--level", "--scene"}),
      Text("--script", "FILE", "play a script of timed inputs (see README)",
           [](CommandLine& cl, const Value& v) { cl.script = v.text; }),
      Text("--dump-state", "FILE", "write the state as JSON when the run ends",
           [](CommandLine& cl, const Value& v) { cl.dumpState = v.text; }),
      Text("--record", "FILE",
           "record the run in the level (its input, frame times and the ball's track) and write\n"
           "it to FILE when the level ends or the game quits; refused at once when FILE's directory is\n"
           "missing or cannot be written or FILE is a directory, device or FIFO; exits 1 when the write\n"
           "fails at the end",
           [](CommandLine& cl, const Value& v) { cl.record = v.text; }),
      Text("--replay", "FILE",
           "play a recorded run again, windowed or headless: it starts the level directly and\n"
           "ends after the recorded last frame; one made by another version, or on a level whose\n"
           "file has changed since, is refused",
           [](CommandLine& cl, const Value& v) { cl.replay = v.text; })
          .Refuses("plays the recorded run alone, on its own level, screen, seed and frame time",
                   {"--record", "--script", "--autoplay", "--soak", "--overview", "--level", "--ball", "--scene",
                    "--seed", "--fixed-dt", "--width", "--height"}),
      Text("--data-dir", "DIR", "where saves, logs and screenshots go",
           [](CommandLine& cl, const Value& v) { cl.dataDir = v.text; }),
      Switch("--reset", "start from empty saves (the old file is kept as a backup)",
             [](CommandLine& cl, const Value&) { cl.reset = true; }),
      Whole("--seed", "N", 0, 4294967295LL, "seed of the random-number generator",
            [](CommandLine& cl, const Value& v) { cl.engine.seed = static_cast<unsigned>(v.whole); }),
      Whole("--width", "W", 160, 16384, "window size (default 1280x720)",
            [](CommandLine& cl, const Value& v) { cl.engine.width = static_cast<int>(v.whole); }),
      Whole("--height", "H", 120, 16384, nullptr,
            [](CommandLine& cl, const Value& v) { cl.engine.height = static_cast<int>(v.whole); }),
      Switch("--fullscreen", "start fullscreen (F11 toggles)",
             [](CommandLine& cl, const Value&) { cl.fullscreen = true; }),
      Switch("--no-vsync", "do not wait for the display", [](CommandLine& cl, const Value&) { cl.vsync = false; }),
      Whole("--max-fps", "N", 0, 10000, "frame cap when not waiting for the display (default 120, 0 = none)",
            [](CommandLine& cl, const Value& v) { cl.engine.maxFps = static_cast<int>(v.whole); }),
      Text("--screenshot", "FILE", "save a PNG after the last frame (with --frames) and exit",
           [](CommandLine& cl, const Value& v) { cl.screenshot = v.text; }),
      Switch("--physics-debug", "draw the collision shapes",
             [](CommandLine& cl, const Value&) { cl.physicsDebug = true; }),
      Switch("--offline", "behave as if the internet were unreachable",
             [](CommandLine& cl, const Value&) { cl.offline = true; }),
      Choice("--ads", "fill|no-fill|fail", "what rewarded videos do",
             [](CommandLine& cl, const Value& v) { cl.ads = v.text; }),
      Text("--content", "DIR", "content directory",
           [](CommandLine& cl, const Value& v) { cl.engine.contentDir = v.text; }),
      Text("--tidy", "FILE",
           "tidy a level file and exit: the children of its root (or of the object carrying\n"
           "validateMe) become Level_1, Level_2..., their first children Boat_1... tagged \"Boat\",\n"
           "and theirs untagged, with non-convex MeshColliders; objects with a gameplay tag are\n"
           "left alone. The file is rewritten: comments inside its JSON are dropped",
           [](CommandLine& cl, const Value& v) { cl.tidy = v.text; })
          .GoesOnlyWith("rewrites its file and exits", {"--content"}),
      Switch("--help", "this text", [](CommandLine& cl, const Value&) { cl.help = true; }),
  };
  return options;
}

// Under the options' lines.
constexpr const char* kHelpEnd =
R"(An empty value, and options that cannot go together (--soak with --autoplay, --replay, --level, --scene, --script,
--record, --frames or --seconds; --replay with --seed, --fixed-dt or the screen size; --autoplay or --overview with
--level or --scene; --tidy with anything but --content), are refused with status 2 and one line saying which.
)";

// Matches the whole name exactly: neither a shortened name nor the form "--frames=5" finds a row.
// Null means there is no such option, which the caller turns into the error.
const Option* Find(std::string_view name) {
  // The short form is replaced before the search, so the rest of the parse sees only "--help" and
  // the conflict rules need just that one spelling.
  if (name == "-h") name = "--help";
  for (const Option& option : Options()) {
    if (option.name == name) return &option;
  }
  return nullptr;
}

// "a, b or c"
std::string Listed(const std::vector<std::string_view>& items) {
  std::string all;
  for (size_t i = 0; i < items.size(); ++i) {
    // The conditional is evaluated before the +=, so exactly one separator is added ahead of each
    // item but the first. With three items, the second gets ", " (2 is not 3) and the third " or "
    // (3 is 3).
    if (i > 0) all += i + 1 == items.size() ? " or " : ", ";
    all += items[i];
  }
  return all;
}

// The views returned point into the characters passed in, so those must outlive the result; here
// they are string literals from the table.
std::vector<std::string_view> Choices(std::string_view bars) {
  std::vector<std::string_view> choices;
  for (size_t start = 0;;) {
    const size_t bar = bars.find('|', start);
    // For "fill|no-fill|fail" the bars are at 4 and 12, which gives the pieces from 0, 5 and 13.
    // On the last round `bar` is npos, and substr cuts the oversized length down to what is left,
    // "fail".
    choices.push_back(bars.substr(start, bar - start));
    if (bar == std::string_view::npos) return choices;
    start = bar + 1;
  }
}

// The range in the message is written by std::to_string with six decimals, so --fixed-dt reports
// "from 0.000100 to 1.000000". A smallest value below a millionth would show there as zero.
double ToNumber(const std::string& option, const std::string& text, double min, double max) {
  double v = 0;
  const char* end = text.data() + text.size();
  // from_chars ignores the locale, so the decimal point is a dot on every machine, and it skips
  // neither leading spaces nor a plus sign.
  auto [ptr, ec] = std::from_chars(text.data(), end, v);
  // Comparing `ptr` with `end` refuses trailing characters: "10s" parses as 10 but stops before
  // the "s". The finite test is needed beside the range because "nan" is accepted by the parser
  // and compares false with both bounds, so it would otherwise pass.
  if (ec != std::errc() || ptr != end || !std::isfinite(v) || v < min || v > max) {
    throw std::invalid_argument(option + " expects a number from " + std::to_string(min) + " to " +
                                std::to_string(max) + ", not '" + rw::Excerpt(text) + "'");
  }
  return v;
}

// Reads decimal digits only: "12.5" stops at the dot and "0x10" at the x, and both are refused for
// what is left over. A number too large for long long comes back as an error code, not as a
// wrapped value. A minus sign parses, so "-1" for --frames is refused by the lower bound of 0.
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

// Converts and checks, but stores nothing in the CommandLine; a bad value throws before the
// option's setter runs.
Value Read(const Option& option, const std::string& text) {
  Value v{text};
  switch (option.kind) {
    case Kind::Whole:
      // The casts undo the widening made by Whole(), so ToInt compares integers and the message
      // shows the bounds without decimals.
      v.whole = ToInt(option.name, text, static_cast<long long>(option.min), static_cast<long long>(option.max));
      break;
    case Kind::Number:
      v.number = ToNumber(option.name, text, option.min, option.max);
      break;
    case Kind::Choice: {
      const auto choices = Choices(option.value);
      // The comparison is exact, including upper and lower case: "--ads FAIL" is answered with
      // "--ads expects fill, no-fill or fail".
      if (std::find(choices.begin(), choices.end(), text) == choices.end()) {
        throw std::invalid_argument(std::string(option.name) + " expects " + Listed(choices));
      }
      break;
    }
    // Named one by one rather than left to a default, so that a compiler which checks switches
    // over enums can point here when a kind is added.
    case Kind::Switch:
    case Kind::Text:
      break;
  }
  return v;
}

// Expects the name as the table spells it. An option given twice is in the list twice, which
// changes nothing for this question.
bool Given(const std::vector<std::string_view>& given, std::string_view option) {
  return std::find(given.begin(), given.end(), option) != given.end();
}

// Compares the spelling only, after folding "." and "..": "out/./a.json" and "out/b/../a.json"
// both equal "out/a.json". The disk is not consulted, so the files need not exist yet.
bool SamePath(const std::string& a, const std::string& b) {
  return std::filesystem::path(a).lexically_normal() == std::filesystem::path(b).lexically_normal();
}

// Each refusal is one line naming the options: an option the run would ignore, or one that would cut short a run
// whose result comes only at its end, is a mistake to be told of before the run, not after it.
void RefuseConflicts(const CommandLine& cl, const std::vector<std::string_view>& given) {
  // Of several options that refuse each other, the one that refuses the most is named: it is the one that decides
  // what the run is (--tidy, which runs nothing, before --replay, which plays alone, before the bot's options).
  std::vector<const Option*> refusing;
  // Collected in table order, not in the order typed, so the same set of options gives the same
  // message however it is arranged.
  for (const Option& option : Options()) {
    if (Given(given, option.name) && (!option.notWith.empty() || !option.onlyWith.empty())) refusing.push_back(&option);
  }
  // An option with an `onlyWith` list refuses nearly everything and so ranks above any count. Of
  // the others, --replay refuses 12, --soak 9, and --autoplay and --overview 2 each. Hence "--soak
  // 2 --replay FILE" is reported as --replay's refusal.
  const auto breadth = [](const Option* o) { return o->onlyWith.empty() ? o->notWith.size() : SIZE_MAX; };
  // The sort has to be stable for options of equal breadth to keep their table order, which puts
  // --autoplay ahead of --overview.
  std::stable_sort(refusing.begin(), refusing.end(),
                   [&](const Option* a, const Option* b) { return breadth(a) > breadth(b); });
  for (const Option* option : refusing) {
    const std::string refusal = std::string(option->name) + " " + option->why + ": not with ";
    if (!option->onlyWith.empty()) {
      // --help goes with anything: it prints this text and runs nothing.
      for (const std::string_view other : given) {
        // The list of given options contains this option itself, so its own name must be passed
        // over or it would refuse itself. "--tidy FILE --content DIR" gets through; adding
        // "--frames 5" names --frames as the one that does not fit.
        if (other != option->name && other != "--help" && !Given(option->onlyWith, other)) {
          throw std::invalid_argument(refusal + std::string(other) + " (only " + Listed(option->onlyWith) +
                                      " goes with it)");
        }
      }
    }
    // Goes through the refusing row's list, so with several conflicts the first in that list is
    // named: --autoplay with both --scene and --level reports --level.
    for (const std::string_view other : option->notWith) {
      if (Given(given, other)) throw std::invalid_argument(refusal + std::string(other));
    }
  }
  // Runs after the refusals, so a missing partner is reported only when nothing given is refused
  // outright. "--soak 1 --route gems" ends here, with --route needing --autoplay, although --soak
  // would refuse that option in turn.
  for (const Option& option : Options()) {
    if (option.needs != nullptr && Given(given, option.name) && !Given(given, option.needs)) {
      throw std::invalid_argument(std::string(option.name) + " " + option.why + ": it needs " + option.needs);
    }
  }
  // What the table cannot say: refusals that depend on the values.
  if (cl.autoplay && cl.overview && *cl.autoplay != *cl.overview) {
    // The two may be combined when they agree: 3 and 3 pass, 3 and 4 are refused.
    throw std::invalid_argument("--autoplay " + std::to_string(*cl.autoplay) + " and --overview " +
                                std::to_string(*cl.overview) + " name different levels");
  }
  // Naming the gameplay scene itself together with a level or a ball is accepted, since that is
  // the scene they start. This cannot be a table row because it depends on which scene was named.
  if ((cl.level || cl.ball) && !cl.engine.startScene.empty() && cl.engine.startScene != kGameplaySceneName) {
    // When both were given, only --level is named.
    throw std::invalid_argument(std::string(cl.level ? "--level" : "--ball") + " starts the gameplay scene ('" +
                                kGameplaySceneName + "'): not with --scene '" + rw::Excerpt(cl.engine.startScene) +
                                "'");
  }
  if (!cl.record.empty()) {
    // Each of these options writes its own output, so sharing a path would let one file replace
    // the other. The first pair spells out its type because the element type of the list is
    // deduced from it; the bare braces after it then convert to the same type.
    for (const auto& [option, file] : {std::pair{"--dump-state", &cl.dumpState}, {"--screenshot", &cl.screenshot}}) {
      if (!file->empty() && SamePath(cl.record, *file)) {
        throw std::invalid_argument(std::string("--record and ") + option + " name the same file, " +
                                    rw::Excerpt(cl.record));
      }
    }
  }
}

std::string Usage(const Option& option) {
  return option.value == nullptr ? option.name : std::string(option.name) + " " + option.value;
}

std::string Help() {
  // The column where help text starts, and to which its further lines are indented.
  constexpr size_t kHelpColumn = 24;
  const std::vector<Option>& options = Options();
  std::string help = "usage: rollway [options]\n";
  for (size_t i = 0; i < options.size(); ++i) {
    // Safe from null only because the joining loop below moves `i` past each row without text, so
    // the outer loop lands on rows that have one.
    const std::string_view text = options[i].help;
    std::string names = "  ";
    names += Usage(options[i]);
    while (i + 1 < options.size() && options[i + 1].help == nullptr) names.append(" ").append(Usage(options[++i]));
    // Pads to the column, but keeps at least two spaces after longer names and never cuts them. "
    // --level N --ball B" has 20 characters and is padded to 24; "  --ads fill|no-fill|fail" has
    // 25, so its text starts at 27.
    names.resize(std::max(names.size() + 2, kHelpColumn), ' ');
    help += names;
    for (size_t start = 0;;) {
      // At the last line `end` is npos and substr takes the rest. The indent further down is added
      // only when another line follows, so no entry ends in stray spaces.
      const size_t end = text.find('\n', start);
      help.append(text.substr(start, end - start)).append("\n");
      if (end == std::string_view::npos) break;
      help.append(kHelpColumn, ' ');
      start = end + 1;
    }
  }
  return help + kHelpEnd;
}

}  // namespace

// The string is static so that the pointer returned stays valid after the call; it belongs to this
// function and must not be freed. The text is put together once, at the first call.
const char* CommandLineHelp() {
  static const std::string help = Help();
  return help.c_str();
}

// Expects the arguments without the program's name, as the first one is already looked up as an
// option. The first problem met ends the parse with an exception, so a caller never receives a
// half-filled result. --help does not end it early: it only sets its flag, and a mistake in the
// other options is still reported.
CommandLine ParseCommandLine(const std::vector<std::string>& args) {
  CommandLine cl;
  std::vector<std::string_view> given;
  for (size_t i = 0; i < args.size(); ++i) {
    const std::string& a = args[i];
    const Option* option = Find(a);
    if (option == nullptr) throw std::invalid_argument("unknown option '" + rw::Excerpt(a) + "' (see --help)");
    // Records the table's spelling, not the argument's, so "-h" enters as "--help". The views
    // point at the literals in the table and not at `args`.
    given.push_back(option->name);
    std::string text;
    if (option->kind != Kind::Switch) {
      // Whatever follows is taken as the value, even if it looks like an option: "--frames
      // --headless" fails in ToInt, because "--headless" is not a whole number.
      if (i + 1 >= args.size()) throw std::invalid_argument(rw::Excerpt(a) + " needs a value");
      // An empty value is a slip (an unset variable in a script), never a way of leaving the option out.
      if (args[i + 1].empty()) throw std::invalid_argument(rw::Excerpt(a) + " needs a value, not an empty one");
      // Advancing `i` here consumes the value, so the loop does not look it up as an option next.
      text = args[++i];
    }
    // Stored straight away, so when an option is repeated the last value stands: "--frames 5
    // --frames 9" leaves 9. Each of the values must still be valid, as each is read before it is
    // stored.
    option->set(cl, Read(*option, text));
  }
  // Comes before the check of the --record target, so options that contradict each other are
  // reported first, whatever the state of that file.
  RefuseConflicts(cl, given);
  if (!cl.record.empty()) {
    // Refused now, not after the run: the file is written only when the level ends or the game quits.
    if (const auto problem = rw::ReplaceTargetProblem(cl.record)) {
      throw std::invalid_argument("--record " + rw::Excerpt(cl.record) + ": " + *problem);
    }
  }
  return cl;
}

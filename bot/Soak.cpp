// The soak: passes through the menus and all the levels, the bot at the stick, the memory after every pass and the
// data directory's files read back at the end.
#include "bot/Soak.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <iostream>
#include <optional>

#include "gameplay/GamePlay.h"
#include "platform/core/FileIo.h"
#include "platform/core/Log.h"
#include "platform/services/Analytics.h"
#include "platform/services/FileAnalyticsBackend.h"
#include "platform/services/FilePrefsStore.h"
#include "platform/services/PrefsFile.h"
#include "platform/ui/UiQuery.h"
#include "services/DesktopSettings.h"
#include "services/Records.h"
#include "services/Replays.h"
#include "services/Catalogue.h"

namespace {

// A tap every few frames at most, as a hand would, so each tap's panel has come before the next.
constexpr uint64_t kPressEveryFrames = 10;
// The bot waits longer than any countdown, so the clock runs out.
constexpr double kOutwaitSeconds = 1e6;
constexpr int kLevelsPerPage = 5;
constexpr const char* kLobbyPlay = "BallSelectionInterface";
// The rating prompt may come over a panel after a completion; the soak answers it as a player in a hurry would.
constexpr const char* kRatingLater = "Later";

std::string Mb(double value) {
  char text[32];
  std::snprintf(text, sizeof text, "%.1f MB", value);
  return text;
}

// The level's outcome in the pass: most are won at once; every fifth from the second is lost to the clock and
// continued with a rewarded video, every fifth from the fourth lost and restarted.
enum class Variant { Win, Continue, Restart };
Variant VariantOf(int level) {
  if (level % 5 == 2) return Variant::Continue;
  if (level % 5 == 4) return Variant::Restart;
  return Variant::Win;
}

double WallSeconds() {
  return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

bool Shown(const rw::Ref<rw::GameObject>& object) { return object && object->activeInHierarchy(); }

// The level is on screen and in play: no result panel over it.
bool LevelInPlay() {
  const GamePlay* game = GamePlay::Instance.get();
  return game != nullptr && ShownLevelRoot() != nullptr && !Shown(game->GameOver) && !Shown(game->LevelComplete);
}

rw::Button* ButtonFor(const std::string& op, const rw::Json& arg) {
  return rw::FindButtonFor(rw::Engine::Get().scene(), op, arg.is_null() ? nullptr : &arg);
}

// The file's text, or none: with the reason it could not be read kept as a problem, or noted as not written yet
// (records and analytics come with the first finish and the first event).
std::optional<std::string> ReadForCheck(const std::filesystem::path& file, DataCheck& check) {
  std::error_code ec;
  if (!std::filesystem::exists(std::filesystem::symlink_status(file, ec))) {
    check.summary += rw::Format("{}: none yet; ", file.filename().string());
    return std::nullopt;
  }
  rw::FileText read = rw::ReadInputFile(file);
  if (!read) {
    check.problems.push_back(file.string() + " " + read.problem);
    return std::nullopt;
  }
  return std::move(read.text);
}

void CheckPrefs(const std::filesystem::path& file, DataCheck& check) {
  const std::optional<std::string> text = ReadForCheck(file, check);
  if (!text) return;
  const rw::ParsedPrefs prefs = rw::ParsePrefsText(*text);
  for (const rw::PrefsProblem& p : prefs.problems) {
    check.problems.push_back(file.string() + ":" + std::to_string(p.line) + ": " + p.what);
  }
  check.summary += rw::Format("{}: {} keys; ", file.filename().string(), prefs.values.size());
}

void CheckRecords(const std::filesystem::path& file, DataCheck& check) {
  const std::optional<std::string> text = ReadForCheck(file, check);
  if (!text) return;
  const ParsedRecords records = ParseRecords(*text, file.string());
  check.problems.insert(check.problems.end(), records.problems.begin(), records.problems.end());
  check.summary += rw::Format("{}: {} levels; ", file.filename().string(), records.records.size());
}

void CheckSettings(const std::filesystem::path& file, DataCheck& check) {
  const std::optional<std::string> text = ReadForCheck(file, check);
  if (!text) return;
  const ParsedDesktopSettings settings = ParseDesktopSettings(*text, file.string());
  check.problems.insert(check.problems.end(), settings.problems.begin(), settings.problems.end());
  check.summary += rw::Format("{}: read; ", file.filename().string());
}

// Each best run kept must still be a replay of the level as it is now.
void CheckBestRuns(const std::filesystem::path& contentDir, DataCheck& check) {
  int count = 0;
  for (int level = 1; level <= Catalogue::kLevelCount; ++level) {
    const std::filesystem::path file = BestRuns::PathOf(level);
    std::error_code ec;
    if (!std::filesystem::exists(file, ec)) continue;
    ++count;
    const LoadedReplay loaded = LoadReplayFile(file, contentDir);
    if (!loaded.replay) check.problems.push_back(loaded.problem);
  }
  check.summary += rw::Format("best runs: {}; ", count);
}

void CheckEvents(const std::filesystem::path& file, DataCheck& check) {
  const std::optional<std::string> text = ReadForCheck(file, check);
  if (!text) return;
  int line = 0;
  size_t at = 0;
  while (at < text->size()) {
    const size_t end = std::min(text->find('\n', at), text->size());
    ++line;
    const rw::Json event = rw::Json::parse(text->substr(at, end - at), nullptr, false);
    if (!event.is_object()) check.problems.push_back(rw::Format("{}:{}: not a JSON object", file.string(), line));
    at = end + 1;
  }
  check.summary += rw::Format("{}: {} events; ", file.filename().string(), line);
}

}  // namespace

DataCheck CheckDataFiles(const std::filesystem::path& dataDir) {
  DataCheck check;
  CheckPrefs(dataDir / rw::FilePrefsStore::kFileName, check);
  CheckRecords(dataDir / Records::kFileName, check);
  CheckSettings(dataDir / kDesktopSettingsFileName, check);
  if (const rw::Engine* engine = rw::Engine::Current()) CheckBestRuns(engine->options().contentDir, check);
  const std::filesystem::path events = dataDir / rw::FileAnalyticsBackend::kFileName;
  CheckEvents(events, check);
  std::filesystem::path old = events;
  old += ".old";
  std::error_code ec;
  if (std::filesystem::exists(old, ec)) CheckEvents(old, check);
  if (check.summary.size() >= 2) check.summary.resize(check.summary.size() - 2);
  return check;
}

Soak::Soak(std::vector<Route> routes, int passes) : routes_(std::move(routes)), passes_(passes) {
  // A first run opens on the consent; a data directory that has seen one opens on the lobby.
  steps_.push_back({.kind = Kind::Press, .op = "OnAccept", .skippable = true});
  for (int pass = 1; pass <= passes_; ++pass) PlanPass(pass);
}

void Soak::PlanPass(int pass) {
  auto press = [this, pass](std::string op, rw::Json arg = {}) {
    steps_.push_back({.kind = Kind::Press, .op = std::move(op), .arg = std::move(arg), .pass = pass});
  };
  for (int level = 1; level <= static_cast<int>(routes_.size()); ++level) {
    press(kLobbyPlay);
    // The balls swept one way and back (at an end the other arrow is taken), so every ball plays.
    press("BikeSelect", (level - 1) % 6 < 3);
    steps_.back().otherwise = !steps_.back().arg.get<bool>();
    press("BallSelectionToMainMenu");
    for (int page = 0; page < (level - 1) / kLevelsPerPage; ++page) press("NextLevelInterface", true);
    press("OnLevelClick", level - 1);
    press("SelectButtonForGameplay");
    const Variant variant = VariantOf(level);
    if (variant != Variant::Win) {
      steps_.push_back({.kind = Kind::LoseToClock, .level = level, .pass = pass});
      press(variant == Variant::Continue ? "Reward" : "RestartForPausedAndLevelFailed");
    }
    steps_.push_back({.kind = Kind::Play, .level = level, .pass = pass});
    press("MainMenuButtonHit");
  }
  steps_.push_back({.kind = Kind::PassDone, .pass = pass});
}

void Soak::PollInput(rw::InputState& input) {
  if (done_) return;
  if (next_ >= steps_.size()) {
    End(0);
    return;
  }
  const double now = rw::Engine::Get().time().realNow;
  if (passWallStart_ < 0) {
    passStartedAt_ = now;
    passWallStart_ = WallSeconds();
  }
  // A bot whose level has ended goes here, outside its own call.
  if (bot_ && botEnded_) bot_.reset();
  if (bot_) {
    bot_->PollInput(input);
    return;
  }
  const Step& step = steps_[next_];
  if (now - stepSince_ > kStepSeconds) {
    const std::string what =
        step.kind == Kind::Press ? "button calling " + step.op : "level " + std::to_string(step.level) + " in play";
    Say(rw::Format("soak: failed: no {} for {} s in scene '{}' (pass {}, step {})", what, kStepSeconds,
                   rw::Engine::Get().scene().name(), step.pass, next_));
    End(1);
    return;
  }
  RunStep(step, input);
}

void Soak::RunStep(const Step& step, rw::InputState& input) {
  switch (step.kind) {
    case Kind::Press:
      if (Press(step)) Next();
      break;
    case Kind::Play:
    case Kind::LoseToClock:
      if (LevelInPlay()) StartPlay(step);
      if (bot_) bot_->PollInput(input);
      break;
    case Kind::PassDone:
      if (ButtonFor(kLobbyPlay, {}) != nullptr) PassDone(step.pass);
      break;
  }
}

bool Soak::Press(const Step& step) {
  const uint64_t frame = rw::Engine::Get().time().frame;
  if (frame < lastPressFrame_ + kPressEveryFrames) return false;
  if (step.skippable && next_ + 1 < steps_.size()) {
    const Step& after = steps_[next_ + 1];
    if (ButtonFor(after.op, after.arg) != nullptr) return true;
  }
  rw::Button* button = ButtonFor(step.op, step.arg);
  bool wanted = button != nullptr;
  if (button == nullptr && !step.otherwise.is_null()) {
    button = ButtonFor(step.op, step.otherwise);
    wanted = button != nullptr;
  }
  if (button == nullptr) button = ButtonFor(kRatingLater, {});
  if (button == nullptr) return false;
  lastPressFrame_ = frame;
  button->Click();
  return wanted;
}

void Soak::StartPlay(const Step& step) {
  const size_t at = next_;
  Autoplay::Options options;
  options.level = step.level;
  options.delay = step.kind == Kind::LoseToClock ? kOutwaitSeconds : 0;
  options.onEnd = [this, at](int status, const std::string& line) { PlayEnded(steps_[at], status, line); };
  bot_ = std::make_unique<Autoplay>(routes_[static_cast<size_t>(step.level - 1)], std::move(options));
  botEnded_ = false;
}

void Soak::PlayEnded(const Step& step, int status, const std::string& line) {
  botEnded_ = true;
  const bool wanted = (status == 0) == (step.kind == Kind::Play);
  rw::Log::Info("soak: pass {}: {}", step.pass, line);
  if (wanted) {
    retries_ = 0;
    Next();
    return;
  }
  if (step.kind == Kind::LoseToClock || retries_ == kRetries) {
    Say(rw::Format("soak: failed: pass {}, level {}: {}", step.pass, step.level, line));
    End(1);
    return;
  }
  // The bot lost a level it was meant to win (a continue's shorter clock, an unlucky fall): the level again.
  ++retries_;
  Say(rw::Format("soak: pass {}, level {}: not won ({}); restarting it", step.pass, step.level, line));
  const GamePlay* game = GamePlay::Instance.get();
  std::vector<Step> again;
  const int pass = step.pass;
  if (game == nullptr || !Shown(game->GameOver)) {
    again.push_back({.kind = Kind::Press, .op = "PauseButtonHit", .pass = pass});
  }
  again.push_back({.kind = Kind::Press, .op = "RestartForPausedAndLevelFailed", .pass = pass});
  steps_.insert(steps_.begin() + static_cast<std::ptrdiff_t>(next_), again.begin(), again.end());
  stepSince_ = rw::Engine::Get().time().realNow;
}

void Soak::PassDone(int pass) {
  rw::Analytics::Flush();
  const std::optional<rw::MemoryFigures> memory = rw::ReadProcessMemory();
  if (memory) memory_.push_back(*memory);
  const double now = rw::Engine::Get().time().realNow;
  Say(rw::Format("soak: pass {} of {}: {} s played in {} s; resident {}, anonymous {}, peak resident {}", pass,
                 passes_, static_cast<int>(now - passStartedAt_), static_cast<int>(WallSeconds() - passWallStart_),
                 memory ? Mb(memory->residentMb) : "?",
                 memory ? Mb(memory->anonymousMb) : "?", memory ? Mb(memory->peakResidentMb) : "?"));
  passStartedAt_ = now;
  passWallStart_ = WallSeconds();
  Next();
}

void Soak::Next() {
  // Deferred: the step may have ended inside the bot, which goes with it.
  if (bot_) botEnded_ = true;
  ++next_;
  stepSince_ = rw::Engine::Get().time().realNow;
}

void Soak::End(int status) {
  // The bot stays until the soak goes: the end may come from inside its own call.
  done_ = true;
  if (status == 0 && memory_.size() >= 2) {
    // The first pass fills the caches and the records; growth is measured from the second on when there is one.
    const rw::MemoryFigures& base = memory_.size() >= 3 ? memory_[1] : memory_[0];
    const rw::MemoryFigures& last = memory_.back();
    const double growth = last.anonymousMb - base.anonymousMb;
    const bool flat = growth <= kGrowthToleranceMb;
    Say(rw::Format("soak: memory {}: anonymous {} after pass {}, {} after pass {} ({} allowed)",
                   flat ? "flat" : "grew", Mb(base.anonymousMb), memory_.size() >= 3 ? 2 : 1, Mb(last.anonymousMb),
                   memory_.size(), Mb(kGrowthToleranceMb)));
    if (!flat) status = 1;
  }
  rw::Analytics::Flush();
  const DataCheck check = CheckDataFiles(rw::Engine::Get().options().dataDir);
  for (const std::string& problem : check.problems) Say("soak: damaged: " + problem);
  Say(rw::Format("soak: data files {}: {}", check.problems.empty() ? "valid" : "damaged", check.summary));
  if (!check.problems.empty()) status = 1;
  Say(rw::Format("soak: {}", status == 0 ? "passed" : "failed"));
  rw::Input::ReleaseHeld();
  rw::Engine::Get().RequestQuit(status);
}

bool Soak::ReportCutShort() const {
  if (done_) return false;
  const int pass = next_ < steps_.size() ? steps_[next_].pass : passes_;
  Say(rw::Format("soak: failed: the run ended before the soak did, in pass {} of {} (step {})", std::max(pass, 1),
                 passes_, next_));
  return true;
}

void Soak::Say(const std::string& line) {
  std::cout << line << std::endl;
  rw::Log::Info("{}", line);
}

std::vector<std::string> InstallSoak(rw::Engine& engine, int passes) {
  std::vector<Route> routes;
  std::vector<std::string> problems;
  for (int level = 1; level <= Catalogue::kLevelCount; ++level) {
    RouteRead read = LoadRoute(engine.options().contentDir, level);
    problems.insert(problems.end(), read.problems.begin(), read.problems.end());
    if (read.route) routes.push_back(std::move(*read.route));
  }
  if (!problems.empty()) return problems;
  engine.AddSubsystem(std::make_unique<Soak>(std::move(routes), passes));
  return {};
}

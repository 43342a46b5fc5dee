// RunRecording: the gameplay scene's runs through the engine's input recorder.
#include "gameplay/RunRecording.h"

#include <algorithm>

#include "actors/BallsInPlay.h"
#include "actors/TimerGame.h"
#include "gameplay/GamePlay.h"
#include "services/Catalogue.h"
#include "gameplay/GhostBall.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/services/ActiveServices.h"
#include "platform/services/FileOps.h"
#include "platform/ui/InputReplay.h"
#include "services/PrefKeys.h"

namespace {

// Runs are recorded in this scene only. SceneUnloading closes the old run and copies the prefs,
// SceneLoaded begins a recording from that copy and adds the ghost, and Tick samples the ball.
// RunFinished takes a last sample before the run is kept or written. The recorder may be absent,
// and then the ghost is still created.
constexpr const char* kGameplayScene = "Ball Balancing";

rw::InputRecorder* Recorder() { return rw::Engine::Get().Find<rw::InputRecorder>(); }

}  // namespace

RunRecording& RunRecording::Install(rw::Engine& engine, Options options) {
  if (options.record) rw::InputRecorder::Install(engine);
  // A writer killed in the middle of writing --record's file left its temporary beside it.
  if (!options.file.empty()) {
    const std::filesystem::path dir = options.file.parent_path().empty() ? "." : options.file.parent_path();
    rw::RemoveDeadWritersTemporaries(dir, options.file.filename().string());
  }
  return engine.Ensure<RunRecording>(std::move(options));
}

void RunRecording::SceneUnloading() {
  if (inGameplay_) {
    WriteRecordFile();
    if (rw::InputRecorder* recorder = Recorder()) recorder->End();
  }
  inGameplay_ = false;
  ghostShown_ = false;
  // Before the next scene wakes and writes its own.
  prefsAtLoad_ = rw::ActiveServices().prefs->All();
}

void RunRecording::SceneLoaded() {
  rw::Engine& engine = rw::Engine::Get();
  if (engine.scene().name() != kGameplayScene) return;
  const GamePlay* game = GamePlay::Instance.get();
  if (game == nullptr) {
    rw::Log::Warn("record: the gameplay scene has no gameplay controller; its run is not recorded");
    return;
  }
  inGameplay_ = true;
  written_ = false;
  // The level and ball the controller's creation step settled on from the stored ones (a restart from the
  // completion panel stores the next level and marks it, for one).
  level_ = std::clamp(game->levelIndex + 1, 1, Catalogue::kLevelCount);
  if (rw::InputRecorder* recorder = Recorder()) {
    ReplayGame replayGame;
    replayGame.level = level_;
    replayGame.ball = std::clamp(game->ballIndex + 1, 1, Catalogue::kBallCount);
    replayGame.levelHash = LevelContentHash(engine.options().contentDir, level_);
    replayGame.prefs = prefsAtLoad_;
    recorder->Begin(GameFields(replayGame));
    recorder->replay().version = kGameVersion;
  }
  if (known_.contains(level_)) {
    ShowGhost();
  } else {
    StartReading(level_);
  }
}

void RunRecording::Tick(double) {
  if (reading_.valid()) TakeRead(false);
  if (inGameplay_) SampleTrack(false);
}

void RunRecording::StartReading(int level) {
  if (reading_.valid()) TakeRead(true);
  if (known_.contains(level)) return;
  const std::filesystem::path file = BestRuns::PathOf(level);
  if (file.empty()) {
    known_[level] = {};
    return;
  }
  // Off the game thread: a long kept run takes a while to read, and the level is played meanwhile.
  reading_ = std::async(std::launch::async, &BestRuns::Read, level, file, rw::Engine::Get().options().contentDir);
}

void RunRecording::TakeRead(bool wait) {
  if (!wait && reading_.wait_for(std::chrono::seconds(0)) != std::future_status::ready) return;
  BestRunRead read = reading_.get();
  const int level = read.level;
  std::optional<GameReplay> best = BestRuns::Take(std::move(read));
  KnownBest& known = known_[level];
  known.kept = best.has_value();
  if (best) known.track = std::move(best->replay.track);
  if (inGameplay_ && level == level_) ShowGhost();
}

void RunRecording::ShowGhost() {
  const auto it = known_.find(level_);
  if (ghostShown_ || it == known_.end() || it->second.track.empty()) return;
  ghostShown_ = true;
  GhostBall::Create(rw::Engine::Get().scene(), it->second.track);
}

void RunRecording::SampleTrack(bool last) {
  rw::InputRecorder* recorder = Recorder();
  const TimerGame* timer = TimerGame::Instance.get();
  const rw::GameObject* ball = BallInPlay();
  if (recorder == nullptr || !recorder->recording() || recorder->full() || timer == nullptr || ball == nullptr) return;
  std::vector<rw::TrackSample>& track = recorder->replay().track;
  const double t = timer->SecondsUsed();
  if (!track.empty() && (t <= track.back().time || (!last && t < track.back().time + kTrackStep))) return;
  track.push_back({t, ball->transform().position(), ball->transform().rotation()});
}

// A new best time, or one as good when the level's best time has no run that plays beside it (a process killed
// between the two writes, a damaged or outdated file).
bool RunRecording::KeepsBest(const RunResult& result) const {
  if (result.newBestTime) return true;
  const auto known = known_.find(result.level);
  if (known == known_.end() || known->second.kept) return false;
  const std::optional<LevelRecord> record = Records::Of(result.level);
  return record && result.seconds <= record->bestSeconds;
}

void RunRecording::RunFinished(const RunResult& result) {
  rw::Engine* engine = rw::Engine::Current();
  RunRecording* self = engine != nullptr ? engine->Find<RunRecording>() : nullptr;
  rw::InputRecorder* recorder = engine != nullptr ? engine->Find<rw::InputRecorder>() : nullptr;
  if (self == nullptr || recorder == nullptr || !recorder->recording() || result.level != self->level_) return;
  if (self->reading_.valid()) self->TakeRead(true);
  self->SampleTrack(true);
  if (self->KeepsBest(result)) {
    if (recorder->full()) {
      rw::Log::Warn("best run: the run of level {} lasted past what a replay holds; it is not kept", result.level);
    } else if (BestRuns::Keep(result.level, recorder->Text())) {
      self->known_[result.level] = {true, recorder->replay().track};
    }
  }
  self->WriteRecordFile();
}

void RunRecording::Finish() {
  if (reading_.valid()) TakeRead(true);
  if (inGameplay_) WriteRecordFile();
}

void RunRecording::WriteRecordFile() {
  rw::InputRecorder* recorder = Recorder();
  if (options_.file.empty() || recorder == nullptr || !recorder->recording()) return;
  if (const auto problem = WriteReplayFile(options_.file, recorder->Text())) {
    rw::Log::Error("record: cannot write {}: {}", options_.file.string(), *problem);
    recordFailed_ = true;
    return;
  }
  recordFailed_ = false;
  if (!written_) rw::Log::Info("record: the run is written to {}", options_.file.string());
  written_ = true;
}

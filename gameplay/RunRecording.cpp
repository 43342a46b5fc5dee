// RunRecording: the gameplay scene's runs through the engine's input recorder.
#include "gameplay/RunRecording.h"

#include <algorithm>

#include "actors/BallCollision.h"
#include "actors/TimerGame.h"
#include "gameplay/GhostBall.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/services/ActiveServices.h"
#include "platform/ui/InputReplay.h"
#include "services/PrefKeys.h"
#include "services/Replays.h"

namespace {

constexpr const char* kGameplayScene = "Ball Balancing";

int PrefOr(const std::map<std::string, int>& prefs, const char* key) {
  const auto it = prefs.find(key);
  return it == prefs.end() ? 0 : it->second;
}

rw::InputRecorder* Recorder() { return rw::Engine::Get().Find<rw::InputRecorder>(); }

}  // namespace

RunRecording& RunRecording::Install(rw::Engine& engine, Options options) {
  if (options.record) rw::InputRecorder::Install(engine);
  return engine.Ensure<RunRecording>(std::move(options));
}

void RunRecording::SceneUnloading() {
  if (inGameplay_) {
    WriteRecordFile();
    if (rw::InputRecorder* recorder = Recorder()) recorder->End();
  }
  inGameplay_ = false;
  // Before the next scene wakes and writes its own.
  prefsAtLoad_ = rw::ActiveServices().prefs->All();
}

void RunRecording::SceneLoaded() {
  rw::Engine& engine = rw::Engine::Get();
  if (engine.scene().name() != kGameplayScene) return;
  inGameplay_ = true;
  written_ = false;
  level_ = std::clamp(PrefOr(prefsAtLoad_, PrefKeys::kSaveLevelValue) + 1, 1, Records::kLevelCount);
  if (rw::InputRecorder* recorder = Recorder()) {
    ReplayGame game;
    game.level = level_;
    game.ball = std::clamp(PrefOr(prefsAtLoad_, PrefKeys::kSaveBikeValue) + 1, 1, 4);
    game.levelHash = LevelContentHash(engine.options().contentDir, level_);
    game.prefs = prefsAtLoad_;
    recorder->Begin(GameFields(game));
    recorder->replay().version = kGameVersion;
  }
  if (std::optional<GameReplay> best = BestRuns::Of(level_); best && !best->replay.track.empty()) {
    GhostBall::Create(engine.scene(), std::move(best->replay.track));
  }
}

void RunRecording::Tick(double) {
  if (inGameplay_) SampleTrack(false);
}

void RunRecording::SampleTrack(bool last) {
  rw::InputRecorder* recorder = Recorder();
  const TimerGame* timer = TimerGame::Instance.get();
  const rw::GameObject* ball = BallCollision::BallInPlay();
  if (recorder == nullptr || !recorder->recording() || timer == nullptr || ball == nullptr) return;
  std::vector<rw::TrackSample>& track = recorder->replay().track;
  const double t = timer->SecondsUsed();
  if (!track.empty() && (t <= track.back().time || (!last && t < track.back().time + kTrackStep))) return;
  track.push_back({t, ball->transform().position(), ball->transform().rotation()});
}

void RunRecording::RunFinished(const RunResult& result) {
  rw::Engine* engine = rw::Engine::Current();
  RunRecording* self = engine != nullptr ? engine->Find<RunRecording>() : nullptr;
  rw::InputRecorder* recorder = engine != nullptr ? engine->Find<rw::InputRecorder>() : nullptr;
  if (self == nullptr || recorder == nullptr || !recorder->recording() || result.level != self->level_) return;
  self->SampleTrack(true);
  if (result.newBestTime) BestRuns::Keep(result.level, recorder->Text());
  self->WriteRecordFile();
}

void RunRecording::Finish() {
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

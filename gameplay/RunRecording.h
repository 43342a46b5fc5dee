// Every run in the gameplay scene recorded as it is played: kept as the level's best run when it sets the best
// time, written to --record's file when it ends, and the level's kept best run shown as a ghost.
#pragma once

#include <filesystem>
#include <future>
#include <map>
#include <string>
#include <vector>

#include "platform/core/Engine.h"
#include "platform/core/ReplayFile.h"
#include "services/Records.h"
#include "services/Replays.h"

class RunRecording : public rw::Subsystem {
 public:
  // Game seconds between two samples of the ball's track; the ghost goes in between.
  static constexpr double kTrackStep = 0.05;

  struct Options {
    bool record = true;           // false while a replay plays: only the ghost
    std::filesystem::path file;   // --record; empty for none
  };
  static RunRecording& Install(rw::Engine& engine, Options options);
  explicit RunRecording(Options options) : options_(std::move(options)) {}

  // A finished run (what Records::Submit made of it): kept as the level's best when it is one, and written to
  // --record's file. Nothing without a recording running.
  static void RunFinished(const RunResult& result);
  // The process ends: the run so far is written to --record's file.
  void Finish();
  // The last write of --record's file failed (it was logged): the run ends with a non-zero status.
  bool RecordFailed() const { return recordFailed_; }

  void SceneUnloading() override;
  void SceneLoaded() override;
  void Tick(double realDelta) override;

 private:
  // What is known of a level's kept best run, read once in a process and followed as new ones are kept.
  struct KnownBest {
    bool kept = false;  // a run that plays is kept
    std::vector<rw::TrackSample> track;
  };

  void SampleTrack(bool last);
  void WriteRecordFile();
  void StartReading(int level);
  // The best run being read, taken in when it is done (at once with `wait`).
  void TakeRead(bool wait);
  void ShowGhost();
  bool KeepsBest(const RunResult& result) const;

  Options options_;
  std::map<std::string, int> prefsAtLoad_;
  bool inGameplay_ = false;
  bool written_ = false;
  bool recordFailed_ = false;
  bool ghostShown_ = false;
  int level_ = 0;
  std::map<int, KnownBest> known_;
  std::future<BestRunRead> reading_;
};

// The soak: one process plays the whole game again and again as a player would go through it — the ball selection,
// the level select, every level won by the bot, some first lost to the clock and then continued or restarted, back
// to the menu — and writes the memory after every pass, so that a leak shows as growth from pass to pass. At the
// end it reads back every file the game keeps in the data directory.
#pragma once

#include <filesystem>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "bot/Autoplay.h"
#include "platform/core/Engine.h"
#include "platform/core/RunFigures.h"

class Soak : public rw::Subsystem {
 public:
  // Real seconds a step may wait for its button (or its level) before the soak gives up on it.
  static constexpr double kStepSeconds = 60;
  // How much the anonymous memory of the last pass may exceed that of the pass it is compared with.
  static constexpr double kGrowthToleranceMb = 2;
  // A level the bot did not win when it was meant to is restarted this many times before the soak fails.
  static constexpr int kRetries = 2;

  Soak(std::vector<Route> routes, int passes);
  void PollInput(rw::InputState& input) override;
  int Priority() const override { return 100; }  // with the scripts and the bot: after the devices
  // The run ended before the soak did (a signal, the window closed): says so, where it was, and returns true; a soak
  // not played to its end has proved nothing.
  bool ReportCutShort() const;

 private:
  enum class Kind { Press, Play, LoseToClock, PassDone };
  struct Step {
    Kind kind = Kind::Press;
    std::string op{};
    rw::Json arg{};
    rw::Json otherwise{};    // the argument pressed instead when no button calls the operation with `arg`
    bool skippable = false;  // passed over when the next step's button is already there (the first run's consent)
    int level = 0;
    int pass = 0;
  };
  void PlanPass(int pass);
  void RunStep(const Step& step, rw::InputState& input);
  bool Press(const Step& step);
  void StartPlay(const Step& step);
  void PlayEnded(const Step& step, int status, const std::string& line);
  void PassDone(int pass);
  void Next();
  void End(int status);
  static void Say(const std::string& line);

  std::vector<Route> routes_;  // level 1 first
  int passes_ = 0;
  std::vector<Step> steps_;
  size_t next_ = 0;
  double stepSince_ = 0;  // real time the current step began
  uint64_t lastPressFrame_ = 0;
  std::unique_ptr<Autoplay> bot_;
  bool botEnded_ = false;
  int retries_ = 0;
  double passStartedAt_ = 0;  // the engine's real clock (the fixed frames' sum in a headless run)
  double passWallStart_ = -1;
  std::vector<rw::MemoryFigures> memory_;  // after each pass
  bool done_ = false;
};

// What one data directory's files say when read back with the game's own readers: the problems, each naming the
// file and the place, and a line on what was read.
struct DataCheck {
  std::vector<std::string> problems;
  std::string summary;
};
DataCheck CheckDataFiles(const std::filesystem::path& dataDir);

// Installs the soak for --soak PASSES: reads every level's route; returns the problems when one cannot be played.
std::vector<std::string> InstallSoak(rw::Engine& engine, int passes);

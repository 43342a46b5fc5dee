// Start-up and shut-down of the game.
#include "app/Game.h"

#include <csignal>
#include <cstdlib>
#include <filesystem>

#include "bot/Autoplay.h"
#include "bot/Overview.h"
#include "bot/Soak.h"
#include "frontend/LevelPictures.h"
#include "gameplay/RunRecording.h"
#include "platform/audio/AudioSystem.h"
#include "platform/core/Log.h"
#include "platform/core/SceneLoader.h"
#include "platform/core/ScriptRunner.h"
#include "platform/input/InputDevices.h"
#include "platform/input/VirtualPad.h"
#include "platform/physics/Physics.h"
#include "platform/render/RenderStartup.h"
#include "platform/render/Renderer.h"
#include "platform/services/ActiveServices.h"
#include "platform/services/DataDir.h"
#include "platform/services/DesktopServices.h"
#include "platform/services/LinkNoticeView.h"
#include "platform/services/MemoryPrefsStore.h"
#include "platform/services/PlayerPrefs.h"
#include "platform/services/RewardedOverlay.h"
#include "platform/services/RewardedOverlayView.h"
#include "platform/services/ServiceHost.h"
#include "platform/ui/InputReplay.h"
#include "platform/ui/UiRenderer.h"
#include "services/DesktopSettings.h"
#include "services/RatingReport.h"
#include "services/PrefKeys.h"
#include "services/Replays.h"

namespace {

// The gameplay pause and resume buttons' operations: P and a gamepad's Start press the one that can be pressed.
constexpr const char* kPauseOperation = "PauseButtonHit";
constexpr const char* kResumeOperation = "ResumeButtonHit";
constexpr double kAutoplayFrameSeconds = 1.0 / 60;
// Below this the interface, which scales with the window, draws its smallest letters too small to read.
constexpr glm::ivec2 kSmallestWindow{640, 360};

// --level and --ball store the level and ball as the menu would and start straight in the gameplay scene.
void StoreDirectStart(const CommandLine& cl, rw::EngineOptions& options) {
  const std::optional<int> level = cl.autoplay ? cl.autoplay : cl.overview ? cl.overview : cl.level;
  if (!level && !cl.ball) return;
  if (level) rw::PlayerPrefs::SetInt(PrefKeys::kSaveLevelValue, *level - 1);
  if (cl.ball) rw::PlayerPrefs::SetInt(PrefKeys::kSaveBikeValue, *cl.ball - 1);
  rw::PlayerPrefs::SetInt(PrefKeys::kRestartButtonClicked, 0);
  options.startScene = kGameplaySceneName;
}

// --replay: the recorded run's screen, seed and preferences (kept in memory), started in the level as the
// recording was. Only the log is written: watching a run again must not change the player's saves or records.
void PrepareReplay(const GameReplay& replay, rw::EngineOptions& options) {
  options.dataDir.clear();
  options.width = replay.replay.width;
  options.height = replay.replay.height;
  options.seed = replay.replay.seed;
  options.fixedDt.reset();
  options.startScene = kGameplaySceneName;
}

void UseReplayPrefs(const GameReplay& replay, rw::ServiceSet& set) {
  auto prefs = std::make_unique<rw::MemoryPrefsStore>();
  for (const auto& [key, value] : ReplayStartPrefs(replay.game)) prefs->SetInt(key, value);
  set.prefs = std::move(prefs);
}

// Broken content ends the run with its message and status 1; a signal that stopped a load ends it as a quit does.
int RefusedContent(const rw::ContentError& e) {
  if (dynamic_cast<const rw::LoadStopped*>(&e) != nullptr) {
    rw::Log::Info("quit requested by a signal while loading");
    return 0;
  }
  rw::Log::Error("{}", e.what());
  return 1;
}

// Script commands for the outside services: online, offline, ads fill|no-fill|fail, ad close|watch.
void AddServiceScriptCommands() {
  rw::ScriptRunner::AddCommand("online", 0, 0, [](const std::vector<std::string>&) {
    rw::ActiveServices().device->SetInternetReachable(true);
    return std::string();
  });
  rw::ScriptRunner::AddCommand("offline", 0, 0, [](const std::vector<std::string>&) {
    rw::ActiveServices().device->SetInternetReachable(false);
    return std::string();
  });
  rw::ScriptRunner::AddCommand("ads", 1, 1, [](const std::vector<std::string>& args) {
    const auto outcome = rw::ParseAdOutcome(args[0]);
    if (!outcome) return std::string("ads takes fill, no-fill or fail");
    rw::ActiveServices().ads->SetOutcome(*outcome);
    return std::string();
  });
  rw::ScriptRunner::AddCommand("ad", 1, 1, [](const std::vector<std::string>& args) {
    rw::RewardedOverlay* overlay = rw::ActiveServices().ads->Overlay();
    if (overlay == nullptr || !overlay->IsShowing()) return std::string("no rewarded video is showing");
    if (args[0] == "close") {
      overlay->CloseEarly();
    } else if (args[0] == "watch") {
      overlay->SkipToEnd();
    } else {
      return std::string("ad takes close or watch");
    }
    return std::string();
  });
}

// The files a run needs before its engine exists: the content's settings and, for --replay, the recorded run.
// Each refusal is logged; false ends the run.
bool ReadStartFiles(const CommandLine& cl, const std::filesystem::path& contentDir, rw::Settings& settings,
                    std::optional<GameReplay>& replay) {
  try {
    settings = rw::Settings::Load(contentDir / "settings.json");
  } catch (const rw::SettingsError& e) {
    rw::Log::Error("{}", e.what());
    return false;
  }
  if (cl.replay.empty()) return true;
  LoadedReplay loaded = LoadReplayFile(cl.replay, contentDir);
  if (!loaded.replay) {
    rw::Log::Error("{}", loaded.problem);
    return false;
  }
  replay = std::move(loaded.replay);
  return true;
}

// The engine's options: the command line's, then what a replay and the bots ask for.
void FinishEngineOptions(const CommandLine& cl, const std::optional<GameReplay>& replay, rw::EngineOptions& options) {
  if (replay) PrepareReplay(*replay, options);
  // A bot's headless run goes as fast as the machine allows, frame after frame of the same length.
  if ((cl.autoplay || cl.soak) && options.headless && !options.fixedDt) options.fixedDt = kAutoplayFrameSeconds;
  // A screenshot without --frames is of frame 60, or of the last frame when a script or the bot decides the run's
  // length.
  if (!cl.screenshot.empty() && !options.maxFrames && cl.script.empty() && !cl.autoplay) {
    options.maxFrames = rw::kDefaultScreenshotFrames;
  }
}

void StartServices(rw::Engine& engine, const CommandLine& cl, const rw::Settings& settings,
                   const std::optional<GameReplay>& replay) {
  const rw::EngineOptions& options = engine.options();
  rw::DesktopServiceOptions serviceOptions;
  serviceOptions.dataDir = options.dataDir;
  serviceOptions.headless = options.headless;
  serviceOptions.reset = cl.reset;
  serviceOptions.offline = cl.offline;
  if (cl.ads) serviceOptions.adsOutcome = rw::ParseAdOutcome(*cl.ads);
  serviceOptions.clock = [&engine] { return engine.time().realNow; };
  rw::ServiceHost& services = rw::ServiceHost::Of(engine);
  services.Hold(rw::MakeDesktopServices(settings, serviceOptions));
  InstallRatingReport(*services.set().rating);
  if (replay) UseReplayPrefs(*replay, services.set());
  AddServiceScriptCommands();
  rw::AddVirtualPadScriptCommands();
}

// The build list, the script and the bots' routes are checked before any window or device opens, so broken input
// ends the run at once, with the status returned. Each scene is built when it is loaded (the first one, before the
// first frame), which refuses a broken one with its place; the tests build every scene of the list.
std::optional<int> LoadRunInput(rw::Engine& engine, const CommandLine& cl) {
  try {
    engine.LoadBuildList();
    if (!cl.script.empty()) engine.AddSubsystem(rw::ScriptRunner::FromFile(cl.script));
    // A route the bot cannot read ends the run with each of its problems.
    const auto refused = [](const std::vector<std::string>& problems) {
      for (const std::string& problem : problems) rw::Log::Error("{}", problem);
      return !problems.empty();
    };
    if (cl.autoplay && refused(InstallAutoplay(engine, {*cl.autoplay, cl.autoplayDelay, cl.autoplayLine, cl.hazardsOff}))) return 1;
    if (cl.soak && refused(InstallSoak(engine, *cl.soak))) return 1;
  } catch (const rw::ContentError& e) {
    return RefusedContent(e);
  }
  return std::nullopt;
}

// The sound device, the window and what draws in it, and the input devices; a headless run opens only the input.
// False ends the run: the window could not open, or what was asked needs one.
bool OpenDevices(rw::Engine& engine, const CommandLine& cl) {
  const rw::EngineOptions& options = engine.options();
  rw::AudioSystem& audio = engine.Ensure<rw::AudioSystem>();
  if (options.headless) {
    audio.RenderClipsAhead();
    rw::InputDevices::Install(engine, nullptr).SetPauseOperations(kPauseOperation, kResumeOperation);
    if (!cl.screenshot.empty()) rw::Log::Warn("--screenshot needs a window; a --headless run saves none");
    if (cl.overview) {
      rw::Log::Error("--overview draws the level: it needs a window, not --headless");
      return false;
    }
    return true;
  }
  audio.OpenDevice();
  rw::DisplayOptions display{options.width,
                             options.height,
                             // The command line wins for this run; the file is left as it is.
                             cl.fullscreen || ActiveDesktopSettings().fullscreen,
                             cl.vsync && ActiveDesktopSettings().vsync,
                             kStartColour,
                             options.contentDir,
                             options.dataDir,
                             cl.screenshot,
                             static_cast<uint64_t>(options.maxFrames.value_or(0)),
                             kSmallestWindow};
  std::string error;
  rw::Window* window = rw::StartRendering(engine, display, error);
  if (window == nullptr) return false;
  FollowWindowFullscreen(*window);
  rw::Renderer& renderer = *engine.Find<rw::Renderer>();
  rw::AddInterfaceOverlay(renderer);
  if (cl.physicsDebug) {
    renderer.AddLineSource([](const rw::AddLine& add) {
      for (const rw::PhysicsDebugLine& line : rw::Physics::DebugLines()) add(line.from, line.to, line.color);
    });
  }
  if (cl.overview) InstallOverview(engine, renderer, *cl.overview);
  InstallLevelPictures(engine, renderer);
  rw::InputDevices::Install(engine, window).SetPauseOperations(kPauseOperation, kResumeOperation);
  return true;
}

// The first scene: the one --level, --ball or a replay starts in, or the build list's first. Returns the run's
// status when it cannot be loaded.
std::optional<int> LoadFirstScene(rw::Engine& engine, const CommandLine& cl, const rw::EngineOptions& given,
                                  bool replaying) {
  rw::EngineOptions options = given;
  try {
    if (!replaying) StoreDirectStart(cl, options);
    if (options.startScene.empty()) {
      engine.LoadNow(0);
    } else {
      engine.LoadNow(options.startScene);
    }
  } catch (const rw::ContentError& e) {
    const int status = RefusedContent(e);
    // A signal during the first load has cut the soak short too.
    const Soak* soak = engine.Find<Soak>();
    return status == 0 && soak != nullptr && soak->ReportCutShort() ? 1 : status;
  }
  return std::nullopt;
}

}  // namespace

int RunGame(const CommandLine& cl) {
  // Under a file-size limit a write then fails with EFBIG, which is reported, instead of killing the game.
  std::signal(SIGXFSZ, SIG_IGN);
  rw::EngineOptions options = cl.engine;
  options.dataDir = rw::ResolveDataDir(cl.dataDir ? std::optional<std::filesystem::path>(*cl.dataDir) : std::nullopt);
  if (!options.dataDir.empty()) rw::Log::SetFile(options.dataDir / "rollway.log");

  const std::filesystem::path contentDir =
      options.contentDir.empty() ? std::filesystem::path(ROLLWAY_CONTENT_DIR) : options.contentDir;
  rw::Settings settings;
  std::optional<GameReplay> replay;
  if (!ReadStartFiles(cl, contentDir, settings, replay)) return 1;
  FinishEngineOptions(cl, replay, options);

  rw::Engine engine(options);
  rw::Engine::InstallSignalHandlers();
  rw::Log::Info("seed {}", engine.seed());
  LoadDesktopSettings();
  StartServices(engine, cl, settings, replay);
  if (const std::optional<int> refused = LoadRunInput(engine, cl)) return *refused;

  RunRecording& recording = RunRecording::Install(engine, {!replay, cl.record});
  if (!OpenDevices(engine, cl)) return 1;
  if (replay) {
    // The replay's input stands in for the devices'.
    engine.Find<rw::InputDevices>()->SetMuted(true);
    rw::InputPlayer::Install(engine, std::move(replay->replay));
  }
  rw::RewardedOverlayView::Create(engine.scene());
  rw::LinkNoticeView::Create(engine.scene());
  // The player's remapped controls, once the desktop settings are read.
  ApplyControlBindings(ActiveDesktopSettings().controls);
  if (const std::optional<int> refused = LoadFirstScene(engine, cl, options, replay.has_value())) return *refused;

  rw::Log::Info("{}", kGameReadyLine);
  int status = engine.Run();
  recording.Finish();
  // Each of these has logged why: the run did not do what was asked of it.
  if (recording.RecordFailed() && status == 0) status = 1;
  if (const Soak* soak = engine.Find<Soak>(); soak != nullptr && soak->ReportCutShort() && status == 0) status = 1;
  if (!cl.dumpState.empty() && !engine.WriteDump(cl.dumpState) && status == 0) status = 1;
  rw::Log::Info("exit {}", status);
  return status;
}

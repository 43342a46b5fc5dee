// Start-up and shut-down of the game.
#include "app/Game.h"

#include <cstdlib>
#include <filesystem>

#include "platform/core/Log.h"
#include "platform/core/ScriptRunner.h"

namespace {

std::filesystem::path DefaultDataDir() {
  if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg != nullptr && *xdg != '\0') {
    return std::filesystem::path(xdg) / "rollway";
  }
  if (const char* home = std::getenv("HOME"); home != nullptr && *home != '\0') {
    return std::filesystem::path(home) / ".local/share/rollway";
  }
  return std::filesystem::temp_directory_path() / "rollway";
}

std::filesystem::path PrepareDataDir(const CommandLine& cl) {
  std::filesystem::path dir = cl.dataDir ? std::filesystem::path(*cl.dataDir) : DefaultDataDir();
  std::error_code ec;
  std::filesystem::create_directories(dir, ec);
  if (ec) {
    const auto fallback = std::filesystem::temp_directory_path() / "rollway";
    rw::Log::Warn("cannot use the data directory {} ({}); using {} for this run", dir.string(), ec.message(),
                  fallback.string());
    std::filesystem::create_directories(fallback, ec);
    dir = fallback;
  }
  return dir;
}

// Every scene of the build list is built once, so broken content stops the game before it starts.
void CheckContent(rw::Engine& engine) {
  for (int i = 0; i < static_cast<int>(engine.buildList().size()); ++i) engine.BuildScene(i);
}

}  // namespace

int RunGame(const CommandLine& cl) {
  rw::EngineOptions options = cl.engine;
  options.dataDir = PrepareDataDir(cl);
  rw::Log::SetFile(options.dataDir / "rollway.log");

  rw::Engine engine(options);
  rw::Engine::InstallSignalHandlers();
  rw::Log::Info("seed {}", engine.seed());
  try {
    engine.LoadBuildList();
    CheckContent(engine);
    if (!cl.script.empty()) engine.AddSubsystem(rw::ScriptRunner::FromFile(cl.script));
    if (options.startScene.empty()) {
      engine.LoadNow(0);
    } else {
      engine.LoadNow(options.startScene);
    }
  } catch (const rw::ContentError& e) {
    rw::Log::Error("{}", e.what());
    return 1;
  }

  const int status = engine.Run();
  if (!cl.dumpState.empty()) engine.WriteDump(cl.dumpState);
  rw::Log::Info("exit {}", status);
  return status;
}

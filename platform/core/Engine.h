// The engine: the frame loop (written once, here), the routine scheduler, scene loading and the subsystems.
#pragma once

#include <atomic>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

#include "platform/core/Input.h"
#include "platform/core/Registry.h"
#include "platform/core/Routine.h"
#include "platform/core/Scene.h"
#include "platform/core/Time.h"

namespace rw {

class RunFigures;

struct EngineOptions {
  bool headless = false;
  std::optional<double> fixedDt;        // fixed frame time; otherwise measured
  std::optional<long long> maxFrames;   // end the run after this many frames
  std::optional<double> maxSeconds;     // ... or this much real (or fixed) time
  std::string startScene;               // name; empty means build index 0
  std::filesystem::path contentDir;     // where content/ lives
  std::filesystem::path dataDir;        // every file the game writes
  std::optional<unsigned> seed;
  int maxFps = 120;                     // frame cap when there is no vsync; 0 means none
  int width = 1280;
  int height = 720;
  // At the end of Run, log the frame times (median, 99th percentile) and the peak memory (RunFigures.h).
  bool runFigures = false;
};

// A part of the platform that the loop calls at fixed points (physics, rendering, devices, audio).
class Subsystem {
 public:
  virtual ~Subsystem() = default;
  // Step 1: read devices into the input state.
  virtual void PollInput(InputState& input) { (void)input; }
  // Step 4, once per fixed step, after every FixedUpdate: step the world and deliver contacts.
  virtual void FixedStep(float dt) { (void)dt; }
  // Step 8.
  virtual void Render() {}
  // After routines resume in step 6 (outside services' callbacks run there).
  virtual void Tick(double realDelta) { (void)realDelta; }
  // Before a scene's objects are torn down, and after the new scene is woken.
  virtual void SceneUnloading() {}
  virtual void SceneLoaded() {}
  // Lets go of what the subsystem holds down (keys, sticks, fingers on controls) until it is pressed anew.
  virtual void ReleaseHeld() {}
  // Lower runs first within each step.
  virtual int Priority() const { return 0; }
};

struct SceneEntry {
  std::string name;
  std::filesystem::path file;  // relative to the content directory
};

class Engine {
 public:
  explicit Engine(EngineOptions options = {});
  ~Engine();
  Engine(const Engine&) = delete;
  Engine& operator=(const Engine&) = delete;

  static Engine* Current();
  static Engine& Get();

  const EngineOptions& options() const { return options_; }
  TimeState& time() { return time_; }
  InputState& input() { return input_; }
  // Every held axis, button and key back to neutral, in the input state and in every subsystem that holds them.
  void ReleaseHeldInput();
  Scene& scene() { return *scene_; }
  // Window points; starts at the configured width and height (see Screen.h).
  Vec2 screenSize() const { return screenSize_; }
  void SetScreenSize(const Vec2& size);

  // State that belongs to this engine and goes with it: one T per engine, made on first use (the renderer's
  // lists of cameras and meshes, the on-screen controls, the sky). It outlives every scene of the engine.
  template <class T>
  std::shared_ptr<T> Local() {
    std::shared_ptr<void>& slot = locals_[&kLocalTag<T>];
    if (!slot) slot = std::make_shared<T>();
    return std::static_pointer_cast<T>(slot);
  }

  // ---- scenes ----
  // Reads content/build.json: {"scenes": [{"name": "MainMenu", "file": "scenes/MainMenu.json"}, ...]}.
  void LoadBuildList();
  void SetBuildList(std::vector<SceneEntry> list) { buildList_ = std::move(list); }
  const std::vector<SceneEntry>& buildList() const { return buildList_; }
  int BuildIndexOf(std::string_view name) const;
  // Takes effect at the end of the frame. An unknown name is logged; it fails as a broken scene does: the running
  // scene stays and its components' OnSceneLoadFailed runs at the end of the frame.
  void RequestLoad(std::string_view name);
  void RequestLoad(int buildIndex);
  // Loads at once (outside a frame: start-up and tests). Throws ContentError and keeps the old scene on failure.
  void LoadNow(std::string_view name);
  void LoadNow(int buildIndex);
  // Builds a scene from a file without running it, to check content; throws ContentError.
  std::unique_ptr<Scene> BuildScene(int buildIndex);
  void LoadSceneFile(const std::filesystem::path& file, std::string name, int buildIndex);

  // ---- the loop ----
  void RunFrame();
  void RunFrames(int count);
  // Runs frames until `seconds` of real (or fixed) time have passed.
  void RunSeconds(double seconds);
  // Until quit or the frame/time limit; returns the exit status.
  int Run();
  void RequestQuit(int status = 0);
  bool quitRequested() const { return quitRequested_; }
  int exitStatus() const { return exitStatus_; }
  // Runs every OnApplicationQuit hook once.
  void Quit();
  // A frame time for the next frames, in place of the measured one (tests, --fixed-dt).
  void SetFixedFrameTime(std::optional<double> dt) { fixedDt_ = dt; }
  // Each frame's time asked from `source` (a replay's recorded times) while it gives one, over a fixed or measured
  // one; a windowed run is paced to it, a headless one runs as fast as it can.
  using FrameTimeSource = std::function<std::optional<double>()>;
  void SetFrameTimeSource(FrameTimeSource source) { frameTimeSource_ = std::move(source); }
  // The renderer says whether swaps wait for the display; without that the loop sleeps to the frame cap.
  void SetVsyncActive(bool active) { vsyncActive_ = active; }
  // While nothing of the game can be seen (a minimised or hidden window) frames slow to kBackgroundFps, vsync or
  // not: some systems stop waiting for the display then, and a minimised game must not keep a core busy.
  static constexpr int kBackgroundFps = 10;
  void SetBackground(bool background) { background_ = background; }
  bool background() const { return background_; }
  // The shortest time a frame of Run() takes, in seconds: 0 when frames run as fast as they can (a fixed frame
  // time, vsync doing the pacing, or no cap).
  double FrameBudget() const;
  // SIGINT and SIGTERM end the run through the engine, quit hooks included.
  static void InstallSignalHandlers();
  // Whether such a signal has come and not yet been acted on (long work such as a load checks it).
  static bool QuitSignalled();

  // ---- routines ----
  void StartRoutine(Component& owner, Routine routine);
  void StopRoutines(const Component& owner);
  size_t routineCount() const;

  // ---- subsystems ----
  void AddSubsystem(std::unique_ptr<Subsystem> subsystem);
  template <class T>
  T* Find() const {
    for (const auto* list : {&subsystems_, &pendingSubsystems_}) {
      for (const auto& s : *list) {
        if (auto* t = dynamic_cast<T*>(s.get())) return t;
      }
    }
    return nullptr;
  }
  template <class T, class... Args>
  T& Ensure(Args&&... args) {
    if (T* t = Find<T>()) return *t;
    auto owned = std::make_unique<T>(std::forward<Args>(args)...);
    T& ref = *owned;
    AddSubsystem(std::move(owned));
    return ref;
  }

  // ---- state dump ----
  // A part of this engine's state under its own key of the dump; a second contributor of a key replaces the first.
  using DumpContributor = std::function<Json()>;
  void AddDumpContributor(std::string key, DumpContributor contributor);
  // A key of every engine's dump, computed from the engine (the interface's texts), registered once by the code
  // that knows it, at start-up: [[maybe_unused]] const bool kAdded = Engine::AddDumpSection("texts", ...).
  using DumpSection = std::function<Json(Engine& engine)>;
  static bool AddDumpSection(std::string key, DumpSection section);
  Json DumpState();
  // False, with a log line naming the file and why, when it could not be written whole.
  bool WriteDump(const std::filesystem::path& file);

  // ---- random ----
  unsigned seed() const { return seed_; }

 private:
  void FrameBody(double realDelta);
  void RunStarts();
  void RunFixedSteps();
  void ResumeRoutines();
  void EndOfFrame();
  void DoLoad(int buildIndex);
  // The requested load, made at the end of the frame; a failure is told to the running scene.
  void LoadRequested();
  void TellLoadFailed(const std::string& scene);
  std::unique_ptr<Scene> BuildSceneFile(const std::filesystem::path& file, std::string name, int buildIndex);
  void PaceFrame(double frameStart);
  void LogRunFigures();
  // Calls fn for every started, active, enabled component of the scene, in order; safe against edits meanwhile.
  template <class Fn>
  void ForEachActive(Fn&& fn);
  void TakeSnapshot();
  template <class Fn>
  void ForEachSubsystem(Fn&& fn);
  void MergePendingSubsystems();

  struct RoutineEntry {
    Component* owner;
    std::weak_ptr<char> ownerToken;
    Routine::Handle handle;
  };

  EngineOptions options_;
  TimeState time_;
  InputState input_;
  std::unique_ptr<Scene> scene_;
  std::vector<SceneEntry> buildList_;
  std::optional<int> pendingLoad_;
  // A request that named no scene, told at the end of the frame as a failed load.
  std::optional<std::string> unknownLoad_;
  std::vector<std::unique_ptr<Subsystem>> subsystems_;
  // Added while the loop walks the list; they join it at the start of the next step.
  std::vector<std::unique_ptr<Subsystem>> pendingSubsystems_;
  int walkingSubsystems_ = 0;
  std::vector<RoutineEntry> routines_;
  std::vector<std::pair<std::string, DumpContributor>> dumpContributors_;
  std::optional<double> fixedDt_;
  FrameTimeSource frameTimeSource_;
  std::optional<double> sourcedDt_;
  double lastFrameClock_ = -1;
  bool quitRequested_ = false;
  bool quitHooksRun_ = false;
  int exitStatus_ = 0;
  unsigned seed_ = 0;
  bool vsyncActive_ = false;
  bool background_ = false;
  Engine* previous_ = nullptr;
  std::vector<Component*> snapshot_;
  Vec2 screenSize_;
  std::unique_ptr<RunFigures> runFigures_;
  // Keyed by the address of a tag per type, not by typeid: clang's type_info compares by name, so two types of the
  // same name in two unnamed namespaces would share one slot and each read the other's object as its own.
  template <class T>
  static constexpr char kLocalTag = 0;
  std::unordered_map<const void*, std::shared_ptr<void>> locals_;
};

// The current engine's T (Engine::Local), or, with no engine running, one T shared by everything made outside an
// engine (plain unit tests).
template <class T>
std::shared_ptr<T> EngineLocal() {
  if (Engine* engine = Engine::Current()) return engine->Local<T>();
  static const std::shared_ptr<T> outside = std::make_shared<T>();
  return outside;
}

// ---- what game code calls ----
class SceneManager {
 public:
  static void LoadScene(std::string_view name);
  static void LoadScene(int buildIndex);
  static const Scene& GetActiveScene();
};

GameObject* Instantiate(const GameObject& original, const Vec3& position, const Quat& rotation,
                        Transform* parent = nullptr);
GameObject* Instantiate(const GameObject& original, Transform* parent = nullptr);
void Destroy(GameObject& object);
void Destroy(Component& component);
GameObject* FindWithTag(std::string_view tag);
GameObject* FindByPath(std::string_view path);
template <class T>
T* FindObjectOfType() {
  return Engine::Get().scene().FindObjectOfType<T>();
}

class Application {
 public:
  static void Quit();
};

// The one seeded generator (--seed).
class Random {
 public:
  static void Seed(unsigned seed);
  // Uniform in [min, max], both ends possible.
  static float Range(float min, float max);
  // Uniform integer in [min, maxExclusive).
  static int Range(int min, int maxExclusive);
  static float Value() { return Range(0.0f, 1.0f); }
  // The generator's whole state as text, and back: a replay starts where the recorded run's generator stood.
  static std::string SaveState();
  // False, leaving the generator as it was, when the text is not such a state.
  static bool LoadState(const std::string& state);
};

}  // namespace rw

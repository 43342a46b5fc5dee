// The frame loop, the routine scheduler and scene loading.
#include "platform/core/Engine.h"

#include <algorithm>
#include <chrono>
#include <csignal>
#include <nlohmann/json.hpp>
#include <random>
#include <sstream>
#include <thread>

#include "platform/core/Component.h"
#include "platform/core/FileIo.h"
#include "platform/core/Log.h"
#include "platform/core/RunFigures.h"
#include "platform/core/SceneLoader.h"
#include "platform/core/Screen.h"

namespace rw {
namespace {

// The innermost live engine. Each engine remembers the one it replaced in previous_, so engines
// can nest, and the facades at the end of the file reach whichever is current.
Engine* g_current = nullptr;
// Set by the signal handler and taken back by the first frame that sees it, whichever engine runs
// that frame.
std::atomic<bool> g_signalQuit{false};
// Bounds the simulation work of one frame, so that slow fixed steps cannot make each following
// frame owe more of them.
constexpr int kMaxFixedStepsPerFrame = 8;
// In seconds. Sums of frame times carry rounding error, so a deadline missed by less than this
// counts as reached instead of costing one more frame.
constexpr double kClockSlack = 1e-9;
// How often, in wall seconds, a run that keeps its figures reads its memory: rarely enough to cost nothing.
constexpr double kMemorySampleSeconds = 0.25;

// Seconds since the first call, on a clock that does not jump when the system time is changed.
// Only differences between two readings mean anything.
double WallClock() {
  using Clock = std::chrono::steady_clock;
  static const Clock::time_point start = Clock::now();
  return std::chrono::duration<double>(Clock::now() - start).count();
}

// The reference outlives the temporary shared pointer because the engine's locals, or the static
// used when there is no engine, keep the object alive. Do not hold it past the engine.
std::mt19937& Generator() { return *EngineLocal<std::mt19937>(); }

// A function-local static, so that code registering a section while other files' statics are still
// being initialised finds the list already built.
std::vector<std::pair<std::string, Engine::DumpSection>>& DumpSections() {
  static std::vector<std::pair<std::string, Engine::DumpSection>> sections;
  return sections;
}

// Only stores a flag, since little else is allowed inside a signal handler. FrameBody does the
// logging and the quitting.
void OnSignal(int) { g_signalQuit = true; }

}  // namespace

// Starts with an empty, nameless scene of index -1, so scene() has something to return before the
// first load. options_ is declared before screenSize_, which reads it.
Engine::Engine(EngineOptions options)
    : options_(std::move(options)),
      scene_(std::make_unique<Scene>("", -1)),
      previous_(g_current),
      screenSize_(glm::max(Vec2(static_cast<float>(options_.width), static_cast<float>(options_.height)), Vec2(1))) {
  // Must come before Random::Seed, which finds its generator through the current engine; otherwise
  // the seed would go to another engine's generator or to the shared one.
  g_current = this;
  fixedDt_ = options_.fixedDt;
  if (options_.runFigures) runFigures_ = std::make_unique<RunFigures>();
  seed_ = options_.seed ? *options_.seed : std::random_device{}();
  Random::Seed(seed_);
  if (options_.contentDir.empty()) options_.contentDir = ROLLWAY_CONTENT_DIR;
}

// Coroutine frames go first, while the components their locals may refer to still exist, then the
// scene, then the subsystems. This engine stays current throughout, so destructors that use the
// facades still find it.
Engine::~Engine() {
  for (auto& entry : routines_) {
    if (entry.handle) entry.handle.destroy();
  }
  routines_.clear();
  scene_.reset();
  subsystems_.clear();
  pendingSubsystems_.clear();
  // Last: the scene's objects and the subsystems may still reach their lists while they go.
  locals_.clear();
  if (g_current == this) g_current = previous_;
}

Engine* Engine::Current() { return g_current; }

// For callers that cannot work without an engine: it aborts rather than return null. Code that may
// run without one uses Current().
Engine& Engine::Get() {
  if (g_current == nullptr) {
    Log::Error("no engine is running");
    std::abort();
  }
  return *g_current;
}

void Engine::InstallSignalHandlers() {
  struct sigaction action {};
  action.sa_handler = OnSignal;
  sigemptyset(&action.sa_mask);
  sigaction(SIGINT, &action, nullptr);
  sigaction(SIGTERM, &action, nullptr);
}

// Only looks at the flag. Clearing it is left to FrameBody, so a long load that stops because of
// the signal still leads to a quit at the next frame.
bool Engine::QuitSignalled() { return g_signalQuit.load(); }

// ---- scenes ----

void Engine::LoadBuildList() {
  // Entries are gathered in a local list and moved into place at the end, so a malformed file
  // leaves the previous list untouched. An entry's position becomes its build index.
  const auto file = options_.contentDir / "build.json";
  Json j = ReadJsonFile(file);
  LoadContext ctx(file.string());
  if (!j.is_object() || !j.contains("scenes") || !j["scenes"].is_array()) {
    ctx.Fail("expected {\"scenes\": [{\"name\": ..., \"file\": ...}]}");
  }
  std::vector<SceneEntry> list;
  for (size_t i = 0; i < j["scenes"].size(); ++i) {
    const Json& e = j["scenes"][i];
    // The two pushes put the position, such as scenes then 2 for the third entry, into the context
    // of an error message. The two pops below must match them.
    ctx.Push("scenes");
    ctx.Push(std::to_string(i));
    if (!e.is_object() || !e.contains("name") || !e["name"].is_string() || !e.contains("file") ||
        !e["file"].is_string()) {
      ctx.Fail("expected {\"name\": string, \"file\": string}");
    }
    list.push_back({e["name"].get<std::string>(), e["file"].get<std::string>()});
    ctx.Pop();
    ctx.Pop();
  }
  buildList_ = std::move(list);
}

// Exact, case-sensitive comparison; of two entries with the same name the first is found. -1 means
// no match.
int Engine::BuildIndexOf(std::string_view name) const {
  for (size_t i = 0; i < buildList_.size(); ++i) {
    if (buildList_[i].name == name) return static_cast<int>(i);
  }
  return -1;
}

// Only records the wish, so a component can call it from its own hook without its scene being torn
// down beneath it. A later valid request replaces an earlier one.
void Engine::RequestLoad(std::string_view name) {
  const int index = BuildIndexOf(name);
  if (index < 0) {
    Log::Error("no scene named '{}' in the build list", name);
    unknownLoad_ = std::string(name);
    return;
  }
  pendingLoad_ = index;
}

void Engine::RequestLoad(int buildIndex) {
  if (buildIndex < 0 || buildIndex >= static_cast<int>(buildList_.size())) {
    Log::Error("no scene with build index {}", buildIndex);
    // There is no name to report, so the failure hook receives the index as text: a request for 7
    // in a list of five arrives as "#7".
    unknownLoad_ = Format("#{}", buildIndex);
    return;
  }
  pendingLoad_ = buildIndex;
}

// Unlike RequestLoad, this replaces the scene before returning and lets errors reach the caller,
// so it must not be called from a hook or a routine.
void Engine::LoadNow(std::string_view name) {
  const int index = BuildIndexOf(name);
  if (index < 0) throw ContentError(Format("no scene named '{}' in the build list", name));
  DoLoad(index);
}

void Engine::LoadNow(int buildIndex) {
  if (buildIndex < 0 || buildIndex >= static_cast<int>(buildList_.size())) {
    throw ContentError(Format("no scene with build index {}", buildIndex));
  }
  DoLoad(buildIndex);
}

std::unique_ptr<Scene> Engine::BuildScene(int buildIndex) {
  const SceneEntry& entry = buildList_.at(static_cast<size_t>(buildIndex));
  return BuildSceneFile(entry.file, entry.name, buildIndex);
}

// Touches neither scene_ nor the running objects, and wakes nothing. If the loader throws, the
// half-built scene is simply freed.
std::unique_ptr<Scene> Engine::BuildSceneFile(const std::filesystem::path& file, std::string name, int buildIndex) {
  auto next = std::make_unique<Scene>(std::move(name), buildIndex);
  SceneLoader(options_.contentDir).Build(*next, file);
  return next;
}

void Engine::LoadSceneFile(const std::filesystem::path& file, std::string name, int buildIndex) {
  const double loadStart = WallClock();
  // Built first and in full, so that broken content leaves the running scene as it was.
  std::unique_ptr<Scene> next = BuildSceneFile(file, std::move(name), buildIndex);
  // Subsystems are told while the old objects still exist, so they can let go of them in an
  // orderly way.
  ForEachSubsystem([](Subsystem& s) { s.SceneUnloading(); });
  // Every routine ends with a load; loads happen between frames, so none of them is running now.
  for (auto& entry : routines_) {
    if (entry.handle) entry.handle.destroy();
  }
  routines_.clear();
  // What TearDown hands back is adopted before the new scene wakes, so the Awake hooks there
  // already find the survivors in place.
  auto kept = scene_->TearDown();
  next->Adopt(std::move(kept));
  // The new scene has to be current before Wake, because Instantiate, FindWithTag and the other
  // facades called from Awake work on Engine::scene().
  scene_ = std::move(next);
  // Nothing held in the old scene carries into the new one.
  ReleaseHeldInput();
  scene_->Wake();
  ForEachSubsystem([](Subsystem& s) { s.SceneLoaded(); });
  Log::Info("scene '{}' loaded in {} ms", scene_->name(), static_cast<int>((WallClock() - loadStart) * 1000 + 0.5));
}

void Engine::DoLoad(int buildIndex) {
  const SceneEntry& entry = buildList_.at(static_cast<size_t>(buildIndex));
  LoadSceneFile(entry.file, entry.name, buildIndex);
}

// ---- the loop ----

template <class Fn>
void Engine::ForEachSubsystem(Fn&& fn) {
  // New subsystems join only at the outermost walk. A callback may start a nested walk, for
  // instance through ReleaseHeldInput, and growing or sorting the vector then would break the loop
  // outside it.
  if (walkingSubsystems_ == 0) MergePendingSubsystems();
  ++walkingSubsystems_;
  for (auto& s : subsystems_) fn(*s);
  --walkingSubsystems_;
}

template <class Fn>
void Engine::ForEachActive(Fn&& fn) {
  // Each component is checked again just before its call, since an earlier hook in the same pass
  // may have disabled or destroyed it. One whose Start has not run yet is passed over until
  // RunStarts reaches it.
  TakeSnapshot();
  for (size_t i = 0; i < snapshot_.size(); ++i) {
    Component* c = snapshot_[i];
    if (c->started_ && c->isActiveAndEnabled()) fn(*c);
  }
}

// Copies the list, so hooks may add components without disturbing the loop. The buffer is shared
// and reused by all these loops, so one loop must be over before another takes its snapshot.
void Engine::TakeSnapshot() {
  const auto& ordered = scene_->OrderedComponents();
  snapshot_.assign(ordered.begin(), ordered.end());
}

// Chooses the frame time: the source if it gives one, then the fixed time, then the measured time.
// The first measured frame has no predecessor and counts as a sixtieth of a second.
void Engine::RunFrame() {
  double realDelta = 0;
  const double now = WallClock();
  sourcedDt_ = frameTimeSource_ ? frameTimeSource_() : std::nullopt;
  if (sourcedDt_) {
    realDelta = *sourcedDt_;
  } else if (fixedDt_) {
    realDelta = *fixedDt_;
  } else {
    realDelta = lastFrameClock_ < 0 ? 1.0 / 60.0 : now - lastFrameClock_;
  }
  // Updated even when the time was not measured, so that going back to measured time does not
  // yield one huge step.
  lastFrameClock_ = now;
  FrameBody(realDelta);
}

void Engine::FrameBody(double realDelta) {
  // exchange reads and clears in one step, so one signal is acted on once. The current frame still
  // runs to its end.
  if (g_signalQuit.exchange(false)) {
    Log::Info("quit requested by a signal");
    RequestQuit(0);
  }
  ++time_.frame;

  // 1. Input.
  input_.BeginFrame();
  ForEachSubsystem([this](Subsystem& s) { s.PollInput(input_); });

  // 2. Clocks.
  time_.unscaledDelta = static_cast<float>(std::clamp(realDelta, 0.0, static_cast<double>(Time::kMaxRealDelta)));
  // With a time scale of 0 the scaled clock and the fixed steps stand still, while Update still
  // runs with a delta of 0 and realNow moves on.
  time_.delta = time_.unscaledDelta * time_.timeScale;
  time_.realNow += time_.unscaledDelta;
  time_.scaledNow += time_.delta;

  // 3. Start.
  RunStarts();

  // 4. Fixed steps.
  RunFixedSteps();

  // 5. Update.
  ForEachActive([](Component& c) { c.RunHook("Update", [&c] { c.Update(); }); });

  // 6. Routines, then the services' callbacks.
  ResumeRoutines();
  ForEachSubsystem([this](Subsystem& s) { s.Tick(time_.unscaledDelta); });

  // 7. LateUpdate.
  ForEachActive([](Component& c) { c.RunHook("LateUpdate", [&c] { c.LateUpdate(); }); });

  // 8. Render.
  ForEachSubsystem([](Subsystem& s) { s.Render(); });

  // 9. End of frame.
  EndOfFrame();
}

void Engine::RunStarts() {
  TakeSnapshot();
  for (size_t i = 0; i < snapshot_.size(); ++i) {
    Component* c = snapshot_[i];
    if (c->started_ || !c->isActiveAndEnabled()) continue;
    // Set before the call, so a Start that throws, or that disables and re-enables its component,
    // is not run twice. Components created during this pass are not in the snapshot and start next
    // frame.
    c->started_ = true;
    c->RunHook("Start", [c] { c->Start(); });
  }
}

void Engine::RunFixedSteps() {
  // Left-over time carries to the next frame. With 2.5 steps' worth gathered, two steps run and
  // half a step stays; with 10.5, eight run and the other 2.5 are dropped.
  time_.accumulator += time_.delta;
  int steps = 0;
  while (time_.accumulator + kClockSlack >= Time::kFixedDeltaTime) {
    if (steps == kMaxFixedStepsPerFrame) {
      // Too far behind to catch up: drop the backlog rather than spiral.
      time_.accumulator = 0;
      break;
    }
    // While this is set, Time::DeltaTime and UnscaledDeltaTime return the fixed step, so code
    // shared by Update and FixedUpdate gets the right value in both.
    time_.inFixedStep = true;
    ForEachActive([](Component& c) { c.RunHook("FixedUpdate", [&c] { c.FixedUpdate(); }); });
    ForEachSubsystem([](Subsystem& s) { s.FixedStep(Time::kFixedDeltaTime); });
    time_.inFixedStep = false;
    time_.accumulator -= Time::kFixedDeltaTime;
    ++steps;
  }
  // The slack can let a step run a hair early and leave a tiny negative remainder.
  if (time_.accumulator < 0) time_.accumulator = 0;
}

void Engine::EndOfFrame() {
  // Destroyed objects are flushed only here, after the frame's component loops, and before a load
  // so that they are gone when the scene changes.
  scene_->FlushDestroyed();
  LoadRequested();
  // Passing the current status keeps an exit code that was set earlier. The first frame has number
  // 1, so a limit of 1 runs exactly one frame.
  if (options_.maxFrames && static_cast<long long>(time_.frame) >= *options_.maxFrames) RequestQuit(exitStatus_);
  if (options_.maxSeconds && time_.realNow + kClockSlack >= *options_.maxSeconds) RequestQuit(exitStatus_);
}

void Engine::LoadRequested() {
  if (unknownLoad_) {
    // Taken out and cleared before the hooks run, so a request made inside OnSceneLoadFailed is
    // not lost. If it names a known scene, that scene is loaded just below, in this same frame.
    const std::string name = std::move(*unknownLoad_);
    unknownLoad_.reset();
    // A later request of the same frame that names a scene wins, as it would over any other.
    if (!pendingLoad_) TellLoadFailed(name);
  }
  if (!pendingLoad_) return;
  const int index = *pendingLoad_;
  // Cleared before loading, so that a request made by the new scene's Awake survives and is served
  // at the end of the next frame.
  pendingLoad_.reset();
  const std::string name = buildList_[static_cast<size_t>(index)].name;
  try {
    DoLoad(index);
  } catch (const LoadStopped& e) {
    Log::Info("{}", e.what());
  } catch (const ContentError& e) {
    Log::Error("{}", e.what());
    Log::Error("scene '{}' was not loaded; staying in '{}'", name, scene_->name());
    TellLoadFailed(name);
  }
}

void Engine::TellLoadFailed(const std::string& scene) {
  TakeSnapshot();
  for (size_t i = 0; i < snapshot_.size(); ++i) {
    Component* c = snapshot_[i];
    // started_ is not checked, so a component still waiting for its Start hears of the failure
    // too.
    if (c->isActiveAndEnabled()) c->RunHook("OnSceneLoadFailed", [c, &scene] { c->OnSceneLoadFailed(scene); });
  }
}

void Engine::RunFrames(int count) {
  for (int i = 0; i < count; ++i) RunFrame();
}

// Counts the engine's clamped real clock, not wall time, so with a fixed frame time the number of
// frames does not depend on the machine's speed.
void Engine::RunSeconds(double seconds) {
  const double until = time_.realNow + seconds;
  while (time_.realNow + kClockSlack < until) RunFrame();
}

// The order matters: a sourced time overrides everything, a fixed time is never slowed, and the
// background check precedes vsync because a hidden window may not be held back by the display.
double Engine::FrameBudget() const {
  if (sourcedDt_) return options_.headless ? 0 : *sourcedDt_;
  if (fixedDt_) return 0;
  if (background_) return 1.0 / kBackgroundFps;
  if (vsyncActive_ || options_.maxFps <= 0) return 0;
  return 1.0 / options_.maxFps;
}

void Engine::PaceFrame(double frameStart) {
  const double budget = FrameBudget();
  if (budget <= 0) return;
  // Sleeps only for what the frame left over: at a cap of 120 the budget is about 8.3 ms, so a
  // frame that took 3 ms sleeps about 5.3 ms.
  const double spent = WallClock() - frameStart;
  if (spent < budget) std::this_thread::sleep_for(std::chrono::duration<double>(budget - spent));
}

int Engine::Run() {
  // One interval in the past, so the very first frame is sampled and even a short run has a memory
  // figure.
  double memorySampledAt = -kMemorySampleSeconds;
  while (!quitRequested_) {
    const double frameStart = WallClock();
    RunFrame();
    if (runFigures_) {
      // The frame's own work and its swap; the pacing's sleep is not the frame's.
      const double frameEnd = WallClock();
      runFigures_->AddFrame(frameEnd - frameStart);
      if (frameEnd - memorySampledAt >= kMemorySampleSeconds) {
        runFigures_->SampleMemory();
        memorySampledAt = frameEnd;
      }
    }
    PaceFrame(frameStart);
  }
  Quit();
  LogRunFigures();
  return exitStatus_;
}

void Engine::LogRunFigures() {
  if (!runFigures_) return;
  Log::Info("{}", runFigures_->FramesLine());
  Log::Info("{}", runFigures_->MemoryLine());
}

// The loop ends after the current frame. A status of 0 never erases an earlier error:
// RequestQuit(3) followed by RequestQuit(0) exits with 3.
void Engine::RequestQuit(int status) {
  quitRequested_ = true;
  if (status != 0) exitStatus_ = status;
}

void Engine::Quit() {
  if (quitHooksRun_) return;
  // Set before the hooks run, so a hook that leads back here does not set them off again.
  quitHooksRun_ = true;
  TakeSnapshot();
  for (size_t i = 0; i < snapshot_.size(); ++i) {
    Component* c = snapshot_[i];
    if (c->isActiveAndEnabled()) c->RunHook("OnApplicationQuit", [c] { c->OnApplicationQuit(); });
  }
}

// ---- routines ----

void Engine::StartRoutine(Component& owner, Routine routine) {
  // From here the engine owns the coroutine frame and must destroy it exactly once; an empty
  // handle marks an entry whose frame is gone.
  Routine::Handle h = routine.Release();
  if (!h) return;
  h.promise().owner = &owner;
  routines_.push_back({&owner, owner.LifeToken(), h});
  // An index, not a reference: the routine may start others while it runs, and the vector may then
  // move its entries.
  const size_t index = routines_.size() - 1;
  h.promise().running = true;
  h.resume();
  h.promise().running = false;
  if (h.done() || h.promise().cancelled) {
    h.destroy();
    // The entry is emptied rather than erased, because an enclosing StartRoutine or ResumeRoutines
    // may be holding positions in this list.
    routines_[index].handle = {};
  }
}

void Engine::StopRoutines(const Component& owner) {
  for (auto& entry : routines_) {
    if (!entry.handle || entry.owner != &owner) continue;
    // A routine may stop its own component's routines. Destroying a coroutine while it executes is
    // undefined behaviour, so it is only marked, and whoever resumed it destroys it once it
    // suspends.
    if (entry.handle.promise().running) {
      entry.handle.promise().cancelled = true;
    } else {
      entry.handle.destroy();
      entry.handle = {};
    }
  }
}

size_t Engine::routineCount() const {
  return static_cast<size_t>(std::count_if(routines_.begin(), routines_.end(), [](const RoutineEntry& e) {
    return e.handle && !e.handle.promise().cancelled;
  }));
}

void Engine::ResumeRoutines() {
  // Fixed up front: a routine started during this pass has already run to its first wait and is
  // not looked at again until the next frame.
  const size_t count = routines_.size();
  for (size_t i = 0; i < count; ++i) {
    Routine::Handle h = routines_[i].handle;
    if (!h) continue;
    auto& p = h.promise();
    // The token is checked first because the owner may have been freed since the last frame, and
    // resuming would then run code on a dead component.
    if (p.cancelled || routines_[i].ownerToken.expired()) {
      h.destroy();
      routines_[i].handle = {};
      continue;
    }
    bool ready = false;
    switch (p.wait) {
      // Scaled waits stand still while the time scale is 0; real-time and frame waits go on.
      case WaitKind::ScaledSeconds: ready = time_.scaledNow + kClockSlack >= p.until; break;
      case WaitKind::RealSeconds: ready = time_.realNow + kClockSlack >= p.until; break;
      case WaitKind::Frames: ready = time_.frame >= p.untilFrame; break;
      case WaitKind::None: ready = true; break;
    }
    if (!ready) continue;
    // Reset before resuming, so a wait that sets no condition of its own is ready at the next
    // frame instead of inheriting the old deadline.
    p.wait = WaitKind::None;
    p.running = true;
    h.resume();
    p.running = false;
    if (h.done() || p.cancelled) {
      h.destroy();
      routines_[i].handle = {};
    }
  }
  // The only place where single entries leave the list, at a point where no index into it is in
  // use.
  std::erase_if(routines_, [](const RoutineEntry& e) { return !e.handle; });
}

// ---- subsystems ----

void Engine::ReleaseHeldInput() {
  input_.ReleaseAll();
  ForEachSubsystem([](Subsystem& s) { s.ReleaseHeld(); });
}

// Each side is at least 1, so a minimised window reporting 0 by 0 cannot cause a division by zero
// in an aspect ratio.
void Engine::SetScreenSize(const Vec2& size) { screenSize_ = glm::max(size, Vec2(1)); }

void Engine::AddSubsystem(std::unique_ptr<Subsystem> subsystem) {
  pendingSubsystems_.push_back(std::move(subsystem));
  if (walkingSubsystems_ == 0) MergePendingSubsystems();
}

void Engine::MergePendingSubsystems() {
  if (pendingSubsystems_.empty()) return;
  for (auto& s : pendingSubsystems_) subsystems_.push_back(std::move(s));
  pendingSubsystems_.clear();
  // Stable, so subsystems of equal priority keep the order in which they were added: priorities 0,
  // 0 and -5 run as the third, the first, then the second.
  std::stable_sort(subsystems_.begin(), subsystems_.end(),
                   [](const auto& a, const auto& b) { return a->Priority() < b->Priority(); });
}


// ---- state dump ----

void Engine::AddDumpContributor(std::string key, DumpContributor contributor) {
  for (auto& [k, c] : dumpContributors_) {
    if (k == key) {
      c = std::move(contributor);
      return;
    }
  }
  dumpContributors_.emplace_back(std::move(key), std::move(contributor));
}

bool Engine::AddDumpSection(std::string key, DumpSection section) {
  DumpSections().emplace_back(std::move(key), std::move(section));
  return true;
}

Json Engine::DumpState() {
  Json out = Json::object();
  out["scene"] = scene_->name();
  out["buildIndex"] = scene_->buildIndex();
  out["timeScale"] = time_.timeScale;
  out["frame"] = time_.frame;
  out["gameTime"] = time_.scaledNow;
  Json objects = Json::array();
  // Reversed, since the stack is popped from its back. With roots A and D and A's children B and
  // C, the dump lists A, B, C, D: parents before children, in sibling order.
  std::vector<GameObject*> stack(scene_->roots().rbegin(), scene_->roots().rend());
  while (!stack.empty()) {
    GameObject* o = stack.back();
    stack.pop_back();
    // Skipping an inactive object also skips its whole subtree, as its children are never pushed.
    if (!o->activeInHierarchy()) continue;
    objects.push_back(o->Path());
    const auto& children = o->transform().children();
    for (auto it = children.rbegin(); it != children.rend(); ++it) stack.push_back(&(*it)->gameObject());
  }
  out["objects"] = std::move(objects);
  for (auto& [key, section] : DumpSections()) out[key] = section(*this);
  // Written after the shared sections and the built-in keys, so a contributor using the same key
  // replaces their value.
  for (auto& [key, contributor] : dumpContributors_) out[key] = contributor();
  return out;
}

bool Engine::WriteDump(const std::filesystem::path& file) {
  if (const auto problem = WriteWholeFile(file, DumpState().dump(2) + '\n')) {
    Log::Error("cannot write the state dump to {}: {}", file.string(), *problem);
    return false;
  }
  return true;
}

// ---- facades ----

float Time::DeltaTime() {
  const TimeState& t = Engine::Get().time();
  return t.inFixedStep ? kFixedDeltaTime : t.delta;
}
float Time::UnscaledDeltaTime() {
  const TimeState& t = Engine::Get().time();
  return t.inFixedStep ? kFixedDeltaTime : t.unscaledDelta;
}
double Time::Now() { return Engine::Get().time().scaledNow; }
double Time::RealNow() { return Engine::Get().time().realNow; }
float Time::TimeScale() { return Engine::Get().time().timeScale; }
void Time::SetTimeScale(float scale) {
  // Zero is allowed and pauses scaled time. NaN, infinity and negative values are refused, as they
  // would spoil the accumulated clocks or run them backwards.
  if (!std::isfinite(scale) || scale < 0) {
    Log::Warn("refused time scale {}", scale);
    return;
  }
  Engine::Get().time().timeScale = scale;
}
uint64_t Time::FrameCount() { return Engine::Get().time().frame; }
bool Time::InFixedStep() { return Engine::Get().time().inFixedStep; }

float Input::GetAxis(std::string_view axis) { return Engine::Get().input().Axis(axis); }
bool Input::GetButton(std::string_view button) { return Engine::Get().input().Button(button); }
bool Input::GetButtonDown(std::string_view button) { return Engine::Get().input().ButtonDown(button); }
bool Input::GetKey(Key key) { return Engine::Get().input().KeyHeld(key); }
bool Input::GetKeyDown(Key key) { return Engine::Get().input().KeyDown(key); }
bool Input::GamepadConnected() { return Engine::Get().input().GamepadConnected(); }
InputDevice Input::LastDevice() { return Engine::Get().input().LastDevice(); }
void Input::ReleaseHeld() { Engine::Get().ReleaseHeldInput(); }
InputState& Input::State() { return Engine::Get().input(); }

void SceneManager::LoadScene(std::string_view name) { Engine::Get().RequestLoad(name); }
void SceneManager::LoadScene(int buildIndex) { Engine::Get().RequestLoad(buildIndex); }
const Scene& SceneManager::GetActiveScene() { return Engine::Get().scene(); }

GameObject* Instantiate(const GameObject& original, const Vec3& position, const Quat& rotation, Transform* parent) {
  return Engine::Get().scene().Instantiate(original, position, rotation, parent);
}
GameObject* Instantiate(const GameObject& original, Transform* parent) {
  return Engine::Get().scene().Instantiate(original, parent);
}
// Goes through the scene that holds the object, which need not be the engine's current one.
void Destroy(GameObject& object) { object.scene().Destroy(object); }
void Destroy(Component& component) { component.gameObject().scene().Destroy(component); }
GameObject* FindWithTag(std::string_view tag) { return Engine::Get().scene().FindWithTag(tag); }
GameObject* FindByPath(std::string_view path) { return Engine::Get().scene().FindByPath(path); }

Vec2 ScreenSize() {
  const Engine* engine = Engine::Current();
  // Usable without an engine, unlike most of these facades: it then answers with the default size
  // of EngineOptions.
  return engine != nullptr ? engine->screenSize() : Vec2(EngineOptions{}.width, EngineOptions{}.height);
}
void SetScreenSize(const Vec2& size) {
  if (Engine* engine = Engine::Current()) engine->SetScreenSize(size);
}

void Application::Quit() { Engine::Get().RequestQuit(0); }

void Random::Seed(unsigned seed) { Generator().seed(seed); }

float Random::Range(float min, float max) {
  if (max < min) std::swap(min, max);
  // The distribution excludes its upper end, so that end is moved to the next float above max to
  // make max itself reachable. The min below guards against a result rounded past it.
  std::uniform_real_distribution<float> d(min, std::nextafter(max, std::numeric_limits<float>::max()));
  return std::min(d(Generator()), max);
}

std::string Random::SaveState() {
  std::ostringstream out;
  out << Generator();
  return out.str();
}

bool Random::LoadState(const std::string& state) {
  std::istringstream in(state);
  // Read into a separate generator first, because a failed read could leave the target half
  // changed.
  std::mt19937 read;
  if (!(in >> read)) return false;
  Generator() = read;
  return true;
}

int Random::Range(int min, int maxExclusive) {
  // An empty range gives min without drawing, so the generator does not advance. Otherwise
  // Range(0, 3) yields 0, 1 or 2, as the distribution includes both of its ends.
  if (maxExclusive <= min) return min;
  std::uniform_int_distribution<int> d(min, maxExclusive - 1);
  return d(Generator());
}

}  // namespace rw

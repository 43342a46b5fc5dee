// The input recorder and player.
#include "platform/ui/InputReplay.h"

#include <cmath>
#include <functional>

#include "platform/core/FileIo.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/ui/Button.h"

namespace rw {
namespace {

// A step of the input phase at a chosen place among the sources.
class InputStepHook : public Subsystem {
 public:
  InputStepHook(int priority, std::function<void(InputState&)> poll) : priority_(priority), poll_(std::move(poll)) {}
  void PollInput(InputState& input) override { poll_(input); }
  int Priority() const override { return priority_; }

 private:
  int priority_;
  std::function<void(InputState&)> poll_;
};

// Before the window pumps its events (-100): the frame's clicks are counted from here.
constexpr int kOpenPriority = -1000;
// After the devices (40) push pointer events, before the interface (50) takes them.
constexpr int kPointerPriority = 45;

template <class Map, class Value>
void NoteChange(Map& last, const std::string& name, Value now, std::map<std::string, Value>& changes) {
  const auto it = last.find(name);
  const Value before = it == last.end() ? Value{} : it->second;
  if (now == before) return;
  last[name] = now;
  changes[name] = now;
}

InputRecorder* RecorderOf(Engine& engine) { return engine.Find<InputRecorder>(); }

}  // namespace

// ---- recording ----

InputRecorder& InputRecorder::Install(Engine& engine) {
  InputRecorder& recorder = engine.Ensure<InputRecorder>();
  engine.AddSubsystem(std::make_unique<InputStepHook>(kOpenPriority, [&engine](InputState&) {
    if (InputRecorder* r = RecorderOf(engine)) r->OpenFrame();
  }));
  engine.AddSubsystem(std::make_unique<InputStepHook>(kPointerPriority, [&engine](InputState& input) {
    if (InputRecorder* r = RecorderOf(engine)) r->TapPointers(input);
  }));
  SetDirectClickListener([&engine](Button& button) {
    InputRecorder* r = RecorderOf(engine);
    // Clicks outside the input step (a handler of the game's own) happen again by themselves in a replay.
    if (r != nullptr && r->takingClicks_) r->frame_.clicks.push_back(button.gameObject().Path());
  });
  return recorder;
}

void InputRecorder::SceneUnloading() {
  const TimeState& t = Engine::Get().time();
  loadStart_ = ReplayStart{t.frame, t.realNow, t.scaledNow, t.accumulator, t.timeScale, Random::SaveState()};
}

void InputRecorder::Begin(Json game) {
  const Engine& engine = Engine::Get();
  // Built apart and moved in: a reset through a temporary trips GCC 12's false maybe-uninitialized warning at -O2.
  Replay fresh;
  fresh.seed = engine.seed();
  fresh.width = static_cast<int>(engine.screenSize().x);
  fresh.height = static_cast<int>(engine.screenSize().y);
  fresh.start = loadStart_;
  fresh.game = std::move(game);
  replay_ = std::move(fresh);
  frameLines_.clear();
  frameCount_ = 0;
  recordedSeconds_ = 0;
  full_ = false;
  lastDt_ = 0;
  // The load let go of everything held, so the first frame names all that is held again.
  axes_.clear();
  buttons_.clear();
  keys_.clear();
  gamepad_ = false;
  recording_ = true;
  frameOpen_ = false;
}

void InputRecorder::End() {
  recording_ = false;
  frameOpen_ = false;
  takingClicks_ = false;
}

void InputRecorder::OpenFrame() {
  frameOpen_ = recording_;
  takingClicks_ = recording_;
  frame_ = ReplayFrame{};
}

void InputRecorder::TapPointers(const InputState& input) {
  if (!frameOpen_) return;
  frame_.pointers.insert(frame_.pointers.end(), input.Pointers().begin(), input.Pointers().end());
}

void InputRecorder::PollInput(InputState& input) {
  takingClicks_ = false;
  if (!frameOpen_) return;
  for (const std::string& name : input.AxisNames()) NoteChange(axes_, name, input.Axis(name), frame_.axes);
  for (const std::string& name : input.ButtonNames()) NoteChange(buttons_, name, input.Button(name), frame_.buttons);
  for (size_t k = 0; k < static_cast<size_t>(Key::kCount); ++k) {
    const Key key = static_cast<Key>(k);
    NoteChange(keys_, KeyName(key), input.KeyHeld(key), frame_.keys);
  }
  if (input.GamepadConnected() != gamepad_) {
    gamepad_ = input.GamepadConnected();
    frame_.gamepad = gamepad_;
  }
}

void InputRecorder::Tick(double realDelta) {
  if (!frameOpen_) return;
  frameOpen_ = false;
  // A replay holds no frame of no time; the smallest there is plays the same, as the engine's clocks count in
  // floats.
  frame_.dt = realDelta > 0 ? realDelta : std::nextafter(0.0, 1.0);
  if (frameCount_ >= kMaxReplayFrames || recordedSeconds_ + frame_.dt > kMaxReplaySeconds) {
    if (!full_) Log::Warn("record: the run has passed an hour of play; the rest of it is not recorded");
    full_ = true;
    return;
  }
  frameLines_ += FrameLine(frame_, lastDt_);
  ++frameCount_;
  recordedSeconds_ += frame_.dt;
  lastDt_ = frame_.dt;
  frame_ = ReplayFrame{};
}

// ---- playing ----

InputPlayer& InputPlayer::Install(Engine& engine, Replay replay) {
  TimeState& t = engine.time();
  t.frame = replay.start.frame;
  t.realNow = replay.start.realNow;
  t.scaledNow = replay.start.scaledNow;
  t.accumulator = replay.start.accumulator;
  t.timeScale = replay.start.timeScale;
  if (!Random::LoadState(replay.start.random)) Log::Warn("replay: the generator's state could not be set");
  InputPlayer& player = engine.Ensure<InputPlayer>(std::move(replay));
  engine.SetFrameTimeSource([&player]() -> std::optional<double> {
    if (player.timed_ >= player.replay_.frames.size()) return std::nullopt;
    return player.replay_.frames.Dt(player.timed_++);
  });
  return player;
}

void InputPlayer::Click(const std::string& path) const {
  GameObject* object = FindByPath(path);
  Button* button = object != nullptr ? object->GetComponent<Button>() : nullptr;
  if (button == nullptr || !button->Click()) {
    Log::Warn("replay: frame {}: the button {} could not be pressed", next_, Excerpt(path));
  }
}

void InputPlayer::PollInput(InputState& input) {
  if (finished()) return;
  const ReplayFrame f = replay_.frames[next_++];
  // Clicks first: what they let go of is set again below, as the recording saw it at the end of the step.
  for (const std::string& path : f.clicks) Click(path);
  for (const auto& [name, value] : f.axes) axes_[name] = value;
  for (const auto& [name, value] : f.buttons) buttons_[name] = value;
  for (const auto& [name, value] : f.keys) keys_[name] = value;
  for (const auto& [name, value] : axes_) input.SetAxis(InputSource::Script, name, value);
  for (const auto& [name, value] : buttons_) input.SetButton(InputSource::Script, name, value);
  for (const auto& [name, value] : keys_) {
    if (const auto key = KeyFromName(name)) input.SetKey(InputSource::Script, *key, value);
  }
  if (f.gamepad) input.SetGamepadConnected(*f.gamepad);
  input.ClearPointers();
  for (const PointerEvent& p : f.pointers) input.PushPointer(p);
  if (finished()) Engine::Get().RequestQuit(0);
}

}  // namespace rw

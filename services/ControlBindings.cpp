// The controls' bindings: defaults, the settings file's form, the remapping rules and the push to the devices.
#include "services/ControlBindings.h"

#include <algorithm>
#include <nlohmann/json.hpp>

#include "platform/core/FileIo.h"
#include "platform/core/Log.h"

namespace {

// One row ties an action's three spellings together: `name` for the settings file and the script,
// `label` for messages to the player, `target` for the engine's table.
struct ActionInfo {
  const char* name;
  const char* label;
  const char* target;  // in the engine's binding table
};

// The rows stand in the order of ControlAction, because Info and ActionAt turn an action into an
// index and back by a plain cast. A new action needs its row at the same position, or names and
// bindings shift onto the wrong action.
constexpr std::array<ActionInfo, kControlActions> kActions{{
    {"rollUp", "Roll up", "Vertical+"},
    {"rollDown", "Roll down", "Vertical-"},
    {"rollLeft", "Roll left", "Horizontal-"},
    {"rollRight", "Roll right", "Horizontal+"},
    {"jump", "Jump", "Jump"},
    {"pause", "Pause", rw::InputBindings::kPause},
    {"back", "Back", rw::InputBindings::kBack},
}};

const ActionInfo& Info(ControlAction action) { return kActions[static_cast<size_t>(action)]; }

ControlAction ActionAt(size_t i) { return static_cast<ControlAction>(i); }

// The names a binding's entries go by in the file, what the player reads, and their owner among the actions.
std::string NameOf(rw::Key key) { return rw::KeyName(key); }
std::string NameOf(rw::PadButton button) { return rw::PadButtonName(button); }
std::string LabelOf(rw::Key key) { return rw::KeyLabel(key); }
std::string LabelOf(rw::PadButton button) { return rw::PadButtonLabel(button); }
// The unnamed second parameter only selects the overload by its type, so the templates below work
// on keys and buttons alike.
std::vector<rw::Key>& ListOf(ControlBinding& b, rw::Key) { return b.keys; }
std::vector<rw::PadButton>& ListOf(ControlBinding& b, rw::PadButton) { return b.buttons; }

// An empty list gives an empty string, so a hint then simply lacks the name.
template <class T>
std::string FirstLabel(const std::vector<T>& list) {
  return list.empty() ? std::string() : LabelOf(list.front());
}

// Searches only the list of the entry's own kind, in action order, and returns the first holder.
template <class T>
std::optional<ControlAction> OwnerOf(ControlBindings& bindings, T entry) {
  for (size_t i = 0; i < kControlActions; ++i) {
    const auto& list = ListOf(bindings.actions[i], entry);
    if (std::find(list.begin(), list.end(), entry) != list.end()) return ActionAt(i);
  }
  return std::nullopt;
}

// Shared by BindControlKey and BindControlButton; `what` is just the word for the refusal. Both
// refusals return before anything is changed, so a refused call leaves the bindings as they were.
template <class T>
std::string Bind(ControlBindings& bindings, ControlAction action, size_t slot, T entry, const char* what) {
  std::vector<T>& list = ListOf(bindings[action], entry);
  const std::optional<ControlAction> owner = OwnerOf(bindings, entry);
  if (owner && *owner != action) return rw::Format("{} is already {}", LabelOf(entry), Info(*owner).label);
  if (slot < list.size() && list[slot] == entry) {
    // Clearing the last entry is refused, since the action would be left with nothing of this kind
    // to drive it.
    if (list.size() == 1) return rw::Format("{} needs a {}", Info(action).label, what);
    // A later entry moves down: clearing slot 0 of [A, B] leaves [B] in slot 0.
    list.erase(list.begin() + static_cast<std::ptrdiff_t>(slot));
    return {};
  }
  // The same entry in the action's other slot moves here.
  std::erase(list, entry);
  // The slot is compared with the size after the erase above. With [A, B], putting A in slot 1
  // first leaves [B], so A is appended and the result is [B, A]. Putting B in slot 0 leaves [A],
  // which is then overwritten, giving [B].
  if (slot < list.size()) {
    list[slot] = entry;
  } else if (list.size() < kControlSlots) {
    list.push_back(entry);
  } else {
    // Reached only with a full list and a slot past its end; the last entry gives way, so the list
    // never grows beyond kControlSlots here.
    list.back() = entry;
  }
  return {};
}

// Reads what it can and reports the rest, so one bad entry doesn't cost the good ones. The result
// may be empty, which ParseControlBindings later fills from the defaults.
template <class T, class FromName>
std::vector<T> ParseList(const rw::Json& value, const std::string& where, const char* what, FromName fromName,
                         std::vector<std::string>& problems) {
  std::vector<T> list;
  if (!value.is_array()) {
    problems.push_back(rw::Format("{}: a list of {} names is expected", where, what));
    return list;
  }
  for (size_t i = 0; i < value.size(); ++i) {
    const std::string at = rw::Format("{}/{}", where, i);
    const rw::Json& item = value[i];
    // The type is tested first because get<std::string> throws on any other JSON type.
    const std::optional<T> entry = item.is_string() ? fromName(item.get<std::string>()) : std::nullopt;
    if (!entry) {
      problems.push_back(item.is_string()
                             ? rw::Format("{}: no {} named '{}'", at, what, rw::Excerpt(item.get<std::string>()))
                             : rw::Format("{}: a {} name is expected", at, what));
    } else if (list.size() >= kControlSlots) {
      // Fullness is tested before repetition, so a third valid name is reported even if it repeats
      // one; a repeat in a list with room is skipped silently.
      problems.push_back(rw::Format("{}: at most {} {}s an action", at, kControlSlots, what));
    } else if (std::find(list.begin(), list.end(), *entry) == list.end()) {
      list.push_back(*entry);
    }
  }
  return list;
}

// Takes out of `list` what an earlier action already holds, with a problem for each.
template <class T>
void DropTaken(ControlBindings& parsed, size_t upTo, std::vector<T>& list, const std::string& where,
               std::vector<std::string>& problems) {
  // Only actions before `upTo` are read, so the list being shortened is never searched while its
  // elements move.
  std::erase_if(list, [&](T entry) {
    for (size_t j = 0; j < upTo; ++j) {
      const auto& other = ListOf(parsed.actions[j], entry);
      if (std::find(other.begin(), other.end(), entry) == other.end()) continue;
      problems.push_back(rw::Format("{}: {} is already {}", where, NameOf(entry), kActions[j].name));
      return true;
    }
    return false;
  });
}

// One action's member of the file: the lists it names replace the defaults, each bad entry left out.
void ReadAction(const rw::Json& member, const std::string& where, ControlBinding& b,
                std::vector<std::string>& problems) {
  if (!member.is_object()) {
    problems.push_back(rw::Format("{}: an object with \"keys\" and \"buttons\" is expected", where));
    return;
  }
  // A list the member leaves out keeps what `b` came with, which is the action's defaults.
  if (auto keys = member.find("keys"); keys != member.end()) {
    b.keys = ParseList<rw::Key>(*keys, where + "/keys", "key", rw::KeyFromName, problems);
  }
  if (auto buttons = member.find("buttons"); buttons != member.end()) {
    b.buttons = ParseList<rw::PadButton>(*buttons, where + "/buttons", "button", rw::PadButtonFromName, problems);
  }
}

template <class T>
bool AnyIn(const std::vector<T>& list, const std::vector<T>& others) {
  return std::any_of(list.begin(), list.end(),
                     [&others](T e) { return std::find(others.begin(), others.end(), e) != others.end(); });
}

bool Shares(const ControlBinding& b, const ControlBinding& other) {
  return AnyIn(b.keys, other.keys) || AnyIn(b.buttons, other.buttons);
}

}  // namespace

const char* ControlActionLabel(ControlAction action) { return Info(action).label; }
const char* ControlActionName(ControlAction action) { return Info(action).name; }

std::optional<ControlAction> ControlActionFromName(std::string_view name) {
  for (size_t i = 0; i < kControlActions; ++i) {
    if (name == kActions[i].name) return ActionAt(i);
  }
  return std::nullopt;
}

// The engine's table starts on the keys and buttons the devices always answered to; they are the game's defaults,
// kept in that one list.
ControlBindings DefaultControlBindings() {
  // A freshly built table is read, not the active one, so remappings already in force don't pass
  // for defaults.
  const rw::InputBindings engineDefaults;
  ControlBindings b;
  for (size_t i = 0; i < kControlActions; ++i) {
    b[ActionAt(i)] = {engineDefaults.KeysOf(kActions[i].target), engineDefaults.ButtonsOf(kActions[i].target)};
  }
  return b;
}

// Works in two passes: the first reads every named action over a copy of the defaults, the second
// settles clashes in action order. Problems are collected along the way, and the result is usable
// whatever the value holds.
ControlBindings ParseControlBindings(const rw::Json& value, const std::string& place,
                                     std::vector<std::string>& problems) {
  const ControlBindings defaults = DefaultControlBindings();
  if (!value.is_object()) {
    problems.push_back(
        rw::Format("{}: /controls: an object of actions is expected; the default controls are used", place));
    return defaults;
  }
  for (const auto& [name, member] : value.items()) {
    if (ControlActionFromName(name)) continue;
    problems.push_back(rw::Format("{}: /controls/{}: no action of that name", place, rw::Excerpt(name)));
  }
  ControlBindings parsed = defaults;
  for (size_t i = 0; i < kControlActions; ++i) {
    auto member = value.find(kActions[i].name);
    if (member == value.end()) continue;
    ReadAction(*member, rw::Format("{}: /controls/{}", place, kActions[i].name), parsed.actions[i], problems);
  }
  // Each key and button drives one action: the first action that names it keeps it; an action left with nothing
  // takes its own defaults back, unless an earlier one holds them.
  for (size_t i = 0; i < kControlActions; ++i) {
    // Earlier actions are final by now, and their entries count even when they are defaults the
    // file never mentioned.
    ControlBinding& b = parsed.actions[i];
    const std::string where = rw::Format("{}: /controls/{}", place, kActions[i].name);
    DropTaken(parsed, i, b.keys, where + "/keys", problems);
    DropTaken(parsed, i, b.buttons, where + "/buttons", problems);
    if (b.keys.empty()) b.keys = defaults.actions[i].keys;
    if (b.buttons.empty()) b.buttons = defaults.actions[i].buttons;
    // The refill above can bring back an entry DropTaken just removed. If the file gives jump the
    // only default key of pause, pause loses it, gets it back and now shares it with jump, so the
    // whole set falls back to the defaults.
    for (size_t j = 0; j < i; ++j) {
      if (!Shares(b, parsed.actions[j])) continue;
      problems.push_back(rw::Format("{}: /controls: the defaults of {} are taken by {}; the default controls are used",
                                    place, kActions[i].name, kActions[j].name));
      return defaults;
    }
  }
  return parsed;
}

// Both lists of every action are written, defaults included, under the names ParseControlBindings
// reads back.
rw::Json SerialiseControlBindings(const ControlBindings& bindings) {
  rw::Json out = rw::Json::object();
  for (size_t i = 0; i < kControlActions; ++i) {
    rw::Json keys = rw::Json::array();
    for (rw::Key k : bindings.actions[i].keys) keys.push_back(rw::KeyName(k));
    rw::Json buttons = rw::Json::array();
    for (rw::PadButton p : bindings.actions[i].buttons) buttons.push_back(rw::PadButtonName(p));
    out[kActions[i].name] = {{"keys", keys}, {"buttons", buttons}};
  }
  return out;
}

std::string BindControlKey(ControlBindings& bindings, ControlAction action, size_t slot, rw::Key key) {
  return Bind(bindings, action, slot, key, "key");
}

std::string BindControlButton(ControlBindings& bindings, ControlAction action, size_t slot, rw::PadButton button) {
  return Bind(bindings, action, slot, button, "button");
}

// Copies the text piece by piece around each pair of braces. In "Press {jump} now" the braces are
// at 6 and 11, so "Press " is copied, "jump" is looked up, and the search resumes at 12.
std::string NameControls(const ControlBindings& controls, const std::string& text, bool pad) {
  std::string out;
  size_t at = 0;
  while (at < text.size()) {
    const size_t open = text.find('{', at);
    // A missing opening brace is passed on as a missing closing one, so the single test below ends
    // the loop for both.
    const size_t close = open == std::string::npos ? open : text.find('}', open);
    if (close == std::string::npos) break;
    out += text.substr(at, open - at);
    const std::optional<ControlAction> action =
        ControlActionFromName(std::string_view(text).substr(open + 1, close - open - 1));
    if (!action) {
      // Unknown names stay as written, braces included. A stray brace swallows the next name: "{a
      // {jump}" is looked up as "a {jump" and copied unchanged.
      out += text.substr(open, close - open + 1);
    } else if (pad) {
      out += FirstLabel(controls[*action].buttons);
    } else {
      out += FirstLabel(controls[*action].keys);
    }
    at = close + 1;
  }
  return out + text.substr(std::min(at, text.size()));
}

// Binding and parsing change only the ControlBindings they work on; the engine's table gets the
// new entries here, which is why ControlsChanged calls this after a remap.
void ApplyControlBindings(const ControlBindings& bindings) {
  rw::InputBindings& table = rw::InputBindings::Active();
  for (size_t i = 0; i < kControlActions; ++i) {
    table.Set(kActions[i].target, bindings.actions[i].keys, bindings.actions[i].buttons);
  }
}

// The controls' remapping rules (a key or button on one action only, never an action without one), the settings
// file's "controls" member read back as written, damaged members reported by their place, and the hint names.
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "services/ActiveControls.h"
#include "services/ControlBindings.h"
#include "services/DesktopSettings.h"
#include "tests/EngineFixture.h"

namespace {

using rw::Key;
using rw::PadButton;
using A = ControlAction;

// Each case makes one change to a fresh copy of the defaults and compares the returned message and
// the action's two lists. The expected lists also show what the defaults hold: Space and A for
// Jump, W, Up and DpadUp for RollUp, Escape, B and Back for Back, P and Start for Pause.
TEST(ControlBindingsRules, ARemappingKeepsEveryKeyAndButtonOnOneActionAndEveryActionWithOne) {
  struct Case {
    const char* name;
    A action;
    bool pad;
    // Counted from 0. A slot past those in use appends, as slot 1 of Jump does while Space is its
    // only key.
    size_t slot;
    Key key;
    PadButton button;
    std::string refusal;
    std::vector<Key> keys;           // the action's keys after it
    std::vector<PadButton> buttons;  // and its buttons
  };
  // Binding what the slot already holds clears it and the rest close up: B into slot 0 of Back
  // leaves the Back button alone. Clearing is refused when the list would end empty. A key from
  // the action's own other slot trades places: RollUp has W and Up, and W into slot 1 gives Up,
  // then W, so W is still held once.
  const Case cases[] = {
      {"a free key takes the slot", A::Jump, false, 0, Key::J, {}, "", {Key::J}, {PadButton::A}},
      {"a free key in the empty slot adds it", A::Jump, false, 1, Key::J, {}, "", {Key::Space, Key::J}, {PadButton::A}},
      {"a key of another action is refused", A::Jump, false, 0, Key::W, {},
       "W is already Roll up", {Key::Space}, {PadButton::A}},
      {"so is the back key", A::RollUp, false, 1, Key::Escape, {},
       "Escape is already Back", {Key::W, Key::Up}, {PadButton::DpadUp}},
      {"the slot's own key again clears it", A::RollUp, false, 1, Key::Up, {}, "", {Key::W}, {PadButton::DpadUp}},
      {"but not the action's last key", A::Jump, false, 0, Key::Space, {},
       "Jump needs a key", {Key::Space}, {PadButton::A}},
      {"the other slot's key moves over", A::RollUp, false, 1, Key::W, {}, "", {Key::Up, Key::W}, {PadButton::DpadUp}},
      {"a pad button of another action is refused", A::Jump, true, 0, {}, PadButton::B,
       "B is already Back", {Key::Space}, {PadButton::A}},
      {"a free pad button takes the slot", A::Jump, true, 0, {}, PadButton::X, "", {Key::Space}, {PadButton::X}},
      {"a second pad button", A::Pause, true, 1, {}, PadButton::Y, "", {Key::P}, {PadButton::Start, PadButton::Y}},
      {"the last pad button stays", A::Pause, true, 0, {}, PadButton::Start,
       "Pause needs a button", {Key::P}, {PadButton::Start}},
      {"clearing one of two pad buttons", A::Back, true, 0, {}, PadButton::B, "", {Key::Escape}, {PadButton::Back}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ControlBindings b = DefaultControlBindings();
    const std::string refusal =
        c.pad ? BindControlButton(b, c.action, c.slot, c.button) : BindControlKey(b, c.action, c.slot, c.key);
    EXPECT_EQ(refusal, c.refusal);
    EXPECT_EQ(b[c.action].keys, c.keys);
    EXPECT_EQ(b[c.action].buttons, c.buttons);
    // The whole table is compared, since damage to some other action would not show in this
    // action's lists.
    if (!c.refusal.empty()) {
      EXPECT_EQ(b, DefaultControlBindings()) << "a refusal changes nothing";
    }
  }
}

// Ends with Jump on J, 1 and the right shoulder, RollUp on W alone and Pause on KeypadPlus, so the
// round trip meets a full list and a shortened one. The checks are EXPECT because ASSERT needs a
// function that returns void.
ControlBindings Remapped() {
  ControlBindings b = DefaultControlBindings();
  EXPECT_EQ(BindControlKey(b, A::Jump, 0, Key::J), "");
  EXPECT_EQ(BindControlKey(b, A::Jump, 1, Key::Num1), "");
  EXPECT_EQ(BindControlKey(b, A::RollUp, 1, Key::Up), "");  // cleared: W alone
  EXPECT_EQ(BindControlButton(b, A::Jump, 0, PadButton::RightShoulder), "");
  EXPECT_EQ(BindControlKey(b, A::Pause, 0, Key::KeypadPlus), "");
  return b;
}

TEST(ControlBindingsFile, WhatIsWrittenReadsBackTheSame) {
  for (const ControlBindings& b : {DefaultControlBindings(), Remapped()}) {
    std::vector<std::string> problems;
    const rw::Json written = SerialiseControlBindings(b);
    // Going through dump and parse tests the text a file would hold, not just the value in memory.
    EXPECT_EQ(ParseControlBindings(rw::Json::parse(written.dump()), "options.json", problems), b) << written.dump();
    // The message is evaluated only when the check fails, so front() is not called on an empty
    // list.
    EXPECT_TRUE(problems.empty()) << problems.front();
  }
  EXPECT_EQ(SerialiseControlBindings(Remapped())["jump"],
            rw::Json::parse(R"({"keys": ["J", "1"], "buttons": ["RightShoulder"]})"));
  std::vector<std::string> problems;
  // Absent actions are not damage: they take their defaults and add no problem.
  EXPECT_EQ(ParseControlBindings(rw::Json::object(), "options.json", problems), DefaultControlBindings())
      << "a file from before remapping";
  EXPECT_TRUE(problems.empty());
}

TEST(ControlBindingsFile, DamagedMembersAreNamedByTheirPlaceAndTheirEntriesTakeTheDefaults) {
  struct Case {
    const char* name;
    const char* controls;
    // Compared as a whole, so the order counts and a surplus message fails the case.
    std::vector<std::string> problems;
    ControlBindings expected;
  };
  ControlBindings jumpJ = DefaultControlBindings();
  jumpJ[A::Jump].keys = {Key::J};
  // The file's list replaces the default pair, so dropping its misspelt entry leaves B without
  // Back.
  ControlBindings backBOnly = DefaultControlBindings();
  backBOnly[A::Back].buttons = {PadButton::B};
  const ControlBindings defaults = DefaultControlBindings();
  // A list with no usable entry falls back to the action's defaults, so "Spce" alone gives Space
  // again. When pause asks for Space, which jump holds, it keeps its own P. When jump takes P,
  // pause has no default left to fall back on, so a second message follows and the whole table
  // returns to the defaults, jump's new key included.
  const Case cases[] = {
      {"a key misspelt", R"({"jump": {"keys": ["Spce"]}})",
       {"options.json: /controls/jump/keys/0: no key named 'Spce'"}, defaults},
      {"the good entry stays", R"({"jump": {"keys": ["Spce", "J"]}})",
       {"options.json: /controls/jump/keys/0: no key named 'Spce'"}, jumpJ},
      {"a button misspelt", R"({"back": {"buttons": ["Strat", "B"]}})",
       {"options.json: /controls/back/buttons/0: no button named 'Strat'"}, backBOnly},
      {"not a name", R"({"jump": {"keys": [32]}})",
       {"options.json: /controls/jump/keys/0: a key name is expected"}, defaults},
      {"not a list", R"({"jump": {"keys": "J"}})",
       {"options.json: /controls/jump/keys: a list of key names is expected"}, defaults},
      {"not an action", R"({"jump": 3})",
       {"options.json: /controls/jump: an object with \"keys\" and \"buttons\" is expected"}, defaults},
      {"an unknown action", R"({"jmp": {"keys": ["J"]}})",
       {"options.json: /controls/jmp: no action of that name"}, defaults},
      {"too many keys", R"({"jump": {"keys": ["J", "K", "L"]}})",
       {"options.json: /controls/jump/keys/2: at most 2 keys an action"},
       [] {
         // J and K fill the two slots; only L, at index 2, is reported and dropped.
         ControlBindings b = DefaultControlBindings();
         b[A::Jump].keys = {Key::J, Key::K};
         return b;
       }()},
      {"a key on two actions stays with the first", R"({"pause": {"keys": ["Space"]}})",
       {"options.json: /controls/pause/keys: Space is already jump"}, defaults},
      {"an action taking another's default", R"({"jump": {"keys": ["P"]}})",
       {"options.json: /controls/pause/keys: P is already jump",
        "options.json: /controls: the defaults of pause are taken by jump; the default controls are used"},
       defaults},
      {"not an object at all", R"([1, 2])",
       {"options.json: /controls: an object of actions is expected; the default controls are used"}, defaults},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<std::string> problems;
    EXPECT_EQ(ParseControlBindings(rw::Json::parse(c.controls), "options.json", problems), c.expected);
    EXPECT_EQ(problems, c.problems);
  }
}

class ControlNamesTest : public EngineTest {};

TEST_F(ControlNamesTest, TheDefaultsAreWhatTheDevicesAnswerToBeforeTheGameSetsItsOwn) {
  // Built without ApplyControlBindings, so it holds the engine's own table, which has to agree
  // with DefaultControlBindings().
  const rw::InputBindings engineDefaults;
  ApplyControlBindings(DefaultControlBindings());
  const rw::InputBindings& applied = rw::InputBindings::Active();
  // The loop below walks the engine's targets only. Without equal counts, a target that just the
  // applied table has would go unnoticed.
  ASSERT_EQ(applied.all().size(), engineDefaults.all().size()) << "every action has its target";
  for (const rw::InputBinding& b : engineDefaults.all()) {
    SCOPED_TRACE(b.target);
    EXPECT_EQ(applied.KeysOf(b.target), b.keys);
    EXPECT_EQ(applied.ButtonsOf(b.target), b.buttons);
  }
}

TEST_F(ControlNamesTest, HintsNameTheActionsFirstKeyOrPadButtonAsRemapped) {
  // Two known names, an unknown one and a brace left open; the last two must come through as
  // written.
  const std::string hint = "Press {jump} to hop, {pause} to rest; {nope} and {jump stay";
  EXPECT_EQ(NameControls(hint, false), "Press Space to hop, P to rest; {nope} and {jump stay");
  EXPECT_EQ(NameControls(hint, true), "Press A to hop, Start to rest; {nope} and {jump stay");
  // A reference, so the bindings below edit the live settings, and NameControls follows them
  // without another ApplyControlBindings.
  ControlBindings& controls = ActiveDesktopSettings().controls;
  ASSERT_EQ(BindControlKey(controls, A::Jump, 0, Key::LeftShift), "");
  ASSERT_EQ(BindControlButton(controls, A::Jump, 0, PadButton::RightShoulder), "");
  EXPECT_EQ(NameControls(hint, false), "Press Left Shift to hop, P to rest; {nope} and {jump stay");
  EXPECT_EQ(NameControls(hint, true), "Press R shoulder to hop, Start to rest; {nope} and {jump stay");
  EXPECT_EQ(BindControlKey(controls, A::Pause, 0, Key::LeftShift), "Left Shift is already Jump")
      << "as the player reads it";
  EXPECT_EQ(BindControlButton(controls, A::Pause, 0, PadButton::RightShoulder), "R shoulder is already Jump");
  // The file keeps the names scripts use.
  EXPECT_EQ(SerialiseControlBindings(controls)["jump"]["keys"][0], "LeftShift");
}

TEST(ControlLabels, KeysAndPadButtonsAsThePlayerReadsThem) {
  const std::pair<Key, const char*> keys[] = {{Key::W, "W"},           {Key::Num1, "1"},
                                              {Key::F11, "F11"},       {Key::PageUp, "Page Up"},
                                              {Key::Keypad1, "Keypad 1"}, {Key::LeftBracket, "Left Bracket"}};
  for (const auto& [key, label] : keys) EXPECT_EQ(rw::KeyLabel(key), label);
  // EXPECT_STREQ compares characters; EXPECT_EQ on two C strings would compare their addresses.
  EXPECT_STREQ(rw::PadButtonLabel(PadButton::DpadUp), "D-pad up");
  EXPECT_EQ(rw::KeyFromName("Enter"), Key::Return) << "the old names still read";
  // Running up to kCount covers keys added later. Two keys sharing a name would fail here, since a
  // name reads back as one key only.
  for (int k = 0; k < static_cast<int>(Key::kCount); ++k) {
    const auto key = static_cast<Key>(k);
    EXPECT_EQ(rw::KeyFromName(rw::KeyName(key)), key) << rw::KeyName(key);
  }
}

}  // namespace

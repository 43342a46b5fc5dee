// The component types that content still names but that stand for no behaviour: loading accepts them and builds nothing.
#include "platform/core/Registry.h"

namespace {

// TutorialBrake: the first tutorial's trigger, which never did anything.
// blockpuzzlefall: the falling-block puzzle's blocks and drops; no code reads them.
// HurdleMover: a hurdle bar's two poses and times; the hurdle's ObstacleController moves it.
// validateMe: marks the object `rollway --tidy` tidies; the tidying finds it in the file's text (app/LevelTidy.h).
constexpr const char* kInertTypes[] = {"TutorialBrake", "blockpuzzlefall", "HurdleMover", "validateMe"};

[[maybe_unused]] const bool kInertDeclared = [] {
  for (const char* name : kInertTypes) rw::Registry::DeclareInert(name);
  return true;
}();

}  // namespace

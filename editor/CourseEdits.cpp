// The editing actions, each recorded as the pieces it changed, before and after, so that undo and redo replay
// exactly what was done whatever the rest of the course is.
#include "editor/CourseEdits.h"

#include <algorithm>
#include <cmath>
#include <nlohmann/json.hpp>
#include <numbers>

namespace {

// Sums of tenths drift (0.1 + 0.2); a course written out should say 0.3.
double Tidy(double v) {
  // Rounds to six decimals: 0.1 + 0.2 scales to about 300000.00000000004, rounds to 300000 and
  // divides back to 0.3.
  double tidy = std::round(v * 1e6) / 1e6;
  // Negative zero compares equal to 0, so a value such as -1e-9, which rounds to -0.0, comes back
  // as plain 0.
  return tidy == 0 ? 0 : tidy;
}

CourseVec Tidy(const CourseVec& v) { return {Tidy(v.x), Tidy(v.y), Tidy(v.z)}; }

CourseVec SnapVec(const CourseVec& v, Snap snap) {
  return {SnapToGrid(v.x, snap), SnapToGrid(v.y, snap), SnapToGrid(v.z, snap)};
}

// Into (-180, 180], so that turning a piece round and back never leaves it at 360.
double WrapYaw(double degrees) {
  // fmod keeps the sign of its argument, so the range is closed from both sides: 350 becomes -10,
  // -190 becomes 170, and -180 becomes 180, the one spelling kept for a half turn.
  double wrapped = std::fmod(degrees, 360.0);
  if (wrapped > 180) wrapped -= 360;
  if (wrapped <= -180) wrapped += 360;
  return Tidy(wrapped);
}

}  // namespace

// Rounds to the nearest multiple of the step, halves away from zero: 1.3 / 0.5 = 2.6 rounds to 3
// and gives 1.5. A free value is still tidied.
double SnapToGrid(double v, Snap snap) {
  return snap == Snap::Free ? Tidy(v) : Tidy(std::round(v / kGridStep) * kGridStep);
}

double SnapYaw(double degrees, Snap snap) {
  return snap == Snap::Free ? Tidy(degrees) : Tidy(std::round(degrees / kYawStep) * kYawStep);
}

CourseEditor::CourseEditor(CourseDocument document, std::vector<std::string> vocabulary)
    : document_(std::move(document)), vocabulary_(std::move(vocabulary)) {}

// Fills found only once every id has passed, so one bad id refuses the whole selection. Returns
// the reason, or empty on success. The pointers lead into document_.entries and hold only until
// Commit inserts or erases there, so callers copy the pieces into their step first.
std::string CourseEditor::Selected(const Selection& pieces, std::vector<PlacedPiece*>& found) {
  found.clear();
  for (PieceId id : pieces) {
    PlacedPiece* piece = document_.Find(id);
    if (!piece) return "no piece " + std::to_string(id) + " in the course";
    if (piece->kept) return "piece " + std::to_string(id) + " is kept as the file had it and cannot be edited";
  }
  // In the document's order, so that copies come out in the order of their originals.
  for (PlacedPiece& piece : document_.entries) {
    if (pieces.count(piece.id)) found.push_back(&piece);
  }
  return "";
}

// The one way an edit reaches the document: actions describe their changes in a step without
// touching the entries, and here what changes nothing is dropped, the rest applied and recorded
// for undo.
EditResult CourseEditor::Commit(Step step) {
  EditResult result;
  // Only a replacement can be a no-op; insertions and deletions have one side empty and stay.
  std::erase_if(step.changes, [](const Change& c) { return c.before && c.after && *c.before == *c.after; });
  // Clearing settingsBefore alone marks the settings as unchanged, which is why Apply tests it in
  // both directions. A step that sets it must set settingsAfter too.
  if (step.settingsBefore && *step.settingsBefore == *step.settingsAfter) step.settingsBefore.reset();
  if (step.changes.empty() && !step.settingsBefore) return result;
  Apply(step, true);
  // Read before the step is moved into undo_ below.
  for (const Change& change : step.changes) {
    if (!change.before && change.after) result.made.push_back(change.after->id);
  }
  undo_.push_back(std::move(step));
  if (undo_.size() > kUndoDepth) undo_.pop_front();
  // The undone steps hold indexes and piece states of a course that this edit has just left
  // behind, so they can no longer be replayed.
  redo_.clear();
  result.changed = true;
  return result;
}

// Runs a step from before to after, or back again. Each change is read as from and to, so undoing
// an insertion is an erase and undoing a deletion an insertion.
void CourseEditor::Apply(const Step& step, bool forward) {
  std::vector<PlacedPiece>& entries = document_.entries;
  auto apply = [&](const Change& change) {
    const std::optional<PlacedPiece>& from = forward ? change.before : change.after;
    const std::optional<PlacedPiece>& to = forward ? change.after : change.before;
    // A replacement finds its piece by id, so its index is unused and the actions leave it 0.
    if (from && to) {
      *document_.Find(to->id) = *to;
    } else if (from) {
      entries.erase(entries.begin() + static_cast<std::ptrdiff_t>(change.index));
    } else {
      entries.insert(entries.begin() + static_cast<std::ptrdiff_t>(change.index), *to);
    }
  };
  if (forward) {
    std::for_each(step.changes.begin(), step.changes.end(), apply);
    if (step.settingsAfter && step.settingsBefore) document_.settings = *step.settingsAfter;
  } else {
    // Backwards, so that each index meets the list as it stood just after that change was made.
    std::for_each(step.changes.rbegin(), step.changes.rend(), apply);
    if (step.settingsBefore) document_.settings = *step.settingsBefore;
  }
}

bool CourseEditor::Undo() {
  if (undo_.empty()) return false;
  Apply(undo_.back(), false);
  redo_.push_back(std::move(undo_.back()));
  undo_.pop_back();
  return true;
}

bool CourseEditor::Redo() {
  if (redo_.empty()) return false;
  Apply(redo_.back(), true);
  // No depth check is needed: redo steps all came off undo_, and Commit clears them, so the two
  // together stay within kUndoDepth.
  undo_.push_back(std::move(redo_.back()));
  redo_.pop_back();
  return true;
}

EditResult CourseEditor::Place(const std::string& piece, const CourseVec& point, double yaw, Snap snap) {
  if (!vocabulary_.empty() && std::find(vocabulary_.begin(), vocabulary_.end(), piece) == vocabulary_.end())
    return {false, "no piece '" + piece + "' in the vocabulary", {}};
  PlacedPiece placed;
  // The id is taken outside the step, so undo does not give it back and redo restores the piece
  // under the same one.
  placed.id = document_.NextId();
  placed.prefab = PiecePrefabPath(piece);
  placed.name = document_.UniqueName(piece);
  placed.position = SnapVec(point, snap);
  // Wrapped after snapping: 350 snaps to 345 and is stored as -15.
  placed.rotation = {0, WrapYaw(SnapYaw(yaw, snap)), 0};
  // Counts the position as spelled out even when the piece lands on the default, the origin.
  placed.wrotePosition = true;
  Step step;
  step.changes.push_back({document_.entries.size(), std::nullopt, std::move(placed)});
  return Commit(std::move(step));
}

EditResult CourseEditor::Move(const Selection& pieces, const CourseVec& delta, Snap snap) {
  std::vector<PlacedPiece*> found;
  if (std::string problem = Selected(pieces, found); !problem.empty()) return {false, problem, {}};
  // On the grid a delta of 0.6 becomes 0.5, taking a piece from 1.3 to 1.8, while 0.2 becomes 0
  // and moves nothing.
  CourseVec step3 = SnapVec(delta, snap);
  Step step;
  for (PlacedPiece* piece : found) {
    PlacedPiece moved = *piece;
    moved.position = Tidy(piece->position + step3);
    step.changes.push_back({0, *piece, std::move(moved)});
  }
  return Commit(std::move(step));
}

EditResult CourseEditor::Rotate(const Selection& pieces, double degrees, Snap snap) {
  std::vector<PlacedPiece*> found;
  if (std::string problem = Selected(pieces, found); !problem.empty()) return {false, problem, {}};
  double turn = SnapYaw(degrees, snap);
  // An empty selection would divide by zero below. A whole turn is stopped here because wrapping
  // could still rewrite a yaw, 270 to -90, and record a step for it.
  if (found.empty() || std::fmod(turn, 360.0) == 0) return {};
  CourseVec centre{0, 0, 0};
  for (const PlacedPiece* piece : found) centre += piece->position;
  centre /= static_cast<double>(found.size());
  // Yaw a turns +z towards +x: an offset (x, z) goes to (x cos a + z sin a, z cos a - x sin a).
  double radians = turn * std::numbers::pi / 180.0;
  double c = std::cos(radians), s = std::sin(radians);
  Step step;
  for (PlacedPiece* piece : found) {
    PlacedPiece turned = *piece;
    CourseVec offset = piece->position - centre;
    // For a quarter turn c is 0 and s is 1, so an offset of (2, 0) goes to (0, -2); Tidy removes
    // the tiny remainder of the cosine. Height is kept, and a single piece, being its own centre,
    // stays where it is.
    turned.position = Tidy(CourseVec(centre.x + offset.x * c + offset.z * s, piece->position.y,
                                     centre.z + offset.z * c - offset.x * s));
    turned.rotation.y = WrapYaw(piece->rotation.y + turn);
    step.changes.push_back({0, *piece, std::move(turned)});
  }
  return Commit(std::move(step));
}

EditResult CourseEditor::SetField(const Selection& pieces, const std::string& target, const std::string& field,
                                  const OrderedJson& value) {
  std::vector<PlacedPiece*> found;
  if (std::string problem = Selected(pieces, found); !problem.empty()) return {false, problem, {}};
  if (target.empty() || field.empty()) return {false, "an override names its component and its field", {}};
  Step step;
  for (PlacedPiece* piece : found) {
    PlacedPiece changed = *piece;
    if (value.is_null()) {
      // contains comes first because operator[] on a missing key would insert a null entry.
      // Removing a field that is not there leaves the copy equal, and Commit drops it.
      if (changed.set.contains(target) && changed.set[target].is_object()) {
        changed.set[target].erase(field);
        // Takes the component's object out with its last field, so no empty override stays behind.
        if (changed.set[target].empty()) changed.set.erase(target);
      }
    } else {
      // Anything but an object under this key is replaced; an existing object keeps its other
      // fields.
      if (!changed.set.contains(target) || !changed.set[target].is_object())
        changed.set[target] = OrderedJson::object();
      changed.set[target][field] = value;
    }
    step.changes.push_back({0, *piece, std::move(changed)});
  }
  return Commit(std::move(step));
}

EditResult CourseEditor::Duplicate(const Selection& pieces, const CourseVec& offset, Snap snap) {
  std::vector<PlacedPiece*> found;
  if (std::string problem = Selected(pieces, found); !problem.empty()) return {false, problem, {}};
  CourseVec shift = SnapVec(offset, snap);
  // Names are taken as the copies are made, so two copies of one base never pick the same number.
  CourseDocument names = document_;
  Step step;
  // Copies are appended one after another: with five entries, two copies take indexes 5 and 6, and
  // undo erases 6 before 5.
  size_t index = document_.entries.size();
  for (const PlacedPiece* piece : found) {
    PlacedPiece copy = *piece;
    copy.id = document_.NextId();
    // The comment describes the original's place in the file, so it stays there.
    copy.comment.clear();
    std::string base = piece->name;
    if (base.empty()) {
      // An unnamed piece is named after its prefab: "prefabs/pieces/Gem.json" gives "Gem". Without
      // a slash, npos + 1 is 0 and the whole string is used.
      base = piece->prefab.substr(piece->prefab.find_last_of('/') + 1);
      base = base.substr(0, base.find('.'));
    }
    copy.name = names.UniqueName(base);
    copy.position = Tidy(piece->position + shift);
    copy.wrotePosition = true;
    // Must come before the copy is moved into the step. Two unnamed gems in a course with no "Gem"
    // thus become "Gem" and "Gem2".
    names.entries.push_back(copy);
    step.changes.push_back({index++, std::nullopt, std::move(copy)});
  }
  return Commit(std::move(step));
}

EditResult CourseEditor::Delete(const Selection& pieces) {
  std::vector<PlacedPiece*> found;
  if (std::string problem = Selected(pieces, found); !problem.empty()) return {false, problem, {}};
  Step step;
  // From the last, so that each recorded index is still right when it is removed and when it comes back.
  for (auto it = found.rbegin(); it != found.rend(); ++it)
    step.changes.push_back({*document_.IndexOf((*it)->id), **it, std::nullopt});
  // Deleting the first and third of three entries records indexes 2 and 0; undo inserts at 0, then
  // at 2.
  return Commit(std::move(step));
}

EditResult CourseEditor::SetSettings(const CourseSettings& settings) {
  Step step;
  // Both sides are whole snapshots, so Commit can compare them and leave no step when they are
  // equal.
  step.settingsBefore = document_.settings;
  step.settingsAfter = settings;
  return Commit(std::move(step));
}

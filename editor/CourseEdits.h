// Every change the editor makes to a course, each undoable and redoable: place, move, rotate, set an override,
// duplicate, delete, on a selection of pieces. Positions land on a half-unit grid and yaws on 15 degree steps
// unless an action asks to be placed freely. An action that changes nothing leaves no undo step, so that undo
// always undoes something the player can see.
#pragma once

#include <deque>
#include <set>
#include <string>
#include <vector>

#include "editor/CourseDocument.h"

inline constexpr double kGridStep = 0.5;
inline constexpr double kYawStep = 15;
inline constexpr size_t kUndoDepth = 500;

enum class Snap { Grid, Free };

double SnapToGrid(double v, Snap snap);
double SnapYaw(double degrees, Snap snap);

using Selection = std::set<PieceId>;

struct EditResult {
  bool changed = false;
  // Why nothing changed, when it was refused: "no piece 'Spiral' in the vocabulary", "piece 7 is kept as the file
  // had it and cannot be edited". Empty when it changed, and when there was simply nothing to do.
  std::string problem;
  // The pieces a place or a duplicate made, in the document's order: the editor's selection after it.
  std::vector<PieceId> made;
};

class CourseEditor {
 public:
  // vocabulary: the pieces that can be placed, by name ("Platform"); empty allows any.
  explicit CourseEditor(CourseDocument document, std::vector<std::string> vocabulary = {});

  const CourseDocument& Document() const { return document_; }

  // A piece of the vocabulary at point, turned yaw degrees about y, named after it (made unique).
  EditResult Place(const std::string& piece, const CourseVec& point, double yaw, Snap snap = Snap::Grid);
  // Moves by delta: on the grid the delta is snapped, not the positions, so a selection keeps its own layout.
  EditResult Move(const Selection& pieces, const CourseVec& delta, Snap snap = Snap::Grid);
  // Turns the selection about y through the centre of its positions, each piece's yaw with it.
  EditResult Rotate(const Selection& pieces, double degrees, Snap snap = Snap::Grid);
  // Sets set[target][field] ("MeshRenderer", "color"; "Bar#MeshFilter", "size"); a null value removes it.
  EditResult SetField(const Selection& pieces, const std::string& target, const std::string& field,
                      const OrderedJson& value);
  // Copies placed at the end of the course, offset, each with a new unique name.
  EditResult Duplicate(const Selection& pieces, const CourseVec& offset, Snap snap = Snap::Grid);
  EditResult Delete(const Selection& pieces);
  EditResult SetSettings(const CourseSettings& settings);

  bool CanUndo() const { return !undo_.empty(); }
  bool CanRedo() const { return !redo_.empty(); }
  bool Undo();
  bool Redo();
  size_t UndoDepth() const { return undo_.size(); }

 private:
  // One piece's change: before only is a deletion, after only an insertion at index.
  struct Change {
    size_t index = 0;
    std::optional<PlacedPiece> before;
    std::optional<PlacedPiece> after;
  };
  struct Step {
    std::vector<Change> changes;
    std::optional<CourseSettings> settingsBefore;
    std::optional<CourseSettings> settingsAfter;
  };

  // Finds the selected pieces, refusing ids that are gone or kept.
  std::string Selected(const Selection& pieces, std::vector<PlacedPiece*>& found);
  EditResult Commit(Step step);
  void Apply(const Step& step, bool forward);

  CourseDocument document_;
  std::vector<std::string> vocabulary_;
  std::deque<Step> undo_;
  std::vector<Step> redo_;
};

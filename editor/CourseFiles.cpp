// Saving and opening courses under the data directory.
#include "editor/CourseFiles.h"

#include <algorithm>
#include <nlohmann/json.hpp>
#include <system_error>

#include "platform/core/FileIo.h"
#include "platform/core/Registry.h"

namespace {

// Used both to build the autosave's path and to refuse course names ending in it; the two must
// agree.
const char* const kAutosaveSuffix = ".autosave";

std::optional<std::string> Write(const std::filesystem::path& dataDir, std::string_view name,
                                 const CourseDocument& document, bool autosave) {
  // Checked before anything touches the disk, so a refused name does not even create the levels
  // directory.
  if (std::string problem = CourseNameProblem(name); !problem.empty()) return problem;
  std::error_code error;
  // A directory that already exists is no error, so this can run on each save.
  std::filesystem::create_directories(dataDir / "levels", error);
  if (error) return (dataDir / "levels").string() + ": cannot be made: " + error.message();
  std::filesystem::path path = autosave ? CourseAutosavePath(dataDir, name) : CoursePath(dataDir, name);
  if (std::optional<std::string> problem = rw::WriteWholeFile(path, document.ToText()))
    return path.string() + ": " + *problem;
  return std::nullopt;
}

}  // namespace

// Returns the first rule the name breaks. SaveCourse, AutosaveCourse and OpenCourse all apply it,
// while the path functions below take the name as given.
std::string CourseNameProblem(std::string_view name) {
  if (name.empty()) return "a course needs a name";
  // Counts bytes, not characters: an accented letter in UTF-8 takes two.
  if (name.size() > kMaxCourseNameBytes)
    return "a course name is at most " + std::to_string(kMaxCourseNameBytes) + " bytes long";
  if (name.front() == '.') return "a course name may not start with '.'";
  if (name.find('/') != std::string_view::npos) return "a course name may not contain '/'";
  if (name.find('\\') != std::string_view::npos) return "a course name may not contain '\\'";
  if (name.find("..") != std::string_view::npos) return "a course name may not contain '..'";
  // Unsigned, because the bytes of non-ASCII UTF-8 text would be negative in a signed char and be
  // refused as below 0x20.
  for (unsigned char c : name) {
    if (c < 0x20 || c == 0x7f) return "a course name may not contain control characters";
  }
  // NAME.autosave.json is the autosave of NAME: a course of that name would be overwritten by it.
  if (name.ends_with(kAutosaveSuffix)) return "a course name may not end in '.autosave'";
  return "";
}

std::filesystem::path CoursePath(const std::filesystem::path& dataDir, std::string_view name) {
  // The extension is appended rather than replaced, so "v1.2" becomes "v1.2.json" and keeps its
  // ".2".
  return dataDir / "levels" / (std::string(name) + ".json");
}

std::filesystem::path CourseAutosavePath(const std::filesystem::path& dataDir, std::string_view name) {
  return dataDir / "levels" / (std::string(name) + kAutosaveSuffix + ".json");
}

std::optional<std::string> SaveCourse(const std::filesystem::path& dataDir, std::string_view name,
                                      const CourseDocument& document) {
  return Write(dataDir, name, document, false);
}

std::optional<std::string> AutosaveCourse(const std::filesystem::path& dataDir, std::string_view name,
                                          const CourseDocument& document) {
  return Write(dataDir, name, document, true);
}

OpenedCourse OpenCourse(const std::filesystem::path& dataDir, std::string_view name) {
  OpenedCourse opened;
  if (opened.problem = CourseNameProblem(name); !opened.problem.empty()) return opened;
  std::filesystem::path saved = CoursePath(dataDir, name);
  std::filesystem::path autosave = CourseAutosavePath(dataDir, name);
  std::error_code savedError, autosaveError;
  // With an error code a missing file does not throw; the error itself then stands for "no usable
  // file" in the choice below.
  auto savedTime = std::filesystem::last_write_time(saved, savedError);
  auto autosaveTime = std::filesystem::last_write_time(autosave, autosaveError);
  // Returns the problem, or empty. A parse that throws leaves the document unset, so a damaged
  // autosave leaves nothing behind when the saved file is read next.
  auto read = [](const std::filesystem::path& path, std::optional<CourseDocument>& into) -> std::string {
    rw::FileText file = rw::ReadInputFile(path);
    if (!file) return path.string() + ": " + file.problem;
    try {
      into = CourseDocument::FromText(file.text, path.string());
    } catch (const rw::ContentError& error) {
      return error.what();
    }
    return "";
  };
  // The autosave must be strictly newer; on equal times the saved file wins.
  if (!autosaveError && (savedError || autosaveTime > savedTime)) {
    opened.autosaveProblem = read(autosave, opened.document);
    opened.fromAutosave = opened.autosaveProblem.empty();
    // With no saved file to fall back on, the autosave's failure becomes the reason nothing
    // opened. Otherwise a damaged autosave falls through to the saved file, and autosaveProblem
    // stays set beside the document.
    if (opened.fromAutosave || savedError) {
      opened.problem = opened.autosaveProblem;
      return opened;
    }
  }
  opened.problem = read(saved, opened.document);
  return opened;
}

std::vector<std::string> PieceVocabulary(const std::filesystem::path& contentDir) {
  std::vector<std::string> names;
  std::error_code error;
  // A directory that cannot be opened gives an empty list instead of throwing, and CourseEditor
  // takes an empty vocabulary as allowing any piece.
  for (const auto& entry : std::filesystem::directory_iterator(contentDir / "prefabs" / "pieces", error)) {
    // The stem is the name PiecePrefabPath turns back into a path: "Platform.json" gives
    // "Platform".
    if (entry.path().extension() == ".json") names.push_back(entry.path().stem().string());
  }
  // Directory iteration has no specified order.
  std::sort(names.begin(), names.end());
  return names;
}

// Where an edited course is kept: levels/NAME.json under the data directory, written whole or not at all, and
// beside it levels/NAME.autosave.json, which the editor rewrites every 30 s so that a crash loses half a minute of
// work at most. Opening a course prefers the autosave when it is newer than the saved file.
#pragma once

#include <chrono>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "editor/CourseDocument.h"

inline constexpr size_t kMaxCourseNameBytes = 64;
// How often the editor calls AutosaveCourse while a course is open.
inline constexpr std::chrono::seconds kAutosaveInterval{30};

// Why name cannot be a course's file name ("a course name may not contain '/'"), or empty when it can.
std::string CourseNameProblem(std::string_view name);

std::filesystem::path CoursePath(const std::filesystem::path& dataDir, std::string_view name);
std::filesystem::path CourseAutosavePath(const std::filesystem::path& dataDir, std::string_view name);

// Both return why nothing was written, or nothing when all was.
std::optional<std::string> SaveCourse(const std::filesystem::path& dataDir, std::string_view name,
                                      const CourseDocument& document);
std::optional<std::string> AutosaveCourse(const std::filesystem::path& dataDir, std::string_view name,
                                          const CourseDocument& document);

struct OpenedCourse {
  std::optional<CourseDocument> document;
  // The autosave was newer than the saved file (or there was no saved file) and was read instead: the editor says
  // so, since what is shown is not what was last saved.
  bool fromAutosave = false;
  // Why there is no document: a bad name, no such course, a file that is not a level.
  std::string problem;
  // Why a newer autosave was passed over for the saved file (it was damaged): the editor shows it, since the last
  // half minute of work is not what it opened.
  std::string autosaveProblem;
};

OpenedCourse OpenCourse(const std::filesystem::path& dataDir, std::string_view name);

// The pieces a course can place: the prefabs of contentDir/prefabs/pieces by name ("Platform"), sorted.
std::vector<std::string> PieceVocabulary(const std::filesystem::path& contentDir);

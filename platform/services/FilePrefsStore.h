// The preferences store of the desktop game: integers by key in prefs.txt in the data directory, where every
// change reaches the disk atomically and a damaged file is reported, kept aside and salvaged.
#pragma once

#include <filesystem>
#include <optional>
#include <set>
#include <string>
#include <string_view>

#include "platform/services/MemoryPrefsStore.h"

namespace rw {

class FilePrefsStore : public MemoryPrefsStore {
 public:
  static constexpr const char* kFileName = "prefs.txt";
  static constexpr const char* kHeader = "rollway-prefs 1";

  enum class StartMode { Load, Reset };

  // Reads the file at once; Reset keeps the old file as a backup and starts empty (the --reset option).
  explicit FilePrefsStore(const std::filesystem::path& dataDir, StartMode mode = StartMode::Load);

  // Written to the file before it returns; when the disk refuses, the value stays in memory for this run.
  void SetInt(const std::string& key, int value) override;

  // Moves the current file aside as a backup and starts from an empty store.
  void Reset();

  const std::filesystem::path& Path() const { return path_; }
  // Where the damaged or reset file of this run was kept, if one was.
  const std::optional<std::filesystem::path>& Backup() const { return backup_; }
  // False while the disk is behind memory (the last write failed).
  bool IsSaved() const { return !dirty_; }

  // Keys are one line of printable ASCII without '=' (at most 128 bytes), so the file stays easy to check.
  static bool IsStorableKey(std::string_view key);

 private:
  void Load();
  void RemoveStaleTemporaries() const;
  // Keeps the current file aside under a new name; false (and logged) when that is impossible.
  bool KeepAside(std::string_view tag);
  bool Persist();
  void ReportWriteFailure(std::string_view step, const std::string& problem);

  std::filesystem::path dir_;
  std::filesystem::path path_;
  std::optional<std::filesystem::path> backup_;
  // A file that must be kept aside before anything may replace it, and why ("bad", "reset").
  std::optional<std::string> pendingBackupTag_;
  std::set<std::string> refusedKeys_;
  bool dirty_ = false;
  bool writeFailing_ = false;
};

}  // namespace rw

// The preferences store of the desktop game: integers by key in prefs.txt in the data directory, where every
// change reaches the disk atomically, merged under a lock with what other instances wrote, and a damaged file is
// reported, kept aside and salvaged.
#pragma once

#include <filesystem>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <string_view>

#include "platform/services/MemoryPrefsStore.h"
#include "platform/services/PrefsFile.h"

namespace rw {

class FilePrefsStore : public MemoryPrefsStore {
 public:
  static constexpr const char* kFileName = "prefs.txt";
  // Beside the file; held while a store reads the file and replaces it, so two instances never undo each other.
  static constexpr const char* kLockFileName = "prefs.txt.lock";
  static constexpr const char* kHeader = kPrefsHeader;
  // A larger file is refused unread: ours are a few hundred bytes.
  static constexpr std::size_t kMaxFileBytes = 1 << 20;

  enum class StartMode { Load, Reset };

  // Reads the file at once; Reset keeps the old file as a backup and starts empty (the --reset option).
  explicit FilePrefsStore(const std::filesystem::path& dataDir, StartMode mode = StartMode::Load);

  // Written to the file before it returns: the keys this store changed, over what is in the file now. When the
  // disk refuses, the value stays in memory for this run.
  void SetInt(const std::string& key, int value) override;

  // Moves the current file aside as a backup and starts from an empty store.
  void Reset();

  const std::filesystem::path& Path() const { return path_; }
  // Where the damaged or reset file of this run was kept, if one was.
  const std::optional<std::filesystem::path>& Backup() const { return backup_; }
  // False while the disk is behind memory (the last write failed).
  bool IsSaved() const { return changed_.empty() && !repairPending_ && !resetPending_; }

  static bool IsStorableKey(std::string_view key) { return IsStorablePrefsKey(key); }

 private:
  void Load();
  bool Persist();
  // Under the lock: the values in the file now, once a damaged or unreadable one is safely aside. False (and
  // reported) when the file may not be replaced yet.
  bool ReadBase(std::map<std::string, int>& base);
  bool SetAsideForReset();
  std::optional<std::string> KeepCopy(std::string_view text);
  std::optional<std::string> MoveAside(std::string_view tag);
  std::optional<std::string> Replace(const std::map<std::string, int>& values) const;
  void ReportProblems(const ParsedPrefs& parsed) const;
  void ReportWriteFailure(const std::string& why);

  std::filesystem::path dir_;
  std::filesystem::path path_;
  std::filesystem::path lockPath_;
  std::optional<std::filesystem::path> backup_;
  // Keys set since the last save: all this store writes over the file.
  std::map<std::string, int> changed_;
  std::set<std::string> refusedKeys_;
  // The damaged text whose problems were logged, and the one kept aside, so neither happens twice.
  std::optional<std::string> reportedText_;
  std::optional<std::string> keptText_;
  // A damaged or unreadable file waits to be replaced by what could be read of it.
  bool repairPending_ = false;
  // A reset waits for the old file to be kept aside; until then the file's values must not be merged back.
  bool resetPending_ = false;
  bool writeFailing_ = false;
};

}  // namespace rw

// The analytics backend of the desktop game: every custom event becomes one JSON line in analytics.ndjson. Once the
// file has grown past its limit it becomes analytics.ndjson.old (replacing the one before) and a new file starts,
// so a game played for months does not fill the disk.
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>

#include "platform/services/RecordingAnalytics.h"

namespace rw {

class FileAnalyticsBackend : public RecordingAnalytics {
 public:
  static constexpr const char* kFileName = "analytics.ndjson";
  static constexpr std::uintmax_t kDefaultMaxBytes = 1 << 20;

  FileAnalyticsBackend(const std::filesystem::path& dataDir, bool initializeOnStartup, Clock clock = {});
  ~FileAnalyticsBackend() override;
  FileAnalyticsBackend(const FileAnalyticsBackend&) = delete;
  FileAnalyticsBackend& operator=(const FileAnalyticsBackend&) = delete;

  void CustomEvent(const std::string& name, const std::map<std::string, std::string>& data) override;
  // Appends what is pending to the file at once; a failed write keeps it pending for the next flush.
  void Flush() override;

  const std::filesystem::path& Path() const { return path_; }
  void SetMaxBytes(std::uintmax_t bytes) { maxBytes_ = bytes; }

 private:
  void RotateIfFull();

  std::filesystem::path path_;
  std::uintmax_t maxBytes_ = kDefaultMaxBytes;
  std::string pending_;
  bool failing_ = false;
  bool tornLine_ = false;
  bool rotationFailing_ = false;
};

}  // namespace rw

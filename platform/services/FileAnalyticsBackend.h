// The analytics backend of the desktop game: every custom event becomes one JSON line in analytics.ndjson.
#pragma once

#include <filesystem>
#include <string>

#include "platform/services/RecordingAnalytics.h"

namespace rw {

class FileAnalyticsBackend : public RecordingAnalytics {
 public:
  static constexpr const char* kFileName = "analytics.ndjson";

  FileAnalyticsBackend(const std::filesystem::path& dataDir, bool initializeOnStartup, Clock clock = {});
  ~FileAnalyticsBackend() override;
  FileAnalyticsBackend(const FileAnalyticsBackend&) = delete;
  FileAnalyticsBackend& operator=(const FileAnalyticsBackend&) = delete;

  void CustomEvent(const std::string& name, const std::map<std::string, std::string>& data) override;
  // Appends what is pending to the file at once; a failed write keeps it pending for the next flush.
  void Flush() override;

  const std::filesystem::path& Path() const { return path_; }

 private:
  std::filesystem::path path_;
  std::string pending_;
  bool failing_ = false;
  bool tornLine_ = false;
};

}  // namespace rw

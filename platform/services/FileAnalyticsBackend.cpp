// The analytics backend of the desktop game: an append-only NDJSON file in the data directory, moved aside when full.
#include "platform/services/FileAnalyticsBackend.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <algorithm>
#include <cstring>
#include <nlohmann/json.hpp>

#include "platform/core/Log.h"
#include "platform/services/FileOps.h"

namespace rw {

FileAnalyticsBackend::FileAnalyticsBackend(const std::filesystem::path& dataDir, bool initializeOnStartup,
                                           Clock clock)
    : RecordingAnalytics(initializeOnStartup, std::move(clock)), path_(dataDir / kFileName) {}

FileAnalyticsBackend::~FileAnalyticsBackend() {
  if (!pending_.empty()) Flush();
}

void FileAnalyticsBackend::CustomEvent(const std::string& name, const std::map<std::string, std::string>& data) {
  RecordingAnalytics::CustomEvent(name, data);
  const AnalyticsEvent& event = Sent().back();
  const nlohmann::json line = {{"time", event.time}, {"event", event.name}, {"data", event.data}};
  // Replacing bad UTF-8 keeps one odd parameter from costing the whole line.
  pending_ += line.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
  pending_ += '\n';
}

void FileAnalyticsBackend::RotateIfFull() {
  std::error_code ec;
  const std::uintmax_t size = std::filesystem::file_size(path_, ec);
  if (ec || size < maxBytes_) return;
  std::filesystem::path old = path_;
  old += ".old";
  std::filesystem::rename(path_, old, ec);
  if (ec) {
    // Appending goes on: losing events would be worse than a file that keeps growing.
    if (!rotationFailing_) Log::Warn("analytics: cannot move {} aside: {}", path_.string(), ec.message());
    rotationFailing_ = true;
    return;
  }
  rotationFailing_ = false;
  tornLine_ = false;  // a torn last line stays behind in the old file; its event is written again whole
}

void FileAnalyticsBackend::Flush() {
  RecordingAnalytics::Flush();
  if (pending_.empty()) return;
  RotateIfFull();
  // A line cut short by a failed write is ended first, so the events after it stay one per line.
  const std::string prefix = tornLine_ ? "\n" : "";
  const std::string data = prefix + pending_;
  std::optional<std::string> problem;
  std::size_t written = 0;
  std::string openProblem;
  const int fd = OpenForWriting(path_, O_WRONLY | O_APPEND | O_CREAT, openProblem);
  if (fd < 0) {
    problem = openProblem;
  } else {
    problem = WriteAll(fd, data, &written);
    if (::close(fd) != 0 && !problem) problem = std::strerror(errno);
  }
  if (problem) {
    if (written > 0) {
      // Whole lines that made it are done; a torn one is ended by the next flush and written again whole.
      tornLine_ = data[written - 1] != '\n';
      const std::size_t consumed = written - std::min(written, prefix.size());
      const std::size_t lastEnd = pending_.rfind('\n', consumed == 0 ? 0 : consumed - 1);
      if (consumed > 0 && lastEnd != std::string::npos) pending_.erase(0, lastEnd + 1);
    }
    if (!failing_) Log::Error("analytics: cannot write {}: {}; events are kept for the next flush", path_.string(), *problem);
    failing_ = true;
    return;
  }
  if (failing_) Log::Info("analytics: writing {} works again", path_.string());
  failing_ = false;
  tornLine_ = false;
  pending_.clear();
}

}  // namespace rw

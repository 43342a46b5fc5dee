// Saving a file of the player's under its lock over what another instance of the game may have written meanwhile.
#include "platform/services/SharedFile.h"

#include "platform/core/Log.h"

namespace rw {
namespace {

// Saves by reading the file afresh under its lock and handing it to the caller's merge, which can
// so keep what another instance wrote since Read. Text merged without problems replaces the file;
// otherwise the damaged file goes through SetAsideDamaged. failing_ carries over between saves, so
// that repeated failures do not fill the log.
constexpr std::size_t kMaxProblemsLogged = 20;

}  // namespace

// The lock path is built from file_, as the parameter has been moved from by then; this needs
// file_ declared before lock_ in the class.
SharedFile::SharedFile(std::filesystem::path file, std::string store, std::size_t maxBytes)
    : file_(std::move(file)), lock_(LockPathOf(file_)), store_(std::move(store)), maxBytes_(maxBytes) {}

std::filesystem::path SharedFile::LockPathOf(const std::filesystem::path& file) { return file.string() + ".lock"; }

KeptFile SharedFile::Read() const {
  KeptFile now = ReadKeptFile(file_, maxBytes_);
  if (now.state == KeptFile::State::Unreadable) {
    // Not damage: what is in it is still the player's, so nothing is written over it.
    Log::Error("{}: {} {}; it is left as it is, and this run starts without it, keeping its changes in memory until "
               "it can be read", store_, file_.string(), now.problem);
  }
  return now;
}

void SharedFile::LogProblems(const std::vector<std::string>& problems) const {
  for (std::size_t i = 0; i < problems.size() && i < kMaxProblemsLogged; ++i) {
    Log::Warn("{}: {}", store_, problems[i]);
  }
}

bool SharedFile::Save(const Merge& merge) {
  // Held until return, so no other holder of the lock can write between the read and the
  // replacement.
  const FileLock lock(lock_);
  if (!lock) return Failed(Format("cannot lock {}: {}", lock_.string(), lock.problem()));
  const KeptFile now = ReadKeptFile(file_, maxBytes_);
  if (now.state == KeptFile::State::Unreadable) return Failed(Format("it {}, and it is left as it is", now.problem));
  const Merged merged = merge(now);
  if (!merged.problems.empty()) {
    LogProblems(merged.problems);
    if (!SetAsideDamaged(file_, merged.text, store_, merged.salvagedNote)) {
      failing_ = true;
      return false;
    }
  } else if (const auto problem = ReplaceFile(file_, merged.text)) {
    return Failed(*problem);
  }
  if (failing_) Log::Info("{}: saving to {} works again", store_, file_.string());
  failing_ = false;
  return true;
}

// Logs only when the previous save had not failed, and returns false so that Save can return its
// result directly.
bool SharedFile::Failed(const std::string& why) {
  if (!failing_) {
    Log::Error("{}: cannot save {}: {}; what changed is kept in memory for this run, and saving is tried again with "
               "the next change", store_, file_.string(), why);
  }
  failing_ = true;
  return false;
}

}  // namespace rw

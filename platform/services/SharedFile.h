// A file of the player's that every instance of the game may change: each save happens under the file's lock, over
// what the file holds at that moment, so two instances never undo each other; an unreadable file is left in place.
#pragma once

#include <cstddef>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "platform/core/Log.h"
#include "platform/services/FileOps.h"

namespace rw {

class SharedFile {
 public:
  // The file's new text, made from what it holds now.
  struct Merged {
    std::string text;
    // What made the file as it was damaged, each naming the file and the place: it is kept aside whole first.
    std::vector<std::string> problems;
    // Ends the log line that names the backup ("3 level(s) could be read").
    std::string salvagedNote;
  };
  using Merge = std::function<Merged(const KeptFile& now)>;

  // store names the log lines ("records: ..."); the lock is "<file>.lock".
  SharedFile(std::filesystem::path file, std::string store, std::size_t maxBytes);

  const std::filesystem::path& Path() const { return file_; }
  static std::filesystem::path LockPathOf(const std::filesystem::path& file);

  // What is in the file now; an unreadable one is named in the log with why, as no damage.
  KeptFile Read() const;
  // Logs a damaged file's problems, at most a screenful.
  void LogProblems(const std::vector<std::string>& problems) const;
  // Under the lock: the file read again, merge's text written in its place. False when that could not be done
  // (an unreadable file stays as it is): said once, until a save works again; the caller keeps its changes.
  bool Save(const Merge& merge);

 private:
  bool Failed(const std::string& why);

  std::filesystem::path file_;
  std::filesystem::path lock_;
  std::string store_;
  std::size_t maxBytes_;
  bool failing_ = false;
};

// What a kept file's text says, read by `parse(text, fileName)`, or the problem of one too large to read; an absent or
// unreadable file gives nothing to read and no problem. Parsed is a reader's result with its `problems`.
template <class Parsed, class Parse>
Parsed ParseKeptFile(const KeptFile& file, const std::filesystem::path& path, Parse parse) {
  if (file.state == KeptFile::State::Read) return parse(file.text, path.string());
  Parsed parsed;
  if (file.state == KeptFile::State::TooLarge) parsed.problems.push_back(Format("{} {}", path.string(), file.problem));
  return parsed;
}

}  // namespace rw

// The tidy command: read and parse the file, tidy it in memory, then replace it through a temporary file so that
// a failure at any point leaves the original as it was.
#include "app/Tidy.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <csignal>
#include <map>
#include <ostream>

#include "app/LevelTidy.h"
#include "platform/core/FileIo.h"
#include "platform/core/JsonText.h"
#include "platform/core/Log.h"

namespace {

namespace fs = std::filesystem;

// The comment lines a file starts with: its description, which a rewrite keeps.
std::string LeadingComments(std::string_view text) {
  std::string kept;
  size_t at = 0;
  while (at < text.size()) {
    size_t end = text.find('\n', at);
    if (end == std::string_view::npos) end = text.size();
    const std::string_view line = text.substr(at, end - at);
    const size_t first = line.find_first_not_of(" \t\r");
    if (first != std::string_view::npos && !line.substr(first).starts_with("//")) break;
    kept.append(line);
    kept += '\n';
    at = end + 1;
  }
  return kept;
}

// Prefabs and includes from the content directory, each read once; names as content gives them, inside it only.
class ContentFiles {
 public:
  explicit ContentFiles(fs::path dir) : dir_(std::move(dir)) {}

  const rw::OrderedJson* Get(const std::string& name, std::string& problem) {
    if (auto it = files_.find(name); it != files_.end()) return &it->second;
    const fs::path relative(name);
    const bool stepsUp = std::any_of(relative.begin(), relative.end(), [](const fs::path& p) { return p == ".."; });
    if (name.empty() || relative.is_absolute() || stepsUp || name.find('\0') != std::string::npos) {
      problem = rw::Format("'{}' is not a file inside the content directory", rw::Excerpt(name));
      return nullptr;
    }
    const rw::FileText read = rw::ReadInputFile(dir_ / relative);
    if (!read) {
      problem = rw::Format("{}: {}", rw::Excerpt(name), read.problem);
      return nullptr;
    }
    try {
      return &files_.emplace(name, rw::ParseOrderedJsonText(read.text, rw::Excerpt(name))).first->second;
    } catch (const rw::ContentError& e) {
      problem = e.what();
      return nullptr;
    }
  }

 private:
  fs::path dir_;
  std::map<std::string, rw::OrderedJson> files_;
};

// Written next to the file, with the file's own mode, and renamed over it: the original is replaced whole or not at
// all, and stays as private or as shared as it was.
std::string Replace(const fs::path& file, const std::string& text) {
  const fs::path temp = file.string() + ".tidy-" + std::to_string(::getpid());
  struct stat info {};
  const mode_t mode = ::stat(file.c_str(), &info) == 0 ? info.st_mode & 07777 : 0644;
  std::string problem;
  // Private until it has the file's mode: the umask would otherwise decide who can read it meanwhile.
  const int fd = rw::OpenForWriting(temp, O_WRONLY | O_CREAT | O_TRUNC, problem, 0600);
  if (fd < 0) return "cannot write " + temp.string() + ": " + problem;
  std::optional<std::string> failure;
  if (::fchmod(fd, mode) != 0) failure = std::strerror(errno);
  if (!failure) failure = rw::WriteAll(fd, text);
  if (!failure && ::fsync(fd) != 0) failure = std::strerror(errno);
  if (::close(fd) != 0 && !failure) failure = std::strerror(errno);
  if (failure) {
    ::unlink(temp.c_str());
    return "cannot write " + temp.string() + ": " + *failure;
  }
  std::error_code ec;
  fs::rename(temp, file, ec);
  if (ec) {
    ::unlink(temp.c_str());
    return "cannot replace it with " + temp.string() + ": " + ec.message();
  }
  return {};
}

}  // namespace

int RunTidy(const fs::path& file, const fs::path& contentDir, std::ostream& out, std::ostream& err) {
  // Under a file-size limit the write then fails and the temporary is removed, instead of the kernel ending the
  // command half-way through it.
  std::signal(SIGXFSZ, SIG_IGN);
  const std::string name = file.string();
  std::error_code ec;
  if (fs::is_symlink(file, ec)) {
    err << "rollway: " << name << ": is a symbolic link; tidy the file it points to\n";
    return 1;
  }
  const rw::FileText read = rw::ReadInputFile(file);
  if (!read) {
    err << "rollway: " << name << ": " << read.problem << '\n';
    return 1;
  }
  rw::OrderedJson parsed;
  try {
    parsed = rw::ParseOrderedJsonText(read.text, name);
  } catch (const rw::ContentError& e) {
    err << "rollway: " << e.what() << '\n';
    err << "rollway: " << name << " is left as it was\n";
    return 1;
  }
  ContentFiles content(contentDir);
  const TidyResult result = TidyLevelFile(
      parsed, name, [&content](const std::string& n, std::string& problem) { return content.Get(n, problem); });
  if (!result.problems.empty()) {
    for (const std::string& problem : result.problems) err << "rollway: " << problem << '\n';
    err << "rollway: " << name << " is left as it was\n";
    return 1;
  }
  for (const std::string& note : result.notes) out << note << '\n';
  if (result.file == parsed) {
    out << name << ": nothing to tidy\n";
    return 0;
  }
  if (const std::string problem = Replace(file, LeadingComments(read.text) + rw::LayoutJsonText(result.file));
      !problem.empty()) {
    err << "rollway: " << name << ": " << problem << "; the file is left as it was\n";
    return 1;
  }
  out << name << ": tidied, " << result.changes << " values written (comments inside the JSON are gone)\n";
  return 0;
}

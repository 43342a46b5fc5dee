// Fuzzes the scene loader: scenes, prefabs, includes and overrides, over a copy of the game's content, so that an
// input can use every real component, prefab and level as well as files of its own ("#file NAME" lines).
#include <signal.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <string_view>

#include "fuzz/FuzzSupport.h"
#include "platform/core/Scene.h"
#include "platform/core/SceneLoader.h"

namespace {

namespace fs = std::filesystem;

constexpr std::string_view kCopyPrefix = "rollway-fuzz-content-";

// The copies of runs that died before they could remove theirs (a finding ends a run at once).
void RemoveDeadRunsCopies() {
  std::error_code ec;
  for (fs::directory_iterator it(fs::temp_directory_path(), ec), end; !ec && it != end; it.increment(ec)) {
    const std::string name = it->path().filename().string();
    if (!name.starts_with(kCopyPrefix)) continue;
    const std::string digits = name.substr(kCopyPrefix.size());
    if (digits.empty() || digits.size() > 9 || digits.find_first_not_of("0123456789") != std::string::npos) continue;
    const pid_t pid = static_cast<pid_t>(std::stol(digits));
    if (pid <= 0 || ::kill(pid, 0) == 0 || errno != ESRCH) continue;
    std::error_code ignored;
    fs::remove_all(it->path(), ignored);
  }
}

void RemoveCopy();

const fs::path& ContentCopy() {
  static const fs::path dir = [] {
    RemoveDeadRunsCopies();
    const fs::path to = fs::temp_directory_path() / (std::string(kCopyPrefix) + std::to_string(::getpid()));
    fs::remove_all(to);
    fs::copy(ROLLWAY_CONTENT_DIR, to, fs::copy_options::recursive);
    fs::create_directories(to / "fuzz");
    fs::create_directories(to / "prefabs");
    return to;
  }();
  // Registered once the path is made, so it runs at exit before the path goes.
  [[maybe_unused]] static const bool removedAtExit = std::atexit(RemoveCopy) == 0;
  return dir;
}

void RemoveCopy() {
  std::error_code ignored;
  fs::remove_all(ContentCopy(), ignored);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  rw::fuzz::QuietEngine();
  const fs::path& content = ContentCopy();
  std::vector<fs::path> written;
  for (const auto& [name, text] : rw::fuzz::SplitFiles(rw::fuzz::AsText(data, size), "fuzz/scene.json")) {
    // Only plain file names in fuzz/ or prefabs/fuzz*: an input must not write over the copy's other files, reach
    // outside it, or make directories.
    const bool inFuzz = name.starts_with("fuzz/") || name.starts_with("prefabs/fuzz");
    const std::string leaf = name.substr(name.find('/') + 1);
    if (!inFuzz || leaf.empty() || leaf.find('/') != std::string::npos || leaf == "." || leaf == ".." ||
        name.size() > 64) {
      continue;
    }
    const fs::path path = content / name;
    std::ofstream(path, std::ios::binary) << text;
    written.push_back(path);
  }
  try {
    rw::Scene scene("Fuzz", 0);
    rw::SceneLoader(content).Build(scene, "fuzz/scene.json");
    // What a deferred include leaves for later is read too.
    scene.BuildAllDeferred();
  } catch (const rw::ContentError&) {
    // A refusal with its file and place is the right answer to broken content.
  }
  std::error_code ec;
  for (const fs::path& path : written) fs::remove(path, ec);
  return 0;
}

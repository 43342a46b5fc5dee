// Fuzzes the level tidying: a file to tidy and the prefabs and includes it names ("#file NAME" lines), all in
// memory. Whatever it is given, the tidying refuses it with its place or tidies it; a refusal changes nothing, a
// tidied file is written out and read back the same, and tidying it again changes nothing more.
#include <cstdlib>
#include <map>

#include "app/LevelTidy.h"
#include "fuzz/FuzzSupport.h"
#include "platform/core/FileIo.h"
#include "platform/core/JsonText.h"
#include "platform/core/Log.h"

namespace {

// The other files of one input, parsed when the tidying first asks for them.
class Files {
 public:
  explicit Files(std::map<std::string, std::string> texts) : texts_(std::move(texts)) {}

  const rw::OrderedJson* Get(const std::string& name, std::string& problem) {
    if (auto it = parsed_.find(name); it != parsed_.end()) return &it->second;
    const auto text = texts_.find(name);
    if (text == texts_.end()) {
      problem = rw::Format("no content file '{}'", rw::Excerpt(name));
      return nullptr;
    }
    try {
      return &parsed_.emplace(name, rw::ParseOrderedJsonText(text->second, rw::Excerpt(name))).first->second;
    } catch (const rw::ContentError& e) {
      problem = e.what();
      return nullptr;
    }
  }

 private:
  std::map<std::string, std::string> texts_;
  std::map<std::string, rw::OrderedJson> parsed_;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  auto files = rw::fuzz::SplitFiles(rw::fuzz::AsText(data, size), "fuzz/level.json");
  const std::string text = files.front().second;
  std::map<std::string, std::string> others;
  for (size_t i = 1; i < files.size(); ++i) others.emplace(files[i].first, files[i].second);
  Files content(std::move(others));
  const ContentFileLookup lookup = [&content](const std::string& name, std::string& problem) {
    return content.Get(name, problem);
  };

  rw::OrderedJson parsed;
  try {
    parsed = rw::ParseOrderedJsonText(text, "fuzz/level.json");
  } catch (const rw::ContentError&) {
    return 0;  // named with its line and column: the right answer to a file that is no JSON
  }
  const TidyResult tidied = TidyLevelFile(parsed, "fuzz/level.json", lookup);
  if (!tidied.problems.empty()) {
    if (tidied.file != parsed || tidied.changes != 0) std::abort();
    return 0;
  }
  const std::string written = rw::LayoutJsonText(tidied.file);
  if (rw::ParseOrderedJsonText(written, "written") != tidied.file) std::abort();
  const TidyResult again = TidyLevelFile(tidied.file, "fuzz/level.json", lookup);
  if (!again.problems.empty() || again.file != tidied.file) std::abort();
  return 0;
}

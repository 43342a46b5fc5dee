// Reads content/settings.json into Settings, collecting every problem with its place.
#include "platform/services/Settings.h"

#include <functional>
#include <map>
#include <nlohmann/json.hpp>
#include <vector>

#include "platform/core/FileIo.h"
#include "platform/core/JsonText.h"
#include "platform/core/Log.h"
#include "platform/services/UrlPolicy.h"

namespace rw {
namespace {

using Json = nlohmann::json;

// Loads the settings by walking the JSON with tables of readers, one function per known member
// name. A reader for a single value either stores it, once checked, in its field or records a
// problem, and reading goes on, so one run reports many mistakes. Parse returns the settings only
// when no problem was recorded; otherwise it throws them joined in one SettingsError. A member
// left out of the file keeps its field's default.
constexpr double kMaxRewardedSeconds = 60;

// Holds the problems of one parse. The functions made by Url, Flag, Count, Seconds and Outcome
// keep `this` and a reference to their target field, so the Reader and the Settings must both
// outlive the Object call that runs them.
class Reader {
 public:
  explicit Reader(std::string fileName) : fileName_(std::move(fileName)) {}

  void Problem(const std::string& path, const std::string& what) {
    // Counts the problems beyond the list limit too: 25 of them give 20 listed and 5 for Unlisted.
    ++count_;
    // A file of a million mistakes is reported by its first few, not a million lines.
    if (problems_.size() < kMaxListed) problems_.push_back(Format("{}: {}: {}", fileName_, path, what));
  }
  const std::vector<std::string>& Problems() const { return problems_; }
  size_t Unlisted() const { return count_ - problems_.size(); }

  // Calls read(key, value, path) for each member; members that no reader knows are problems, since a typo
  // would otherwise leave a default in place without a word.
  void Object(const Json& j, const std::string& path,
              const std::map<std::string, std::function<void(const Json&, const std::string&)>>& readers) {
    if (!j.is_object()) {
      // The root's own path is empty and would leave a gap in the message.
      Problem(path.empty() ? "/" : path, Format("expected an object, found {}", j.type_name()));
      return;
    }
    for (const auto& [key, value] : j.items()) {
      // The path grows by one name per level, as in "/ads/outcome"; a section's reader hands it on
      // to the nested Object call.
      const std::string at = path + "/" + Excerpt(key);
      const auto it = readers.find(key);
      if (it == readers.end()) {
        Problem(at, "unknown setting");
        continue;
      }
      it->second(value, at);
    }
  }

  auto Url(std::string& out) {
    return [this, &out](const Json& j, const std::string& at) {
      // Problem returns nothing, so returning its call reports and leaves in one step, with `out`
      // untouched. The other readers do the same.
      if (!j.is_string()) return Problem(at, Format("expected an address text, found {}", j.type_name()));
      const std::string url = j.get<std::string>();
      // The same check that OpenUrl makes, so a bad link shows up at load and not at the first
      // click.
      if (const auto refusal = UrlRefusal(url)) {
        return Problem(at, Format("'{}' cannot be opened: {}", Excerpt(url, 200), *refusal));
      }
      out = url;
    };
  }
  auto Flag(bool& out) {
    return [this, &out](const Json& j, const std::string& at) {
      if (!j.is_boolean()) return Problem(at, Format("expected true or false, found {}", j.type_name()));
      out = j.get<bool>();
    };
  }
  auto Count(int& out, int min, int max) {
    return [this, &out, min, max](const Json& j, const std::string& at) {
      // The type is tested first, as get would throw on a text and cut 2.5 down to 2. The range is
      // tested as long long, so 3000000000 is refused before it could be narrowed to int.
      if (!j.is_number_integer() || j.get<long long>() < min || j.get<long long>() > max) {
        return Problem(at, Format("expected a whole number from {} to {}, found {}", min, max, BriefJson(j)));
      }
      out = j.get<int>();
    };
  }
  auto Seconds(double& out, double max) {
    return [this, &out, max](const Json& j, const std::string& at) {
      // Zero is refused and the maximum itself allowed: with a limit of 60, 60 passes and 60.5
      // does not. Whole numbers count as well.
      if (!j.is_number() || j.get<double>() <= 0 || j.get<double>() > max) {
        return Problem(at, Format("expected a number of seconds above 0 and at most {}, found {}", max, BriefJson(j)));
      }
      out = j.get<double>();
    };
  }
  auto Outcome(AdOutcome& out) {
    return [this, &out](const Json& j, const std::string& at) {
      // A value that is not a text ends up as nullopt, like an unknown word, and shares its
      // message.
      const auto outcome = j.is_string() ? ParseAdOutcome(j.get<std::string>()) : std::nullopt;
      if (!outcome) return Problem(at, Format("expected \"fill\", \"no-fill\" or \"fail\", found {}", BriefJson(j)));
      out = *outcome;
    };
  }

 private:
  static constexpr size_t kMaxListed = 20;
  std::string fileName_;
  std::vector<std::string> problems_;
  size_t count_ = 0;
};

}  // namespace

std::filesystem::path Settings::DefaultPath() { return std::filesystem::path(ROLLWAY_CONTENT_DIR) / "settings.json"; }

Settings Settings::Load(const std::filesystem::path& path) {
  const FileText read = ReadInputFile(path);
  // An unreadable file is an error and does not fall back to the defaults.
  if (!read) throw SettingsError(Format("{}: {}", path.string(), read.problem));
  return Parse(read.text, path.string());
}

Settings Settings::Parse(std::string_view text, const std::string& fileName) {
  Json root;
  try {
    root = ParseJsonText(text, fileName);
  } catch (const JsonTextError& e) {
    // Broken JSON has no tree to walk, so this one problem is thrown alone, with its line and
    // column.
    throw SettingsError(Format("{}:{}:{}: invalid JSON: {}", fileName, e.line, e.column, e.problem));
  }
  Settings s;
  Reader r(fileName);
  r.Object(root, "", {
    {"links", [&](const Json& j, const std::string& at) {
       r.Object(j, at, {{"developerPage", r.Url(s.links.developerPage)},
                        {"privacyPolicy", r.Url(s.links.privacyPolicy)},
                        {"website", r.Url(s.links.website)},
                        {"storePage", r.Url(s.links.storePage)}});
     }},
    {"analytics", [&](const Json& j, const std::string& at) {
       r.Object(j, at, {{"initializeOnStartup", r.Flag(s.analytics.initializeOnStartup)}});
     }},
    {"ads", [&](const Json& j, const std::string& at) {
       r.Object(j, at, {{"rewardedSeconds", r.Seconds(s.ads.rewardedSeconds, kMaxRewardedSeconds)},
                        {"outcome", r.Outcome(s.ads.outcome)}});
     }},
    {"rating", [&](const Json& j, const std::string& at) {
       // The lowest value, 1, lets the prompt show after a single counted event.
       r.Object(j, at, {{"showAfterEvents", r.Count(s.rating.showAfterEvents, 1, 1000000)}});
     }},
    {"device", [&](const Json& j, const std::string& at) {
       r.Object(j, at, {{"internetReachable", r.Flag(s.device.internetReachable)}});
     }},
  });
  if (r.Problems().empty()) return s;
  std::string message;
  // The line break goes before each problem but the first, so the message neither starts nor ends
  // with one.
  for (const std::string& p : r.Problems()) message += (message.empty() ? "" : "\n") + p;
  if (r.Unlisted() > 0) message += Format("\n{}: and {} more problems", fileName, r.Unlisted());
  throw SettingsError(message);
}

// The match is exact, so "Fill" gives nullopt. The words must stay in step with AdOutcomeName for
// a name to read back as the same outcome.
std::optional<AdOutcome> ParseAdOutcome(std::string_view text) {
  if (text == "fill") return AdOutcome::Fill;
  if (text == "no-fill") return AdOutcome::NoFill;
  if (text == "fail") return AdOutcome::Fail;
  return std::nullopt;
}

const char* AdOutcomeName(AdOutcome outcome) {
  switch (outcome) {
    case AdOutcome::Fill: return "fill";
    case AdOutcome::NoFill: return "no-fill";
    case AdOutcome::Fail: return "fail";
  }
  // Reached only by a value outside the enumerators, such as one made by a cast. With no default
  // case, compilers can warn when a new enumerator is not handled.
  return "fill";
}

}  // namespace rw

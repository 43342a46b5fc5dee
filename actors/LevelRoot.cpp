// LevelRoot: the level's marker, and the codec of its medal times.
#include "actors/LevelRoot.h"

#include <vector>

#include "platform/core/FieldCodec.h"
#include "platform/core/JsonText.h"
#include "platform/core/Log.h"

// Converts a level's medal times between JSON and an optional, and fetches them from a level
// file's text by parsing only its head. ReadMedalTimes serves both routes: the field type points
// to it for ordinary loading, and MedalTimesInFile calls it on the fragment that FileHeadReader
// collected, so both accept and refuse the same values. The reader stops the parse itself, so a
// stopped parse has to be told apart from a damaged file. Of works on live objects instead,
// walking up the parents to the nearest marker.
RW_COMPONENT(LevelRoot) { t.SinglePerObject(); }

namespace {

using Times = std::optional<MedalTimes>;

void ReadMedalTimes(void* field, const rw::Json& j, rw::LoadContext& ctx) {
  Times& out = *static_cast<Times*>(field);
  if (j.is_null()) {
    out.reset();
    return;
  }
  if (!j.is_array() || j.size() != 3) rw::FailExpected(ctx, "[bronze, silver, gold] in seconds, or null", j);
  MedalTimes times;
  for (size_t i = 0; i < 3; ++i) {
    if (!j[i].is_number()) {
      // The index joins the path before the failure, so [60, "x", 30] is reported at element 1 and
      // not at the array as a whole.
      ctx.Push(std::to_string(i));
      rw::FailExpected(ctx, "a number of seconds", j[i]);
    }
    times.seconds[i] = j[i].get<double>();
  }
  if (const auto problem = MedalTimesProblem(times.seconds)) ctx.Fail(*problem);
  // Assigned only after every check has passed, so a refused value leaves the field as it was.
  out = times;
}

rw::Json WriteMedalTimes(const void* field) {
  const Times& times = *static_cast<const Times*>(field);
  // An empty optional becomes JSON null, which ReadMedalTimes turns back into an empty optional.
  if (!times) return nullptr;
  return rw::Json(times->seconds);
}

constexpr rw::FieldType MedalTimesType() {
  rw::FieldType type;
  type.kind = rw::FieldType::Kind::Own;
  type.copy = &rw::CopyFieldValue<Times>;
  type.read = &ReadMedalTimes;
  type.write = &WriteMedalTimes;
  return type;
}

}  // namespace

const rw::FieldType rw::FieldTypeOf<Times>::kType = MedalTimesType();

namespace {

// Builds the file's value only until the first object's "components" are read (or the object ends), then stops:
// a level's root comes first, and its children are most of the file.
class FileHeadReader : public nlohmann::json_sax<rw::Json> {
 public:
  rw::Json head;
  bool stopped = false;
  bool damaged = false;

  bool null() override { return Add(nullptr); }
  bool boolean(bool v) override { return Add(v); }
  bool number_integer(number_integer_t v) override { return Add(v); }
  bool number_unsigned(number_unsigned_t v) override { return Add(v); }
  bool number_float(number_float_t v, const string_t&) override { return Add(v); }
  bool string(string_t& v) override { return Add(v); }
  bool binary(binary_t& v) override { return Add(rw::Json::binary(v)); }
  bool start_object(std::size_t) override { return Open(rw::Json::object()); }
  bool start_array(std::size_t) override { return Open(rw::Json::array()); }
  bool key(string_t& k) override {
    key_ = k;
    return true;
  }
  bool end_object() override { return Close(); }
  bool end_array() override { return Close(); }
  bool parse_error(std::size_t, const std::string&, const nlohmann::detail::exception&) override {
    damaged = true;
    return false;
  }

 private:
  // The path of open containers: the file's object, its "objects", the first of them, then anything in it.
  static constexpr size_t kFirstObjectDepth = 3;

  // Places a value in the innermost open container, under the latest key if that is an object, and
  // returns where it now lives. Open keeps that address. It stays valid because a parent gains no
  // further element until the child has been closed and popped.
  rw::Json& Insert(rw::Json value) {
    if (open_.empty()) {
      head = std::move(value);
      return head;
    }
    rw::Json& parent = *open_.back();
    if (parent.is_object()) return parent[key_] = std::move(value);
    parent.push_back(std::move(value));
    return parent.back();
  }
  bool Add(rw::Json value) {
    Insert(std::move(value));
    return true;
  }
  bool Open(rw::Json container) {
    // An array element has no key of its own, so it records the last key seen. Inside the first
    // object's components the stack reads "", "objects", "objects", "components".
    keys_.push_back(key_);
    open_.push_back(&Insert(std::move(container)));
    return true;
  }
  bool Close() {
    const size_t depth = open_.size();
    // Depth is tested first because keys_[1] exists only once two containers are open. Closing
    // "components" happens at depth 4, closing the first object at depth 3.
    const bool inObjects = depth >= kFirstObjectDepth && keys_[1] == "objects";
    const bool componentsRead = inObjects && depth == kFirstObjectDepth + 1 && keys_.back() == "components";
    const bool firstObjectRead = inObjects && depth == kFirstObjectDepth;
    open_.pop_back();
    keys_.pop_back();
    if (!componentsRead && !firstObjectRead) return true;
    stopped = true;
    // Returning false makes the parser quit without calling parse_error, so `stopped` is set and
    // `damaged` is not. Text after this point goes unchecked.
    return false;
  }

  std::vector<rw::Json*> open_;
  std::vector<std::string> keys_;
  std::string key_;
};

}  // namespace

LevelRoot::FileMedals LevelRoot::MedalTimesInFile(std::string_view text, const std::string& fileName) {
  FileMedals out;
  FileHeadReader reader;
  (void)rw::Json::sax_parse(text, &reader, rw::Json::input_format_t::json, true, true);
  if (reader.damaged && !reader.stopped) {
    // Read whole only to say where: the build refuses the file with the same words.
    std::vector<std::string> problems;
    (void)rw::TryParseJsonText(text, fileName, problems);
    out.problem = problems.empty() ? rw::Format("{}: not a level file", fileName) : problems.front();
    return out;
  }
  const rw::Json& head = reader.head;
  // Each test guards the next, since indexing a const JSON object by a missing key is undefined. A
  // file without objects yields neither times nor a problem.
  if (!head.is_object() || !head.contains("objects") || !head["objects"].is_array() || head["objects"].empty()) {
    return out;
  }
  const rw::Json& root = head["objects"][0];
  if (!root.is_object() || !root.contains("components") || !root["components"].is_array()) return out;
  const rw::Json& components = root["components"];
  for (size_t i = 0; i < components.size(); ++i) {
    const rw::Json& c = components[i];
    const bool levelRoot = c.is_object() && c.contains("type") && c["type"] == "LevelRoot";
    if (!levelRoot || !c.contains("medalTimes")) continue;
    rw::LoadContext ctx(fileName);
    // Rebuilds the path a full load would have walked, for example objects, 0, components, 2,
    // medalTimes.
    for (const std::string segment : {"objects", "0", "components"}) ctx.Push(segment);
    ctx.Push(std::to_string(i));
    ctx.Push("medalTimes");
    try {
      ReadMedalTimes(&out.times, c["medalTimes"], ctx);
    } catch (const rw::ContentError& e) {
      out.times.reset();
      out.problem = e.what();
    }
    return out;
  }
  return out;
}

const LevelRoot* LevelRoot::Of(const rw::GameObject& object) {
  // Starts at the object itself, so a root finds its own marker.
  for (const rw::Transform* t = &object.transform(); t != nullptr; t = t->parent()) {
    if (const auto* root = t->gameObject().GetComponent<LevelRoot>()) return root;
  }
  return nullptr;
}

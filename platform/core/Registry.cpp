// Registry storage and the field codecs that need the object model.
#include "platform/core/Registry.h"

#include <map>
#include <set>
#include <unordered_set>

#include "platform/core/Component.h"
#include "platform/core/FieldCodec.h"
#include "platform/core/FileIo.h"
#include "platform/core/Log.h"

namespace rw {
namespace {

// Keeps one entry per C++ type and turns field declarations into lists the loader, cloning and the
// dump can run on an untyped object pointer. Registration only stores what each class declared and
// sets `fieldsStale`; the first lookup through Find, All, TypeOf or RecordOf calls Resolve, which
// builds each type's `fields`, base first. Reading then goes through ReadStructFields, which
// tracks its place in a LoadContext for error messages and defers references until their targets
// can exist. Copying goes through the CloneMap helpers, which redirect references inside the
// cloned tree. `byName` points into entries owned by `byType`, so entries must keep their address.
struct RegistryData {
  std::unordered_map<std::type_index, std::unique_ptr<TypeInfo>> byType;
  std::map<std::string, TypeInfo*, std::less<>> byName;
  std::set<std::string, std::less<>> inert;
  bool fieldsStale = false;  // a field or a base was declared since the types' `fields` were last made
};

// Static initialisers in other translation units register types, in no fixed order between units.
// A function-local static is built on first use, so the maps exist however early the first of them
// runs.
RegistryData& Data() {
  static RegistryData data;
  return data;
}

constexpr size_t kBriefBytes = 40;

// Writes the start of the value, stopping once `out` holds `limit` bytes: a value of megabytes or of thousands of
// levels costs no more than its first few.
void Sketch(const Json& j, std::string& out, size_t limit) {
  if (out.size() >= limit) return;
  if (j.is_object() || j.is_array()) {
    out += j.is_object() ? '{' : '[';
    bool first = true;
    for (auto it = j.begin(); it != j.end() && out.size() < limit; ++it) {
      if (!first) out += ", ";
      first = false;
      if (j.is_object()) out += "\"" + Excerpt(it.key(), limit) + "\": ";
      Sketch(*it, out, limit);
    }
    // Added even when the loop stopped at the limit. An array cut at 40 bytes thus reaches 41,
    // which makes BriefJson mark it with dots.
    out += j.is_object() ? '}' : ']';
  } else if (j.is_string()) {
    out += "\"" + Excerpt(j.get_ref<const std::string&>(), limit) + "\"";
  } else {
    out += j.dump();
  }
}

}  // namespace

std::string BriefJson(const Json& value) {
  std::string s;
  Sketch(value, s, kBriefBytes);
  // A 60-byte sketch becomes its first 37 bytes and three dots, 40 in total; one of exactly 40
  // stays whole.
  if (s.size() > kBriefBytes) s = s.substr(0, kBriefBytes - 3) + "...";
  return s;
}

TypeInfo& Registry::Slot(std::type_index type) {
  auto& slot = Data().byType[type];
  if (!slot) slot = std::make_unique<TypeInfo>();
  return *slot;
}

// Only Registry::Add comes here, so records and types known just by RW_FIELDS have an entry but
// are not found by name.
void Registry::Index(TypeInfo& info) { Data().byName[info.name] = &info; }

void Registry::Declare(std::type_index type, const char* name, std::type_index base,
                       const void* (*toBase)(const void*)) {
  TypeInfo& info = Slot(type);
  // Add may have run first, and its name stands; when Add runs later it overwrites this one.
  // Either order ends with the same name.
  if (info.name.empty()) info.name = name;
  info.type = type;
  info.fieldBase = base;
  info.toFieldBase = toBase;
  Data().fieldsStale = true;
}

void Registry::AddOwnField(std::type_index type, const char* name, const FieldType& fieldType, FieldPlace place) {
  // The place gives a const address; reading and copying reach it through an object that is not const.
  auto at = [place](const void* o) { return const_cast<void*>(place.at(o, place)); };
  FieldInfo f;
  f.name = name;
  // `fieldType` is held by reference, which works because AddField passes a static `kType`; a
  // temporary would dangle here.
  f.read = [&fieldType, at](void* o, const Json& j, LoadContext& ctx) { ReadFieldValue(fieldType, at(o), j, ctx); };
  f.write = [&fieldType, at](const void* o) { return WriteFieldValue(fieldType, at(o)); };
  f.copy = [&fieldType, at](const void* src, void* dst, const CloneMap& map) { fieldType.copy(at(src), at(dst), map); };
  f.address = at;
  Slot(type).ownFields.push_back(std::move(f));
  Data().fieldsStale = true;
}

namespace {

// A field of the base, reached from an object of the derived type.
FieldInfo ThroughBase(const FieldInfo& field, const void* (*toBase)(const void*)) {
  FieldInfo f;
  f.name = field.name;
  f.read = [read = field.read, toBase](void* o, const Json& j, LoadContext& ctx) {
    read(const_cast<void*>(toBase(o)), j, ctx);
  };
  f.write = [write = field.write, toBase](const void* o) { return write(toBase(o)); };
  f.copy = [copy = field.copy, toBase](const void* src, void* dst, const CloneMap& map) {
    copy(toBase(src), const_cast<void*>(toBase(dst)), map);
  };
  f.address = [address = field.address, toBase](const void* o) { return address(toBase(o)); };
  return f;
}

void AppendField(TypeInfo& info, FieldInfo field) {
  // Base fields are appended first, so a derived field repeating a base's name is the one dropped.
  if (info.FindField(field.name) != nullptr) {
    Log::Error("{}: the field '{}' is declared twice; the first one is read", info.name, field.name);
    return;
  }
  info.fields.push_back(std::move(field));
}

void MakeFields(TypeInfo& info, RegistryData& data, std::unordered_set<const TypeInfo*>& made) {
  // Reached both from Resolve's loop and from derived types; the set makes each type's list once
  // per pass, whichever comes first.
  if (!made.insert(&info).second) return;
  info.fields.clear();
  auto base = data.byType.find(info.fieldBase);
  if (info.toFieldBase != nullptr && base != data.byType.end()) {
    MakeFields(*base->second, data, made);
    for (const FieldInfo& f : base->second->fields) AppendField(info, ThroughBase(f, info.toFieldBase));
  }
  for (const FieldInfo& f : info.ownFields) AppendField(info, f);
}

}  // namespace

// A late registration rebuilds all the lists, so a FieldInfo pointer kept from before it is no
// longer valid.
void Registry::Resolve() {
  RegistryData& data = Data();
  if (!data.fieldsStale) return;
  data.fieldsStale = false;
  std::unordered_set<const TypeInfo*> made;
  for (auto& [type, info] : data.byType) MakeFields(*info, data, made);
}

std::string FieldNameAt(const Component& owner, const void* address) {
  const TypeInfo& type = owner.type();
  const void* object = static_cast<const Component*>(&owner);
  for (const FieldInfo& f : type.fields) {
    if (f.address(object) == address) return f.name;
  }
  return Format("(a field {} does not declare)", type.name);
}

const TypeInfo* Registry::Find(std::string_view name) {
  Resolve();
  auto& byName = Data().byName;
  auto it = byName.find(name);
  return it == byName.end() ? nullptr : it->second;
}

// Returns true so that a static initialiser can make the call; naming the same type twice changes
// nothing.
bool Registry::DeclareInert(const char* name) {
  Data().inert.emplace(name);
  return true;
}

bool Registry::IsInert(std::string_view name) {
  const auto& inert = Data().inert;
  return inert.find(name) != inert.end();
}

// Ordered by name, since it walks the sorted map, not by registration.
std::vector<const TypeInfo*> Registry::All() {
  Resolve();
  std::vector<const TypeInfo*> out;
  for (const auto& [name, info] : Data().byName) out.push_back(info);
  return out;
}

const FieldInfo* TypeInfo::FindField(std::string_view n) const {
  for (const FieldInfo& f : fields) {
    if (f.name == n) return &f;
  }
  return nullptr;
}

const OpInfo* TypeInfo::FindOp(std::string_view n) const {
  for (const OpInfo& op : ops) {
    if (op.name == n) return &op;
  }
  return nullptr;
}

const char* ArgKindName(ArgKind kind) {
  switch (kind) {
    case ArgKind::None: return "no argument";
    case ArgKind::Int: return "an integer";
    case ArgKind::Float: return "a number";
    case ArgKind::Bool: return "true or false";
    case ArgKind::String: return "a string";
  }
  return "?";
}

// Int takes 3 but not 3.0, which json holds as a floating-point number; Float takes both. This
// matters because OpArgAs<int> would turn 2.7 into 2 without complaint.
bool ArgMatches(ArgKind kind, const Json& arg) {
  switch (kind) {
    case ArgKind::None: return arg.is_null();
    case ArgKind::Int: return arg.is_number_integer();
    case ArgKind::Float: return arg.is_number();
    case ArgKind::Bool: return arg.is_boolean();
    case ArgKind::String: return arg.is_string();
  }
  return false;
}

std::string LoadContext::Where() const {
  std::string where = file_ + ": ";
  for (const std::string& segment : path_) where += "/" + segment;
  if (path_.empty()) where += "/";
  return where;
}

void LoadContext::Fail(const std::string& what) const { throw ContentError(Where() + ": " + what); }

void FailExpected(const LoadContext& ctx, const char* expected, const Json& got) {
  ctx.Fail(Format("expected {}, found {}", expected, BriefJson(got)));
}

// An object outside the cloned tree, or null, comes back unchanged, so the copy shares outside
// references with the original.
GameObject* CloneMap::Map(GameObject* original) const {
  auto it = objects.find(original);
  return it == objects.end() ? original : it->second;
}

// FailExpected throws, so only a non-empty string is deferred. The target may not be built yet,
// hence no lookup here.
void ReadRefPath(const Json& j, LoadContext& ctx, LoadContext::Resolver resolve) {
  if (!j.is_string() || j.get<std::string>().empty()) FailExpected(ctx, "an object path", j);
  ctx.Defer(j.get<std::string>(), std::move(resolve));
}

// `out` is kept as a raw address until the path is resolved, so the field must not move meanwhile;
// a vector that holds it has to get its final size first.
void ReadRefPath(const Json& j, LoadContext& ctx, void* out, std::string (*assign)(void* out, GameObject* target)) {
  ReadRefPath(j, ctx, [out, assign](GameObject* target) { return assign(out, target); });
}

std::string RefPathForDump(const GameObject* target) { return target != nullptr ? target->Path() : std::string(); }
GameObject* RefOwner(const Transform* t) { return t != nullptr ? &t->gameObject() : nullptr; }
GameObject* RefOwner(const GameObject* g) { return const_cast<GameObject*>(g); }
GameObject* RefOwner(const Component* c) { return c != nullptr ? &c->gameObject() : nullptr; }

// `t` must not be null; the Ref copy handles null before calling. The map knows objects only, so
// the transform is reached through its object.
Transform* MapCloneTarget(const Transform* t, const CloneMap& map) {
  return &map.Map(&t->gameObject())->transform();
}

GameObject* MapCloneTarget(const GameObject* g, const CloneMap& map) { return map.Map(const_cast<GameObject*>(g)); }

// Finds the counterpart by position: the component at index 2 of the original maps to index 2 of
// the copy. The copy must therefore already hold its components, in the same order.
Component* MapCloneComponent(const Component* c, const CloneMap& map) {
  GameObject* owner = &c->gameObject();
  GameObject* mapped = map.Map(owner);
  if (mapped == owner) return const_cast<Component*>(c);
  const int index = owner->ComponentIndex(c);
  return index >= 0 ? mapped->components()[static_cast<size_t>(index)].get() : nullptr;
}

// Walks the content's keys, so a field the content leaves out keeps its present value, such as the
// class default. Json objects iterate sorted by key, so fields are not read in class order.
void ReadStructFields(void* object, const std::vector<FieldInfo>& fields, const Json& j, LoadContext& ctx,
                      const char* typeName) {
  if (!j.is_object()) FailExpected(ctx, "an object", j);
  for (const auto& [key, value] : j.items()) {
    const FieldInfo* found = nullptr;
    for (const FieldInfo& f : fields) {
      if (f.name == key) found = &f;
    }
    // Pushed before the check so that the message for an unknown key ends its path with that key.
    // A failure throws past the Pop, leaving the path at the failing place.
    ctx.Push(key);
    if (found == nullptr) ctx.Fail(Format("unknown field '{}' of {}", Excerpt(key), typeName));
    found->read(object, value, ctx);
    ctx.Pop();
  }
}

// Defined here because the header sees json only as a forward declaration. An operation whose
// argument type is missing from the list below compiles but does not link.
template <class A>
A OpArgAs(const Json& arg) {
  return arg.get<A>();
}
template bool OpArgAs<bool>(const Json&);
template short OpArgAs<short>(const Json&);
template unsigned short OpArgAs<unsigned short>(const Json&);
template int OpArgAs<int>(const Json&);
template unsigned OpArgAs<unsigned>(const Json&);
template long OpArgAs<long>(const Json&);
template unsigned long OpArgAs<unsigned long>(const Json&);
template long long OpArgAs<long long>(const Json&);
template unsigned long long OpArgAs<unsigned long long>(const Json&);
template float OpArgAs<float>(const Json&);
template double OpArgAs<double>(const Json&);
template std::string OpArgAs<std::string>(const Json&);

}  // namespace rw

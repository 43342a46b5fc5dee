// The component registry: each component type declares its fields in its class, one line each, and its name,
// order and operations once beside its class. The scene loader, cloning, button handlers, the state dump and the
// tests all read it.
//
//   class Rotator : public rw::Component {
//    public:
//     RW_FIELDS(Rotator);                       // public, before the fields: those that follow are Rotator's
//     RW_FIELD(float, speed, 3);                // the member `float speed = 3`, read from content as "speed"
//     RW_FIELD(rw::Ref<rw::Transform>, pivot);  // no default: the type's own
//     void Spin();
//
//    private:
//     float spun_ = 0;  // run-time state stays a plain member
//   };
//   RW_COMPONENT(Rotator) { t.Op("Spin", &Rotator::Spin); }  // in Rotator.cpp
//
// A type under a base that declares fields names that base, whose fields come first: RW_FIELDS(Image, Graphic).
// A record kept in a field declares its own the same way (RW_FIELDS(JointLimits); RW_FIELD(float, min, 0);).
// A field's type must be complete in the class (include the header of a component it refers to); a type with a
// comma in it takes an alias first. Messages name a field from its member: rw::FieldName(*this, LivesText).
// This header names json through its forward declarations only: a file that reads or writes json values includes
// <nlohmann/json.hpp> itself, and the field codec that reads and writes fields is FieldCodec.h's, for the loader.
#pragma once

#include <array>
#include <cstring>
#include <functional>
#include <limits>
#include <memory>
#include <nlohmann/json_fwd.hpp>
#include <stdexcept>
#include <string>
#include <string_view>
#include <type_traits>
#include <typeindex>
#include <unordered_map>
#include <vector>

#include "platform/core/Math.h"
#include "platform/core/Ref.h"

namespace rw {

using Json = nlohmann::json;

class Component;
class GameObject;
class Transform;

// A content error: file and place are already in the message.
class ContentError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// Maps objects of a cloned tree to their copies, so references inside the tree follow the copy.
struct CloneMap {
  std::unordered_map<const GameObject*, GameObject*> objects;
  GameObject* Map(GameObject* original) const;
};

// Where the loader is and what it still has to resolve once the whole scene is built.
class LoadContext {
 public:
  explicit LoadContext(std::string file) : file_(std::move(file)) {}

  // "content/x.json: /objects/3/components/0/speed"
  std::string Where() const;
  [[noreturn]] void Fail(const std::string& what) const;
  void Push(const std::string& segment) { path_.push_back(segment); }
  void Pop() { path_.pop_back(); }
  const std::string& file() const { return file_; }
  void SetFile(std::string file) { file_ = std::move(file); }

  // The object whose component is being read; relative paths start here.
  GameObject* self = nullptr;
  // The field being read (its object and its name), so that what it leaves to resolve can be dropped when the
  // field is read again: a prefab's override replaces the value the prefab gave, and the references with it.
  struct Slot {
    const void* object = nullptr;
    const void* field = nullptr;
    bool operator==(const Slot&) const = default;
  };
  Slot slot;

  using Resolver = std::function<std::string(GameObject* target)>;  // returns an error text, empty when fine
  struct Pending {
    std::string path;
    GameObject* base;
    std::string where;
    Resolver resolve;
    Slot slot;
  };
  void Defer(const std::string& path, Resolver resolve) {
    pending_.push_back({path, self, Where(), std::move(resolve), slot});
  }
  // Drops what an earlier read of this field left to resolve: it would write into a value that is gone.
  void Forget(const Slot& of) {
    std::erase_if(pending_, [&of](const Pending& p) { return p.slot == of; });
  }
  std::vector<Pending>& pending() { return pending_; }

 private:
  std::string file_;
  std::vector<std::string> path_;
  std::vector<Pending> pending_;
};

template <class E>
struct EnumNames;  // specialise: static constexpr std::array<std::pair<E, const char*>, N> kNames

// How one field type is read from content, written to the dump and copied into a clone: its FieldType, kType.
struct FieldType;
template <class M, class Enable = void>
struct FieldTypeOf;

// `object` is the component as a Component*, or the record itself.
struct FieldInfo {
  std::string name;
  std::function<void(void* object, const Json& value, LoadContext& ctx)> read;
  std::function<Json(const void* object)> write;
  std::function<void(const void* source, void* target, const CloneMap& map)> copy;
  // Where the field lives in `object`: how a message finds a field's name from its member.
  std::function<const void*(const void* object)> address;
};

enum class ArgKind { None, Int, Float, Bool, String };
const char* ArgKindName(ArgKind kind);
bool ArgMatches(ArgKind kind, const Json& arg);
// An operation's argument as its type: compiled in Registry.cpp for bool, the integers, float, double and string.
template <class A>
A OpArgAs(const Json& arg);

struct OpInfo {
  std::string name;
  ArgKind arg = ArgKind::None;
  std::function<void(Component& component, const Json& arg)> call;
};

struct TypeInfo {
  std::string name;
  std::type_index type = typeid(void);
  int order = 0;
  bool singlePerObject = false;
  std::function<std::unique_ptr<Component>()> create;
  std::vector<FieldInfo> fields;  // those of the base first, then its own in the order of the class
  std::vector<OpInfo> ops;

  // What the class declared itself; `fields` is made from these and the base's once registration is over, so the
  // order in which the translation units register does not matter.
  std::vector<FieldInfo> ownFields;
  std::type_index fieldBase = typeid(void);
  const void* (*toFieldBase)(const void* object) = nullptr;

  const FieldInfo* FindField(std::string_view n) const;
  const OpInfo* FindOp(std::string_view n) const;
};

// A type whose class declares RW_FIELDS(T), and one whose fields come from a base's RW_FIELDS only.
template <class T>
concept DeclaresFields = requires { typename T::RwSelf; } && std::is_same_v<typename T::RwSelf, T>;
template <class T>
concept InheritsFieldsOnly = requires { typename T::RwSelf; } && !std::is_same_v<typename T::RwSelf, T>;

// The erased object pointer of a field of S (see FieldInfo) and back.
template <class S>
S* FieldOwner(void* object) {
  if constexpr (std::is_base_of_v<Component, S>) {
    return static_cast<S*>(static_cast<Component*>(object));
  } else {
    return static_cast<S*>(object);
  }
}
template <class S>
const S* FieldOwner(const void* object) {
  return FieldOwner<S>(const_cast<void*>(object));
}
template <class S>
const void* ErasedFieldOwner(const S* owner) {
  if constexpr (std::is_base_of_v<Component, S>) {
    return static_cast<const Component*>(owner);
  } else {
    return owner;
  }
}

// Where a field is in its owner: the member pointer, kept as bytes, and the function that applies it.
struct FieldPlaceSample {
  int member;
};
struct FieldPlace {
  const void* (*at)(const void* owner, const FieldPlace& place) = nullptr;
  std::array<unsigned char, sizeof(int FieldPlaceSample::*)> member{};
};
template <class S, class M>
const void* MemberAt(const void* owner, const FieldPlace& place) {
  M S::*member = nullptr;
  std::memcpy(&member, place.member.data(), sizeof member);
  return &(FieldOwner<S>(owner)->*member);
}
template <class S, class M>
FieldPlace PlaceOf(M S::*member) {
  static_assert(sizeof member == sizeof(FieldPlace::member), "a pointer to a data member is one offset");
  FieldPlace place;
  place.at = &MemberAt<S, M>;
  std::memcpy(place.member.data(), &member, sizeof member);
  return place;
}

template <class T>
class TypeBuilder {
 public:
  explicit TypeBuilder(TypeInfo& info) : info_(info) {}

  TypeBuilder& Order(int order) {
    info_.order = order;
    return *this;
  }
  TypeBuilder& SinglePerObject() {
    info_.singlePerObject = true;
    return *this;
  }
  TypeBuilder& Op(const char* name, void (T::*fn)()) {
    info_.ops.push_back({name, ArgKind::None, [fn](Component& c, const Json&) { (static_cast<T&>(c).*fn)(); }});
    return *this;
  }
  template <class A>
  TypeBuilder& Op(const char* name, void (T::*fn)(A)) {
    using Arg = std::remove_cvref_t<A>;
    ArgKind kind = ArgKind::String;
    if constexpr (std::is_same_v<Arg, bool>) {
      kind = ArgKind::Bool;
    } else if constexpr (std::is_integral_v<Arg>) {
      kind = ArgKind::Int;
    } else if constexpr (std::is_floating_point_v<Arg>) {
      kind = ArgKind::Float;
    } else {
      static_assert(std::is_same_v<Arg, std::string>, "operations take no argument or one bool, int, float or string");
    }
    info_.ops.push_back({name, kind, [fn](Component& c, const Json& j) { (static_cast<T&>(c).*fn)(OpArgAs<Arg>(j)); }});
    return *this;
  }

 private:
  TypeInfo& info_;
};

class Registry {
 public:
  // The name, creation, order and operations of T, from its RW_COMPONENT block; its fields come from its class.
  template <class T>
  static bool Add(const char* name, void (*describe)(TypeBuilder<T>&)) {
    static_assert(!InheritsFieldsOnly<T>, "a type under a base with fields declares RW_FIELDS(Type, Base)");
    TypeInfo& info = Slot(typeid(T));
    info.name = name;
    info.type = typeid(T);
    info.create = [] { return std::unique_ptr<Component>(std::make_unique<T>()); };
    TypeBuilder<T> builder(info);
    describe(builder);
    Index(info);
    return true;
  }

  // RW_FIELDS(S) and RW_FIELDS(S, Base).
  template <class S, class Base = void>
  static bool DeclareFields(const char* name) {
    const void* (*toBase)(const void*) = nullptr;
    if constexpr (!std::is_void_v<Base>) {
      static_assert(std::is_base_of_v<Base, S>, "RW_FIELDS(Type, Base) names a base class of Type");
      static_assert(DeclaresFields<Base>, "RW_FIELDS(Type, Base) names a base that declares RW_FIELDS itself");
      toBase = [](const void* o) { return ErasedFieldOwner<Base>(FieldOwner<S>(o)); };
    }
    Declare(typeid(S), name, typeid(Base), toBase);
    return true;
  }

  // RW_FIELD: one member of S, in the order of the class.
  template <class S, class M>
  static bool AddField(const char* name, M S::*member) {
    AddOwnField(typeid(S), name, FieldTypeOf<M>::kType, PlaceOf(member));
    return true;
  }

  // Registered types come back as declared; an undeclared type (a test's helper) gets an entry without fields.
  template <class T>
  static const TypeInfo& TypeOf() {
    Resolve();
    TypeInfo& info = Slot(typeid(T));
    if (!info.create) {
      if (info.name.empty()) info.name = typeid(T).name();
      info.type = typeid(T);
      info.create = [] { return std::unique_ptr<Component>(std::make_unique<T>()); };
    }
    return info;
  }

  // The name and fields of a record type declared with RW_FIELDS.
  template <class S>
  static const TypeInfo& RecordOf() {
    Resolve();
    return Slot(typeid(S));
  }

  static const TypeInfo* Find(std::string_view name);
  static std::vector<const TypeInfo*> All();

  // A name the game still meets in content but that stands for no behaviour: a component entry naming it, with any
  // fields, loads and builds nothing. The game declares these names; the platform knows none of them.
  static bool DeclareInert(const char* name);
  static bool IsInert(std::string_view name);

 private:
  static TypeInfo& Slot(std::type_index type);
  static void Index(TypeInfo& info);
  static void Declare(std::type_index type, const char* name, std::type_index base,
                      const void* (*toBase)(const void*));
  static void AddOwnField(std::type_index type, const char* name, const FieldType& fieldType, FieldPlace place);
  // Makes every type's `fields` from its own and its base's, when a registration came since the last time.
  static void Resolve();
};

// The declared name of the field of `owner` at `address`, for messages; a clear stand-in when it declares none there.
std::string FieldNameAt(const Component& owner, const void* address);
// rw::FieldName(*this, LevelComplete) is "LevelComplete".
template <class M>
std::string FieldName(const Component& owner, const M& member) {
  return FieldNameAt(owner, std::addressof(member));
}
template <class M>
std::string FieldName(const Component& owner, const M&& member) = delete;  // a copy is no field

// A value as a message shows it: at most about 40 characters of it, on one line, however large or deep it is.
std::string BriefJson(const Json& value);

// ---- field types ----
// What the codec knows of each field type: its kind, and the few typed steps it cannot take on an erased value.
// The reading and the writing themselves need json and are compiled once, in FieldCodec.cpp (FieldCodec.h is for
// the loader and the codecs); a class that declares fields only makes these tables, so a file that includes it
// parses no more of json than its forward declarations.

struct FieldType {
  enum class Kind { Integer, Number, Bool, String, Vec2, Vec3, Colour, Rotation, Enum, Ref, List, Array, Record, Own };
  Kind kind = Kind::Bool;
  void (*copy)(const void* source, void* target, const CloneMap& map) = nullptr;
  // Integer: its range as the codec checks it, and the value as a long long.
  long long min = 0;
  long long max = 0;
  bool isUnsigned = false;
  void (*setInteger)(void* field, long long value) = nullptr;
  long long (*getInteger)(const void* field) = nullptr;
  // Number: the value as a double.
  void (*setNumber)(void* field, double value) = nullptr;
  double (*getNumber)(const void* field) = nullptr;
  // Enum: the names of EnumNames, in order.
  const char* (*nameAt)(size_t index) = nullptr;  // nullptr past the last
  bool (*setByName)(void* field, std::string_view name) = nullptr;
  const char* (*nameOf)(const void* field) = nullptr;  // nullptr for a value without a name
  int (*enumValue)(const void* field) = nullptr;
  // Ref: the reference as the loader sets it and as the dump names it.
  void (*clear)(void* field) = nullptr;
  std::string (*assign)(void* field, GameObject* target) = nullptr;
  bool (*isSet)(const void* field) = nullptr;
  GameObject* (*owner)(const void* field) = nullptr;
  // List (a vector) and Array (at most `count` values): the element's type, and the elements.
  const FieldType* element = nullptr;
  size_t count = 0;
  size_t (*size)(const void* field) = nullptr;
  void (*reset)(void* field, size_t size) = nullptr;  // List: cleared, then `size` default values
  void* (*at)(void* field, size_t index) = nullptr;
  // Record: a plain record declared with RW_FIELDS.
  const TypeInfo& (*record)() = nullptr;
  // Own: a type with a codec of its own, out of line (EventHandler).
  void (*read)(void* field, const Json& value, LoadContext& ctx) = nullptr;
  Json (*write)(const void* field) = nullptr;
};

template <class M>
void CopyFieldValue(const void* source, void* target, const CloneMap&) {
  *static_cast<M*>(target) = *static_cast<const M*>(source);
}
template <class M>
constexpr FieldType PlainFieldType(FieldType::Kind kind) {
  FieldType type;
  type.kind = kind;
  type.copy = &CopyFieldValue<M>;
  return type;
}

template <class M>
struct FieldTypeOf<M, std::enable_if_t<std::is_integral_v<M> && !std::is_same_v<M, bool>>> {
  static void Set(void* field, long long value) { *static_cast<M*>(field) = static_cast<M>(value); }
  static long long Get(const void* field) { return static_cast<long long>(*static_cast<const M*>(field)); }
  static constexpr FieldType Make() {
    FieldType type = PlainFieldType<M>(FieldType::Kind::Integer);
    type.min = static_cast<long long>(std::numeric_limits<M>::min());
    type.max = static_cast<long long>(std::numeric_limits<M>::max());
    type.isUnsigned = std::is_unsigned_v<M>;
    type.setInteger = &Set;
    type.getInteger = &Get;
    return type;
  }
  static constexpr FieldType kType = Make();
};

template <class M>
struct FieldTypeOf<M, std::enable_if_t<std::is_floating_point_v<M>>> {
  static void Set(void* field, double value) { *static_cast<M*>(field) = static_cast<M>(value); }
  static double Get(const void* field) { return static_cast<double>(*static_cast<const M*>(field)); }
  static constexpr FieldType Make() {
    FieldType type = PlainFieldType<M>(FieldType::Kind::Number);
    type.setNumber = &Set;
    type.getNumber = &Get;
    return type;
  }
  static constexpr FieldType kType = Make();
};

template <>
struct FieldTypeOf<bool> {
  static constexpr FieldType kType = PlainFieldType<bool>(FieldType::Kind::Bool);
};
template <>
struct FieldTypeOf<std::string> {
  static constexpr FieldType kType = PlainFieldType<std::string>(FieldType::Kind::String);
};
template <>
struct FieldTypeOf<Vec2> {
  static constexpr FieldType kType = PlainFieldType<Vec2>(FieldType::Kind::Vec2);
};
template <>
struct FieldTypeOf<Vec3> {
  static constexpr FieldType kType = PlainFieldType<Vec3>(FieldType::Kind::Vec3);
};
// Colours: [r, g, b, a] in 0..1, [r, g, b], or "#rrggbb" / "#rrggbbaa".
template <>
struct FieldTypeOf<Vec4> {
  static constexpr FieldType kType = PlainFieldType<Vec4>(FieldType::Kind::Colour);
};
// Rotations are written as Euler angles in degrees.
template <>
struct FieldTypeOf<Quat> {
  static constexpr FieldType kType = PlainFieldType<Quat>(FieldType::Kind::Rotation);
};

template <class E>
struct FieldTypeOf<E, std::enable_if_t<std::is_enum_v<E>>> {
  static const char* NameAt(size_t index) {
    return index < EnumNames<E>::kNames.size() ? EnumNames<E>::kNames[index].second : nullptr;
  }
  static bool SetByName(void* field, std::string_view name) {
    for (const auto& [value, n] : EnumNames<E>::kNames) {
      if (name == n) {
        *static_cast<E*>(field) = value;
        return true;
      }
    }
    return false;
  }
  static const char* NameOf(const void* field) {
    for (const auto& [value, n] : EnumNames<E>::kNames) {
      if (value == *static_cast<const E*>(field)) return n;
    }
    return nullptr;
  }
  static int Value(const void* field) { return static_cast<int>(*static_cast<const E*>(field)); }
  static constexpr FieldType Make() {
    FieldType type = PlainFieldType<E>(FieldType::Kind::Enum);
    type.nameAt = &NameAt;
    type.setByName = &SetByName;
    type.nameOf = &NameOf;
    type.enumValue = &Value;
    return type;
  }
  static constexpr FieldType kType = Make();
};

template <>
struct EnumNames<Space> {
  static constexpr std::array<std::pair<Space, const char*>, 2> kNames{{{Space::Self, "Self"}, {Space::World, "World"}}};
};

GameObject* RefOwner(const Transform* t);
GameObject* RefOwner(const GameObject* g);
GameObject* RefOwner(const Component* c);
Transform* MapCloneTarget(const Transform* t, const CloneMap& map);
GameObject* MapCloneTarget(const GameObject* g, const CloneMap& map);
Component* MapCloneComponent(const Component* c, const CloneMap& map);
// Deferred through a dependent type, so this header does not need GameObject to be complete.
template <class T, class G>
T* GetComponentOf(G* object) {
  return object->template GetComponent<T>();
}
template <class Dependent, class G>
auto& TransformOf(G* object) {
  return object->transform();
}

// References by path ("/Canvas/Hud/LivesText", or relative to the component's object: "Marker", "../Spawn").
template <class T>
struct FieldTypeOf<Ref<T>> {
  static void Clear(void* field) { *static_cast<Ref<T>*>(field) = nullptr; }
  // A plain function rather than a closure: every file that includes a class with such a field compiles it.
  static std::string Assign(void* out, GameObject* target) {
    Ref<T>& ref = *static_cast<Ref<T>*>(out);
    if constexpr (std::is_same_v<T, GameObject>) {
      ref = target;
    } else if constexpr (std::is_same_v<T, Transform>) {
      ref = &TransformOf<T>(target);
    } else {
      T* typed = GetComponentOf<T>(target);
      if (typed == nullptr) return "has no " + Registry::TypeOf<T>().name;
      ref = typed;
    }
    return {};
  }
  static bool IsSet(const void* field) { return static_cast<bool>(*static_cast<const Ref<T>*>(field)); }
  static GameObject* Owner(const void* field) { return RefOwner(static_cast<const Ref<T>*>(field)->get()); }
  static void Copy(const void* source, void* target, const CloneMap& map) {
    Ref<T>& dst = *static_cast<Ref<T>*>(target);
    T* s = static_cast<const Ref<T>*>(source)->get();
    if (s == nullptr) {
      dst = nullptr;
    } else if constexpr (std::is_same_v<T, GameObject> || std::is_same_v<T, Transform>) {
      dst = MapCloneTarget(s, map);
    } else {
      dst = dynamic_cast<T*>(MapCloneComponent(s, map));
    }
  }
  static constexpr FieldType Make() {
    FieldType type;
    type.kind = FieldType::Kind::Ref;
    type.copy = &Copy;
    type.clear = &Clear;
    type.assign = &Assign;
    type.isSet = &IsSet;
    type.owner = &Owner;
    return type;
  }
  static constexpr FieldType kType = Make();
};

template <class X>
struct FieldTypeOf<std::vector<X>> {
  static size_t Size(const void* field) { return static_cast<const std::vector<X>*>(field)->size(); }
  static void Reset(void* field, size_t size) {
    auto& v = *static_cast<std::vector<X>*>(field);
    v.clear();
    v.resize(size);
  }
  static void* At(void* field, size_t index) { return &(*static_cast<std::vector<X>*>(field))[index]; }
  static void Copy(const void* source, void* target, const CloneMap& map) {
    const auto& src = *static_cast<const std::vector<X>*>(source);
    auto& dst = *static_cast<std::vector<X>*>(target);
    dst.clear();
    dst.resize(src.size());
    for (size_t i = 0; i < src.size(); ++i) FieldTypeOf<X>::kType.copy(&src[i], &dst[i], map);
  }
  static constexpr FieldType Make() {
    FieldType type;
    type.kind = FieldType::Kind::List;
    type.copy = &Copy;
    type.element = &FieldTypeOf<X>::kType;
    type.size = &Size;
    type.reset = &Reset;
    type.at = &At;
    return type;
  }
  static constexpr FieldType kType = Make();
};

template <class X, size_t N>
struct FieldTypeOf<std::array<X, N>> {
  static size_t Size(const void*) { return N; }
  static void* At(void* field, size_t index) { return &(*static_cast<std::array<X, N>*>(field))[index]; }
  static void Copy(const void* source, void* target, const CloneMap& map) {
    const auto& src = *static_cast<const std::array<X, N>*>(source);
    auto& dst = *static_cast<std::array<X, N>*>(target);
    for (size_t i = 0; i < N; ++i) FieldTypeOf<X>::kType.copy(&src[i], &dst[i], map);
  }
  static constexpr FieldType Make() {
    FieldType type;
    type.kind = FieldType::Kind::Array;
    type.copy = &Copy;
    type.element = &FieldTypeOf<X>::kType;
    type.count = N;
    type.size = &Size;
    type.at = &At;
    return type;
  }
  static constexpr FieldType kType = Make();
};

// Plain records inside components, declared with RW_FIELDS in their own class.
template <class S>
struct FieldTypeOf<S, std::enable_if_t<DeclaresFields<S> && !std::is_base_of_v<Component, S>>> {
  static void Copy(const void* source, void* target, const CloneMap& map) {
    for (const FieldInfo& f : Registry::RecordOf<S>().fields) f.copy(source, target, map);
  }
  static constexpr FieldType Make() {
    FieldType type;
    type.kind = FieldType::Kind::Record;
    type.copy = &Copy;
    type.record = &Registry::RecordOf<S>;
    return type;
  }
  static constexpr FieldType kType = Make();
};

}  // namespace rw

#define RW_CONCAT_INNER(a, b) a##b
#define RW_CONCAT(a, b) RW_CONCAT_INNER(a, b)

// Declares the name, order and operations of component type T; the body receives `t`, a TypeBuilder<T>.
#define RW_COMPONENT(T)                                                                          \
  static void RW_CONCAT(RwDescribe_, T)(::rw::TypeBuilder<T> & t);                               \
  [[maybe_unused]] static const bool RW_CONCAT(rwRegistered_, T) =                               \
      ::rw::Registry::Add<T>(#T, &RW_CONCAT(RwDescribe_, T));                                    \
  static void RW_CONCAT(RwDescribe_, T)([[maybe_unused]] ::rw::TypeBuilder<T> & t)

// In the class of T, before its fields: RW_FIELDS(T), or RW_FIELDS(T, Base) when a base declares fields too.
#define RW_FIELDS(...) RW_FIELDS_PICK(__VA_ARGS__, RW_FIELDS_UNDER, RW_FIELDS_OWN, )(__VA_ARGS__)
#define RW_FIELDS_PICK(a, b, chosen, ...) chosen
#define RW_FIELDS_OWN(T) \
  using RwSelf = T;      \
  static inline const bool rwFields_ = ::rw::Registry::DeclareFields<T>(#T)
#define RW_FIELDS_UNDER(T, Base) \
  using RwSelf = T;              \
  static inline const bool rwFields_ = ::rw::Registry::DeclareFields<T, Base>(#T)

// A content field: the member `Type name`, initialised with the rest when given, and its registration.
#define RW_FIELD(Type, name, ...)   \
  Type name __VA_OPT__(= __VA_ARGS__); \
  static inline const bool rwField_##name = ::rw::Registry::AddField<RwSelf>(#name, &RwSelf::name)

// A content field whose member says what it is where the name content knows it by does not: the member `Type name`,
// registered as `contentName`.
#define RW_FIELD_AS(Type, name, contentName, ...) \
  Type name __VA_OPT__(= __VA_ARGS__);             \
  static inline const bool rwField_##name = ::rw::Registry::AddField<RwSelf>(contentName, &RwSelf::name)

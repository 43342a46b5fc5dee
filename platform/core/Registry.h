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
#pragma once

#include <array>
#include <cstring>
#include <functional>
#include <memory>
#include <nlohmann/json.hpp>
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

// How one field type is read from content, written to the dump and copied into a clone.
template <class M, class Enable = void>
struct FieldCodec;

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

// The codec of one field type, on the field itself. One set per type, shared by every field of that type: each
// class that declares fields is compiled into every file that includes it, so the per-field part is kept small.
struct FieldOps {
  void (*read)(void* field, const Json& value, LoadContext& ctx);
  Json (*write)(const void* field);
  void (*copy)(const void* source, void* target, const CloneMap& map);
};
template <class M>
struct TypedFieldOps {
  static void Read(void* field, const Json& j, LoadContext& ctx);
  static Json Write(const void* field);
  static void Copy(const void* source, void* target, const CloneMap& map);
  static constexpr FieldOps kOps{&Read, &Write, &Copy};
};

// Where a field is in its owner: the member pointer, kept as bytes, and the function that applies it.
struct FieldPlace {
  const void* (*at)(const void* owner, const FieldPlace& place) = nullptr;
  std::array<unsigned char, sizeof(int FieldOps::*)> member{};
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
    info_.ops.push_back({name, kind, [fn](Component& c, const Json& j) { (static_cast<T&>(c).*fn)(j.get<Arg>()); }});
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
    AddOwnField(typeid(S), name, TypedFieldOps<M>::kOps, PlaceOf(member));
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
  static void AddOwnField(std::type_index type, const char* name, const FieldOps& ops, FieldPlace place);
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

// ---- field codecs ----

[[noreturn]] void FailExpected(const LoadContext& ctx, const char* expected, const Json& got);
// A value as a message shows it: at most about 40 characters of it, on one line, however large or deep it is.
std::string BriefJson(const Json& value);

template <class M>
struct FieldCodec<M, std::enable_if_t<std::is_arithmetic_v<M> && !std::is_same_v<M, bool>>> {
  static void Read(M& out, const Json& j, LoadContext& ctx) {
    if constexpr (std::is_integral_v<M>) {
      if (!j.is_number_integer()) FailExpected(ctx, "an integer", j);
      const auto v = j.get<long long>();
      if (v < static_cast<long long>(std::numeric_limits<M>::min()) ||
          v > static_cast<long long>(std::numeric_limits<M>::max())) {
        FailExpected(ctx, "an integer in range", j);
      }
      out = static_cast<M>(v);
    } else {
      if (!j.is_number()) FailExpected(ctx, "a number", j);
      const double v = j.get<double>();
      if (!std::isfinite(v)) FailExpected(ctx, "a finite number", j);
      out = static_cast<M>(v);
    }
  }
  static Json Write(const M& v) { return v; }
  static void Copy(const M& src, M& dst, const CloneMap&) { dst = src; }
};

template <>
struct FieldCodec<bool> {
  static void Read(bool& out, const Json& j, LoadContext& ctx) {
    if (!j.is_boolean()) FailExpected(ctx, "true or false", j);
    out = j.get<bool>();
  }
  static Json Write(const bool& v) { return v; }
  static void Copy(const bool& src, bool& dst, const CloneMap&) { dst = src; }
};

template <>
struct FieldCodec<std::string> {
  static void Read(std::string& out, const Json& j, LoadContext& ctx) {
    if (!j.is_string()) FailExpected(ctx, "a string", j);
    out = j.get<std::string>();
  }
  static Json Write(const std::string& v) { return v; }
  static void Copy(const std::string& src, std::string& dst, const CloneMap&) { dst = src; }
};

template <int N>
void ReadFloats(float* out, const Json& j, LoadContext& ctx) {
  if (!j.is_array() || j.size() != N) FailExpected(ctx, N == 2 ? "[x, y]" : N == 3 ? "[x, y, z]" : "[r, g, b, a]", j);
  for (int i = 0; i < N; ++i) {
    if (!j[i].is_number() || !std::isfinite(j[i].get<double>())) FailExpected(ctx, "finite numbers", j);
    out[i] = j[i].get<float>();
  }
}

template <>
struct FieldCodec<Vec2> {
  static void Read(Vec2& out, const Json& j, LoadContext& ctx) { ReadFloats<2>(&out.x, j, ctx); }
  static Json Write(const Vec2& v) { return Json::array({v.x, v.y}); }
  static void Copy(const Vec2& src, Vec2& dst, const CloneMap&) { dst = src; }
};
template <>
struct FieldCodec<Vec3> {
  static void Read(Vec3& out, const Json& j, LoadContext& ctx) { ReadFloats<3>(&out.x, j, ctx); }
  static Json Write(const Vec3& v) { return Json::array({v.x, v.y, v.z}); }
  static void Copy(const Vec3& src, Vec3& dst, const CloneMap&) { dst = src; }
};
// Colours: [r, g, b, a] in 0..1, [r, g, b], or "#rrggbb" / "#rrggbbaa".
template <>
struct FieldCodec<Vec4> {
  static void Read(Vec4& out, const Json& j, LoadContext& ctx);
  static Json Write(const Vec4& v) { return Json::array({v.x, v.y, v.z, v.w}); }
  static void Copy(const Vec4& src, Vec4& dst, const CloneMap&) { dst = src; }
};
// Rotations are written as Euler angles in degrees.
template <>
struct FieldCodec<Quat> {
  static void Read(Quat& out, const Json& j, LoadContext& ctx) {
    Vec3 e;
    ReadFloats<3>(&e.x, j, ctx);
    out = EulerToQuat(e);
  }
  static Json Write(const Quat& q) { return FieldCodec<Vec3>::Write(QuatToEuler(q)); }
  static void Copy(const Quat& src, Quat& dst, const CloneMap&) { dst = src; }
};

template <class E>
struct FieldCodec<E, std::enable_if_t<std::is_enum_v<E>>> {
  static void Read(E& out, const Json& j, LoadContext& ctx) {
    if (j.is_string()) {
      for (const auto& [value, name] : EnumNames<E>::kNames) {
        if (j.get<std::string>() == name) {
          out = value;
          return;
        }
      }
    }
    std::string expected = "one of";
    for (const auto& entry : EnumNames<E>::kNames) expected += std::string(" '") + entry.second + "'";
    FailExpected(ctx, expected.c_str(), j);
  }
  static Json Write(const E& v) {
    for (const auto& [value, name] : EnumNames<E>::kNames) {
      if (value == v) return name;
    }
    return static_cast<int>(v);
  }
  static void Copy(const E& src, E& dst, const CloneMap&) { dst = src; }
};

template <>
struct EnumNames<Space> {
  static constexpr std::array<std::pair<Space, const char*>, 2> kNames{{{Space::Self, "Self"}, {Space::World, "World"}}};
};

// References by path ("/Canvas/Hud/LivesText", or relative to the component's object: "Marker", "../Spawn").
void ReadRefPath(const Json& j, LoadContext& ctx, LoadContext::Resolver resolve);
// The same for the reference at `out`: `assign` points it at the object found, or says what that object lacks.
void ReadRefPath(const Json& j, LoadContext& ctx, void* out, std::string (*assign)(void* out, GameObject* target));
std::string RefPathForDump(const GameObject* target);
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

template <class T>
struct FieldCodec<Ref<T>> {
  static void Read(Ref<T>& out, const Json& j, LoadContext& ctx) {
    out = nullptr;
    if (!j.is_null()) ReadRefPath(j, ctx, &out, &Assign);
  }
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
  static Json Write(const Ref<T>& v) {
    if (!v) return nullptr;
    return RefPathForDump(RefOwner(v.get()));
  }
  static void Copy(const Ref<T>& src, Ref<T>& dst, const CloneMap& map) {
    T* s = src.get();
    if (s == nullptr) {
      dst = nullptr;
    } else if constexpr (std::is_same_v<T, GameObject> || std::is_same_v<T, Transform>) {
      dst = MapCloneTarget(s, map);
    } else {
      dst = dynamic_cast<T*>(MapCloneComponent(s, map));
    }
  }
};

template <class X>
struct FieldCodec<std::vector<X>> {
  static void Read(std::vector<X>& out, const Json& j, LoadContext& ctx) {
    if (!j.is_array()) FailExpected(ctx, "an array", j);
    out.clear();
    out.resize(j.size());
    for (size_t i = 0; i < j.size(); ++i) {
      ctx.Push(std::to_string(i));
      FieldCodec<X>::Read(out[i], j[i], ctx);
      ctx.Pop();
    }
  }
  static Json Write(const std::vector<X>& v) {
    Json a = Json::array();
    for (const X& x : v) a.push_back(FieldCodec<X>::Write(x));
    return a;
  }
  static void Copy(const std::vector<X>& src, std::vector<X>& dst, const CloneMap& map) {
    dst.clear();
    dst.resize(src.size());
    for (size_t i = 0; i < src.size(); ++i) FieldCodec<X>::Copy(src[i], dst[i], map);
  }
};

template <class X, size_t N>
struct FieldCodec<std::array<X, N>> {
  static void Read(std::array<X, N>& out, const Json& j, LoadContext& ctx) {
    if (!j.is_array() || j.size() > N) FailExpected(ctx, ("an array of at most " + std::to_string(N)).c_str(), j);
    for (size_t i = 0; i < j.size(); ++i) {
      ctx.Push(std::to_string(i));
      FieldCodec<X>::Read(out[i], j[i], ctx);
      ctx.Pop();
    }
  }
  static Json Write(const std::array<X, N>& v) {
    Json a = Json::array();
    for (const X& x : v) a.push_back(FieldCodec<X>::Write(x));
    return a;
  }
  static void Copy(const std::array<X, N>& src, std::array<X, N>& dst, const CloneMap& map) {
    for (size_t i = 0; i < N; ++i) FieldCodec<X>::Copy(src[i], dst[i], map);
  }
};

template <class M>
void TypedFieldOps<M>::Read(void* field, const Json& j, LoadContext& ctx) {
  FieldCodec<M>::Read(*static_cast<M*>(field), j, ctx);
}
template <class M>
Json TypedFieldOps<M>::Write(const void* field) {
  return FieldCodec<M>::Write(*static_cast<const M*>(field));
}
template <class M>
void TypedFieldOps<M>::Copy(const void* source, void* target, const CloneMap& map) {
  FieldCodec<M>::Copy(*static_cast<const M*>(source), *static_cast<M*>(target), map);
}
// The common field types are compiled once, in Registry.cpp, not in every file that includes a class with fields.
extern template struct TypedFieldOps<bool>;
extern template struct TypedFieldOps<int>;
extern template struct TypedFieldOps<float>;
extern template struct TypedFieldOps<std::string>;
extern template struct TypedFieldOps<Vec2>;
extern template struct TypedFieldOps<Vec3>;
extern template struct TypedFieldOps<Vec4>;
extern template struct TypedFieldOps<Quat>;
extern template struct TypedFieldOps<Ref<GameObject>>;
extern template struct TypedFieldOps<Ref<Transform>>;
extern template struct TypedFieldOps<std::vector<Ref<GameObject>>>;

// Plain records inside components, declared with RW_FIELDS in their own class.
void ReadStructFields(void* object, const std::vector<FieldInfo>& fields, const Json& j, LoadContext& ctx,
                      const char* typeName);

template <class S>
struct FieldCodec<S, std::enable_if_t<DeclaresFields<S> && !std::is_base_of_v<Component, S>>> {
  static void Read(S& out, const Json& j, LoadContext& ctx) {
    const TypeInfo& record = Registry::RecordOf<S>();
    ReadStructFields(&out, record.fields, j, ctx, record.name.c_str());
  }
  static Json Write(const S& v) {
    Json o = Json::object();
    for (const FieldInfo& f : Registry::RecordOf<S>().fields) o[f.name] = f.write(&v);
    return o;
  }
  static void Copy(const S& src, S& dst, const CloneMap& map) {
    for (const FieldInfo& f : Registry::RecordOf<S>().fields) f.copy(&src, &dst, map);
  }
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

// The field codec: reading and writing a field's value by the kind its FieldType gives.
#include "platform/core/FieldCodec.h"

#include <cmath>

namespace rw {
namespace {

// Converts between json and fields held as untyped pointers. ReadFieldValue and WriteFieldValue
// switch on the field's kind: simple values are handled in place or by a helper, lists and arrays
// come back through the same two functions for each element, and a kind of its own goes to the
// functions its FieldType carries. Readers check the json's shape before converting it and leave
// through FailExpected, which does not return.
template <int N>
void ReadFloats(float* out, const Json& j, LoadContext& ctx) {
  if (!j.is_array() || j.size() != N) FailExpected(ctx, N == 2 ? "[x, y]" : N == 3 ? "[x, y, z]" : "[r, g, b, a]", j);
  // Callers pass the address of x, and the other members are taken to follow it in memory. Each
  // number is stored as soon as it is checked, so if j[2] is a string, out[0] and out[1] have
  // already changed.
  for (int i = 0; i < N; ++i) {
    if (!j[i].is_number() || !std::isfinite(j[i].get<double>())) FailExpected(ctx, "finite numbers", j);
    out[i] = j[i].get<float>();
  }
}

void ReadInteger(const FieldType& type, void* field, const Json& j, LoadContext& ctx) {
  // 3.0 is refused too, because the json library keeps it as a floating-point number.
  if (!j.is_number_integer()) FailExpected(ctx, "an integer", j);
  const auto v = j.get<long long>();
  if (v < type.min || v > type.max) FailExpected(ctx, "an integer in range", j);
  type.setInteger(field, v);
}

void ReadNumber(const FieldType& type, void* field, const Json& j, LoadContext& ctx) {
  if (!j.is_number()) FailExpected(ctx, "a number", j);
  const double v = j.get<double>();
  if (!std::isfinite(v)) FailExpected(ctx, "a finite number", j);
  type.setNumber(field, v);
}

void ReadColour(Vec4& out, const Json& j, LoadContext& ctx) {
  if (j.is_string()) {
    const std::string s = j.get<std::string>();
    // The digits are checked before byte runs, since std::stoi throws on a pair such as "zz"; the
    // search starts at 1 to skip the '#'.
    if ((s.size() == 7 || s.size() == 9) && s[0] == '#' &&
        s.find_first_not_of("0123456789abcdefABCDEF", 1) == std::string::npos) {
      // "#ff8000" gives 255/255 = 1, 128/255 = about 0.502 and 0, with alpha 1 because there is no
      // fourth pair.
      auto byte = [&](size_t at) { return static_cast<float>(std::stoi(s.substr(at, 2), nullptr, 16)) / 255.0f; };
      out = {byte(1), byte(3), byte(5), s.size() == 9 ? byte(7) : 1.0f};
      return;
    }
    FailExpected(ctx, "a colour \"#rrggbb\" or [r, g, b, a]", j);
  }
  if (j.is_array() && j.size() == 3) {
    ReadFloats<3>(&out.x, j, ctx);
    out.w = 1;
    return;
  }
  ReadFloats<4>(&out.x, j, ctx);
}

void ReadEnum(const FieldType& type, void* field, const Json& j, LoadContext& ctx) {
  if (j.is_string() && type.setByName(field, j.get<std::string>())) return;
  std::string expected = "one of";
  // A null from nameAt ends the list of names.
  for (size_t i = 0; const char* name = type.nameAt(i); ++i) expected += std::string(" '") + name + "'";
  FailExpected(ctx, expected.c_str(), j);
}

void ReadElements(const FieldType& type, void* field, const Json& j, LoadContext& ctx) {
  // The loop follows the json's length, so the caller must first make sure the field has room. An
  // array given 2 values for 4 places keeps its last two as they were.
  for (size_t i = 0; i < j.size(); ++i) {
    ctx.Push(std::to_string(i));
    ReadFieldValue(*type.element, type.at(field, i), j[i], ctx);
    ctx.Pop();
  }
}

Json WriteElements(const FieldType& type, const void* field) {
  Json a = Json::array();
  const size_t size = type.size(field);
  for (size_t i = 0; i < size; ++i) {
    a.push_back(WriteFieldValue(*type.element, type.at(const_cast<void*>(field), i)));
  }
  return a;
}

}  // namespace

void ReadFieldValue(const FieldType& type, void* field, const Json& j, LoadContext& ctx) {
  using Kind = FieldType::Kind;
  switch (type.kind) {
    case Kind::Integer: ReadInteger(type, field, j, ctx); return;
    case Kind::Number: ReadNumber(type, field, j, ctx); return;
    case Kind::Bool:
      if (!j.is_boolean()) FailExpected(ctx, "true or false", j);
      *static_cast<bool*>(field) = j.get<bool>();
      return;
    case Kind::String:
      if (!j.is_string()) FailExpected(ctx, "a string", j);
      *static_cast<std::string*>(field) = j.get<std::string>();
      return;
    case Kind::Vec2: ReadFloats<2>(&static_cast<Vec2*>(field)->x, j, ctx); return;
    case Kind::Vec3: ReadFloats<3>(&static_cast<Vec3*>(field)->x, j, ctx); return;
    case Kind::Colour: ReadColour(*static_cast<Vec4*>(field), j, ctx); return;
    case Kind::Rotation: {
      Vec3 e;
      ReadFloats<3>(&e.x, j, ctx);
      *static_cast<Quat*>(field) = EulerToQuat(e);
      return;
    }
    case Kind::Enum: ReadEnum(type, field, j, ctx); return;
    case Kind::Ref:
      // Cleared first, so that null in the content leaves the reference unset instead of keeping
      // an earlier target.
      type.clear(field);
      if (!j.is_null()) ReadRefPath(j, ctx, field, type.assign);
      return;
    case Kind::List:
      if (!j.is_array()) FailExpected(ctx, "an array", j);
      // The list gets its full size before any element is read: growing it later could move
      // elements whose addresses a reference callback holds.
      type.reset(field, j.size());
      ReadElements(type, field, j, ctx);
      return;
    case Kind::Array:
      if (!j.is_array() || j.size() > type.count) {
        FailExpected(ctx, ("an array of at most " + std::to_string(type.count)).c_str(), j);
      }
      ReadElements(type, field, j, ctx);
      return;
    case Kind::Record: {
      const TypeInfo& record = type.record();
      ReadStructFields(field, record.fields, j, ctx, record.name.c_str());
      return;
    }
    case Kind::Own: type.read(field, j, ctx); return;
  }
}

Json WriteFieldValue(const FieldType& type, const void* field) {
  using Kind = FieldType::Kind;
  switch (type.kind) {
    case Kind::Integer: {
      const long long v = type.getInteger(field);
      // getInteger returns a signed value, so a 64-bit unsigned maximum arrives as -1; the cast
      // turns it back into 18446744073709551615.
      if (type.isUnsigned) return static_cast<unsigned long long>(v);
      return v;
    }
    case Kind::Number: return type.getNumber(field);
    case Kind::Bool: return *static_cast<const bool*>(field);
    case Kind::String: return *static_cast<const std::string*>(field);
    case Kind::Vec2: {
      const Vec2& v = *static_cast<const Vec2*>(field);
      return Json::array({v.x, v.y});
    }
    case Kind::Vec3: {
      const Vec3& v = *static_cast<const Vec3*>(field);
      return Json::array({v.x, v.y, v.z});
    }
    case Kind::Colour: {
      const Vec4& v = *static_cast<const Vec4*>(field);
      return Json::array({v.x, v.y, v.z, v.w});
    }
    case Kind::Rotation: {
      // Different angles can describe the same rotation, so these may differ from the ones that
      // were read.
      const Vec3 e = QuatToEuler(*static_cast<const Quat*>(field));
      return WriteFieldValue(FieldTypeOf<Vec3>::kType, &e);
    }
    case Kind::Enum:
      // A value without a name is written as its number, though ReadEnum accepts only names.
      if (const char* name = type.nameOf(field)) return name;
      return type.enumValue(field);
    case Kind::Ref:
      if (!type.isSet(field)) return nullptr;
      return RefPathForDump(type.owner(field));
    case Kind::List:
    case Kind::Array: return WriteElements(type, field);
    case Kind::Record: {
      Json o = Json::object();
      // Each write is given the record's address, not the member's.
      for (const FieldInfo& f : type.record().fields) o[f.name] = f.write(field);
      return o;
    }
    case Kind::Own: return type.write(field);
  }
  return nullptr;
}

}  // namespace rw

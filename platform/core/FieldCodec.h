// The field codec: a field's value read from content and written to the dump, for the loader and the codecs of
// their own (EventHandler). A class that declares fields needs only Registry.h; this one brings the whole of json.
#pragma once

#include <nlohmann/json.hpp>
#include <string>

#include "platform/core/Registry.h"

namespace rw {

[[noreturn]] void FailExpected(const LoadContext& ctx, const char* expected, const Json& got);

// The value `j` into the field at `field`, of the type `type` describes; and the field as the dump shows it.
void ReadFieldValue(const FieldType& type, void* field, const Json& j, LoadContext& ctx);
Json WriteFieldValue(const FieldType& type, const void* field);

template <class M>
void ReadField(M& out, const Json& j, LoadContext& ctx) {
  ReadFieldValue(FieldTypeOf<M>::kType, &out, j, ctx);
}
template <class M>
Json WriteField(const M& value) {
  return WriteFieldValue(FieldTypeOf<M>::kType, &value);
}

// References by path ("/Canvas/Hud/LivesText", or relative to the component's object: "Marker", "../Spawn").
void ReadRefPath(const Json& j, LoadContext& ctx, LoadContext::Resolver resolve);
// The same for the reference at `out`: `assign` points it at the object found, or says what that object lacks.
void ReadRefPath(const Json& j, LoadContext& ctx, void* out, std::string (*assign)(void* out, GameObject* target));
std::string RefPathForDump(const GameObject* target);

// Plain records inside components, declared with RW_FIELDS in their own class.
void ReadStructFields(void* object, const std::vector<FieldInfo>& fields, const Json& j, LoadContext& ctx,
                      const char* typeName);

}  // namespace rw

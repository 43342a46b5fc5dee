// LevelRoot: the level's marker, and the codec of its medal times.
#include "actors/LevelRoot.h"

#include "platform/core/FieldCodec.h"
#include "platform/core/Log.h"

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
      ctx.Push(std::to_string(i));
      rw::FailExpected(ctx, "a number of seconds", j[i]);
    }
    times.seconds[i] = j[i].get<double>();
  }
  if (const auto problem = MedalTimesProblem(times.seconds)) ctx.Fail(*problem);
  out = times;
}

rw::Json WriteMedalTimes(const void* field) {
  const Times& times = *static_cast<const Times*>(field);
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

const LevelRoot* LevelRoot::Of(const rw::GameObject& object) {
  for (const rw::Transform* t = &object.transform(); t != nullptr; t = t->parent()) {
    if (const auto* root = t->gameObject().GetComponent<LevelRoot>()) return root;
  }
  return nullptr;
}

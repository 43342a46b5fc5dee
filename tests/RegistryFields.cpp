// Fields declared in the class: their order, fields of a base on the derived type, and names found from members.
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "platform/physics/SphereCollider.h"
#include "platform/render/RenderSettings.h"
#include "platform/ui/Image.h"
#include "tests/EngineFixture.h"

namespace {

// The names are declared out of alphabetical order on purpose of the checks below: sorted they
// would read alpha, mid, zeta, so a registry that sorted its fields would fail the comparison with
// zeta, alpha, mid.
class Ordered : public rw::Component {
 public:
  RW_FIELDS(Ordered);
  RW_FIELD(int, zeta, 1);
  RW_FIELD(float, alpha, 2.5f);
  RW_FIELD(std::string, mid, "m");
  int scratch = 0;  // run-time state, no field
};

// Registered by hand in the test, in the order a translation unit that runs late would give.
class LateBase : public rw::Component {
 public:
  using RwSelf = LateBase;
  int early = 0;
};

// Each of the two classes has one member, so a list of names shows whose fields have arrived:
// "own" alone means the base has given nothing yet, "early" before "own" means it has.
class LateDerived : public LateBase {
 public:
  using RwSelf = LateDerived;
  int own = 0;
};

// Keeps the order of type.fields, so comparing the result with a Strings list checks the order as
// well as the names.
std::vector<std::string> Names(const rw::TypeInfo& type) {
  std::vector<std::string> names;
  for (const rw::FieldInfo& f : type.fields) names.push_back(f.name);
  return names;
}

// Reads `value` into the field as the loader does and gives back what the dump would write.
rw::Json ReadBack(rw::Component& component, const char* field, const rw::Json& value) {
  // The lookup goes through the object's own type(), so a plain Component reference is enough to
  // find the fields of the derived class.
  const rw::FieldInfo* f = component.type().FindField(field);
  // The text becomes a Json string, so an unknown field fails the caller's comparison with a
  // readable value and no null pointer is followed.
  if (f == nullptr) return "no field";
  rw::LoadContext ctx("test.json");
  f->read(&component, value, ctx);
  return f->write(&component);
}

using Strings = std::vector<std::string>;

}  // namespace

class RegistryFieldsTest : public EngineTest {};

TEST_F(RegistryFieldsTest, FieldsComeInTheOrderOfTheClassWithTheirDefaults) {
  const rw::TypeInfo& type = rw::Registry::TypeOf<Ordered>();
  EXPECT_EQ(type.name, "Ordered");
  EXPECT_EQ(Names(type), (Strings{"zeta", "alpha", "mid"}));
  auto* ordered = Make("Ordered")->AddComponent<Ordered>();
  EXPECT_EQ(type.FindField("zeta")->write(ordered), 1);
  // 2.5 has an exact binary form, so the float written out equals the double here; a default such
  // as 0.1f would not.
  EXPECT_EQ(type.FindField("alpha")->write(ordered), 2.5);
  EXPECT_EQ(type.FindField("mid")->write(ordered), "m");
}

TEST_F(RegistryFieldsTest, FieldsOfABaseComeFirstAndReachTheBasePartOfTheObject) {
  EXPECT_EQ(Names(rw::Registry::TypeOf<rw::Image>()),
            (Strings{"color", "raycastTarget", "sprite", "cornerRadius", "preserveAspect"}));
  EXPECT_EQ(Names(rw::Registry::TypeOf<rw::SphereCollider>()), (Strings{"isTrigger", "material", "center", "radius"}));
  EXPECT_EQ(Names(rw::Registry::TypeOf<rw::RenderSettings>()),
            (Strings{"ambientLight", "fog", "fogColor", "fogStart", "fogEnd", "skyTopColor", "skyHorizonColor",
                     "groundColor", "sunAngles", "shadowDistance", "shadowResolution"}));

  rw::GameObject* panel = Make("Panel");
  auto* image = panel->AddComponent<rw::Image>();
  // Json compares numbers by value across integer and floating types, so whole channels match
  // whether they are written as 1 or 1.0.
  EXPECT_EQ(ReadBack(*image, "color", {1, 0, 0, 0.5}), rw::Json({1, 0, 0, 0.5}));
  EXPECT_EQ(image->color, rw::Color(1, 0, 0, 0.5f));
  // The look is a second base, away from the start of the object.
  auto* settings = Make("World")->AddComponent<rw::RenderSettings>();
  EXPECT_EQ(ReadBack(*settings, "fogStart", 12), 12.0);
  EXPECT_EQ(settings->fogStart, 12);
  auto* sphere = Make("Ball")->AddComponent<rw::SphereCollider>();
  // Only friction is given, yet the dump holds the whole material, with bounciness 0 and slick
  // false beside it.
  EXPECT_EQ(ReadBack(*sphere, "material", {{"friction", 0.25}}),
            rw::Json({{"friction", 0.25}, {"bounciness", 0}, {"slick", false}}));
  EXPECT_EQ(sphere->material.friction, 0.25f);

  // The colour was set through the field above, so the copy must carry the panel's present value.
  rw::GameObject* copy = engine.scene().Instantiate(*panel);
  EXPECT_EQ(copy->GetComponent<rw::Image>()->color, rw::Color(1, 0, 0, 0.5f));
}

TEST_F(RegistryFieldsTest, BaseFieldsRegisteredAfterTheDerivedTypeStillReachIt) {
  // The order of these calls is what is tested: the derived type's field, the type itself, then
  // its link to LateBase, which has registered nothing so far.
  rw::Registry::AddField<LateDerived>("own", &LateDerived::own);
  rw::Registry::Add<LateDerived>("LateDerived", [](rw::TypeBuilder<LateDerived>&) {});
  rw::Registry::DeclareFields<LateDerived, LateBase>("LateDerived");
  EXPECT_EQ(Names(rw::Registry::TypeOf<LateDerived>()), (Strings{"own"}));

  // Registered last, "early" must still be listed ahead of "own".
  rw::Registry::AddField<LateBase>("early", &LateBase::early);
  rw::Registry::DeclareFields<LateBase>("LateBase");
  // An assertion, since the next line dereferences the result of Find.
  ASSERT_NE(rw::Registry::Find("LateDerived"), nullptr);
  EXPECT_EQ(Names(*rw::Registry::Find("LateDerived")), (Strings{"early", "own"}));
  auto* late = Make("Late")->AddComponent<LateDerived>();
  EXPECT_EQ(ReadBack(*late, "early", 4), 4);
  EXPECT_EQ(late->early, 4);
  EXPECT_EQ(rw::FieldName(*late, late->early), "early");
}

TEST_F(RegistryFieldsTest, AFieldIsNamedFromItsMemberAndAnyOtherMemberGetsAStandIn) {
  auto* image = Make("Panel")->AddComponent<rw::Image>();
  auto* settings = Make("World")->AddComponent<rw::RenderSettings>();
  auto* sphere = Make("Ball")->AddComponent<rw::SphereCollider>();
  auto* ordered = Make("Ordered")->AddComponent<Ordered>();
  // A second object of the same class, to show that a member is matched within the given object
  // and not by its type alone.
  auto* other = Make("Other")->AddComponent<Ordered>();
  EXPECT_EQ(rw::FieldName(*image, image->sprite), "sprite");
  EXPECT_EQ(rw::FieldName(*image, image->color), "color");
  EXPECT_EQ(rw::FieldName(*settings, settings->shadowResolution), "shadowResolution");
  EXPECT_EQ(rw::FieldName(*sphere, sphere->center), "center");
  EXPECT_EQ(rw::FieldName(*ordered, ordered->mid), "mid");

  EXPECT_EQ(rw::FieldName(*ordered, ordered->scratch), "(a field Ordered does not declare)");
  EXPECT_EQ(rw::FieldName(*ordered, other->zeta), "(a field Ordered does not declare)");
  EXPECT_EQ(rw::FieldName(*image, settings->fog), "(a field Image does not declare)");
}

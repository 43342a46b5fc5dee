// Camera matrices in the engine's left-handed axes, and the frustum test the renderer culls with.
#include <gtest/gtest.h>

#include "platform/render/Camera.h"
#include "platform/render/RenderView.h"
#include "tests/EngineFixture.h"

namespace {

using rw::Vec3;
using rw::Vec4;

// Places a camera, projects world points through its view-projection matrix and checks where they
// land in normalised device coordinates. The last test builds a frustum from the same kind of
// matrix and asks it about spheres given by centre and radius. Together they tie the projection's
// axes and depth range to what culling keeps.
class RenderCamera : public EngineTest {
 protected:
  rw::Camera* MakeCamera(Vec3 position, Vec3 euler) {
    auto* go = Make("Camera");
    go->transform().SetPosition(position);
    go->transform().SetEulerAngles(euler);
    return go->AddComponent<rw::Camera>();
  }
  static Vec3 Ndc(const rw::Camera& camera, Vec3 world, float aspect = 16.0f / 9.0f) {
    const Vec4 clip = camera.ViewProjection(aspect) * Vec4(world, 1);
    // With a negative w the division below would mirror a point behind the camera and could make
    // it look in view.
    EXPECT_GT(clip.w, 0) << "the point is behind the camera";
    return Vec3(clip) / clip.w;
  }
};

TEST_F(RenderCamera, PointsAheadProjectToTheCentreAndRightAndUpStayRightAndUp) {
  struct Case {
    const char* name;
    Vec3 cameraPosition;
    Vec3 cameraEuler;
    Vec3 ahead;  // a point straight ahead
    Vec3 right;  // the camera's right
    Vec3 up;
  };
  // In left-handed axes a yaw of 90 degrees takes forward from +z to +x and right from +x to -z; a
  // pitch of 90 looks down and turns up into +z.
  const Case cases[] = {
      {"looking along +z", {0, 0, 0}, {0, 0, 0}, {0, 0, 5}, {1, 0, 0}, {0, 1, 0}},
      {"turned to +x", {0, 0, 0}, {0, 90, 0}, {5, 0, 0}, {0, 0, -1}, {0, 1, 0}},
      {"looking down from above", {0, 10, 0}, {90, 0, 0}, {0, 5, 0}, {1, 0, 0}, {0, 0, 1}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const rw::Camera* camera = MakeCamera(c.cameraPosition, c.cameraEuler);
    const Vec3 centre = Ndc(*camera, c.ahead);
    EXPECT_NEAR(centre.x, 0, 1e-4f);
    EXPECT_NEAR(centre.y, 0, 1e-4f);
    EXPECT_GT(centre.z, -1);
    EXPECT_LT(centre.z, 1);
    EXPECT_GT(Ndc(*camera, c.ahead + c.right).x, 0.05f);
    EXPECT_GT(Ndc(*camera, c.ahead + c.up).y, 0.05f);
    EXPECT_NEAR(Ndc(*camera, c.ahead + c.up).x, 0, 1e-4f);
  }
}

TEST_F(RenderCamera, NearerPointsGetSmallerDepthAndTheFieldOfViewIsVertical) {
  rw::Camera* camera = MakeCamera({0, 0, 0}, {0, 0, 0});
  EXPECT_LT(Ndc(*camera, {0, 0, 2}).z, Ndc(*camera, {0, 0, 20}).z);
  EXPECT_NEAR(Ndc(*camera, {0, 0, camera->nearClip}).z, -1, 1e-4f);
  EXPECT_NEAR(Ndc(*camera, {0, 0, camera->farClip}).z, 1, 1e-3f);
  camera->fieldOfView = 90;
  // At 45 degrees above the axis the point sits on the top edge, whatever the aspect.
  EXPECT_NEAR(Ndc(*camera, {0, 5, 5}, 1).y, 1, 1e-4f);
  // Doubling the aspect changes only x, so y staying at 1 shows that the angle is measured
  // vertically.
  EXPECT_NEAR(Ndc(*camera, {0, 5, 5}, 2).y, 1, 1e-4f);
}

TEST_F(RenderCamera, FrustumKeepsWhatIsInViewAndCullsWhatIsBehindOrBeside) {
  const rw::Camera* camera = MakeCamera({0, 0, 0}, {0, 0, 0});
  const rw::Frustum frustum(camera->ViewProjection(1));
  EXPECT_TRUE(frustum.Intersects({0, 0, 10}, 0.5f));
  EXPECT_FALSE(frustum.Intersects({0, 0, -10}, 0.5f));
  // The centre is about 72 degrees off the axis (30 across, 10 ahead), so only the radius decides
  // between this sphere and the next.
  EXPECT_FALSE(frustum.Intersects({30, 0, 10}, 1));
  EXPECT_TRUE(frustum.Intersects({30, 0, 10}, 25)) << "a large sphere reaching into view is kept";
  EXPECT_FALSE(frustum.Intersects({0, 0, 2000}, 1)) << "beyond the far plane";
}

}  // namespace

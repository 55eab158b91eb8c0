// The camera's conversions between world, viewport and screen (pixels with
// the origin at the bottom left, y up).

#include "EngineFixture.h"

using namespace platform;

class CameraConversions : public EngineTest {
 protected:
  // GoogleTest builds the fixture anew for each test, so each starts with a 720 x 1280 screen,
  // whose centre is (360, 640), and an unmoved camera. The tag is what lets Camera::Main find it.
  CameraConversions() {
    engine->screen.Resize(720, 1280);
    auto& o = world().CreateObject("Main Camera");
    o.tag = "MainCamera";
    camera = &o.AddComponent<Camera>();
  }
  Camera* camera;
};

TEST_F(CameraConversions, APointStraightAheadLandsAtTheScreenCentre) {
  camera->transform().SetPosition({1, 2, 3});
  camera->transform().SetEulerAngles({0, 90, 0});  // looking along +X
  // The point differs from the camera by 10 along X only, which is the view direction after the
  // yaw, so it projects to the centre with z = 10: z is the distance in world units, not a
  // normalised depth.
  const vec3 s = camera->WorldToScreenPoint({11, 2, 3}, engine->screen);
  EXPECT_NEAR(s.x, 360.0f, 1e-3f);
  EXPECT_NEAR(s.y, 640.0f, 1e-3f);
  EXPECT_NEAR(s.z, 10.0f, 1e-4f);
  EXPECT_EQ(Camera::Main(world()), camera);
}

TEST_F(CameraConversions, ScreenYGrowsUpwardAndXToTheRight) {
  const vec3 above = camera->WorldToScreenPoint({0, 1, 5}, engine->screen);
  const vec3 right = camera->WorldToScreenPoint({1, 0, 5}, engine->screen);
  EXPECT_GT(above.y, 640.0f);
  EXPECT_NEAR(above.x, 360.0f, 1e-3f);
  EXPECT_GT(right.x, 360.0f);
  // The vertical field of view spans the screen height.
  camera->fieldOfView = 90.0f;
  // Half of 90 degrees is 45, whose tangent is 1, so at depth 5 the view reaches 5 units above its
  // axis and this point lies on the top edge.
  const vec3 top = camera->WorldToScreenPoint({0, 5, 5}, engine->screen);
  EXPECT_NEAR(top.y, 1280.0f, 1e-2f);
}

TEST_F(CameraConversions, RaysAndInverseConversionsAgree) {
  camera->transform().SetPosition({0, 5, -8});
  camera->transform().SetEulerAngles({20, 30, 0});
  const vec2 pixels[] = {{0, 0}, {720, 1280}, {100, 900}, {360, 640}};
  for (const vec2 p : pixels) {
    const Ray ray = camera->ScreenPointToRay(p, engine->screen);
    // Each point along the ray must project back to the pixel it was cast from; the distance 7 is
    // arbitrary.
    const vec3 s = camera->WorldToScreenPoint(ray.GetPoint(7.0f), engine->screen);
    EXPECT_NEAR(s.x, p.x, 1e-2f);
    EXPECT_NEAR(s.y, p.y, 1e-2f);
    // The third component is the depth to place the point at, and the way back must return it as
    // z.
    const vec3 w = camera->ScreenToWorldPoint({p.x, p.y, 4.0f}, engine->screen);
    const vec3 back = camera->WorldToScreenPoint(w, engine->screen);
    EXPECT_NEAR(back.x, p.x, 1e-2f);
    EXPECT_NEAR(back.z, 4.0f, 1e-3f);
  }
}

TEST_F(CameraConversions, AnOrthographicOverlaySpansItsSize) {
  camera->orthographic = true;
  camera->orthographicSize = 320.0f;  // 640 units of height
  // The size is half the height, so 1280 pixels cover 640 units at 2 pixels each: y = 320 lands at
  // 640 + 320 * 2 = 1280.
  const vec3 s = camera->WorldToScreenPoint({0, 320, 1}, engine->screen);
  EXPECT_NEAR(s.y, 1280.0f, 1e-2f);
  const vec3 w = camera->ScreenToWorldPoint({360, 0, 1}, engine->screen);
  EXPECT_NEAR(w.y, -320.0f, 1e-2f);
}

TEST_F(CameraConversions, TheMainCameraIsAnActiveEnabledOneTaggedSo) {
  // Asked every frame (the listener follows it): a switched-off, retagged or
  // destroyed main camera is never the answer.
  auto& spare = world().CreateObject("Spare Camera");
  spare.tag = "MainCamera";
  Camera* other = &spare.AddComponent<Camera>();
  // Enabled and active but without the tag, so it must not turn up even when the tagged cameras
  // are out.
  world().CreateObject("Overlay Camera").AddComponent<Camera>();
  EXPECT_EQ(Camera::Main(world()), camera);
  camera->SetEnabled(false);
  EXPECT_EQ(Camera::Main(world()), other);
  // Switches off the object where the step before disabled the component; either one rules a
  // camera out.
  spare.SetActive(false);
  EXPECT_EQ(Camera::Main(world()), nullptr);
  camera->SetEnabled(true);
  EXPECT_EQ(Camera::Main(world()), camera);
  camera->gameObject().tag = "Untagged";
  spare.SetActive(true);
  EXPECT_EQ(Camera::Main(world()), other);
  Destroy(spare);
  EXPECT_EQ(Camera::Main(world()), nullptr);  // on its way out already
  Step();
  EXPECT_EQ(Camera::Main(world()), nullptr);
}

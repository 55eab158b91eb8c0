// The renderer on a real GL context (SDL's offscreen driver through EGL, or
// any display there is). Skipped where no context can be made.

#include "RenderFixture.h"
#include "platform/Camera.h"
#include "platform/Window.h"
#include "platform/render/ParticleSystem.h"
#include "platform/render/Renderer.h"
#include "platform/render/Renderers.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Graphics.h"

#include <stb/stb_image.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <vector>

using namespace platform;

namespace {

class RendererTest : public RenderTest {
 protected:
  Camera& AddCamera(vec3 position, vec3 euler) {
    GameObject& o = world().CreateObject("Main Camera");
    o.tag = "MainCamera";
    o.transform.SetPosition(position);
    o.transform.SetEulerAngles(euler);
    auto& c = o.AddComponent<Camera>();
    c.backgroundColor = {0, 0, 0, 1};
    return c;
  }
  MeshRenderer& AddBox(vec3 position, vec4 color, Look look = Look::Flat, float size = 1.0f) {
    GameObject& o = world().CreateObject("Box");
    o.transform.SetPosition(position);
    auto& r = o.AddComponent<MeshRenderer>();
    r.mesh = Mesh::Box(vec3(size));
    r.sharedMaterial = std::make_shared<Material>();
    r.sharedMaterial->look = look;
    r.sharedMaterial->color = color;
    return r;
  }
  // Renders one frame and reads it (rows from the top).
  void Frame() {
    Step();
    ASSERT_TRUE(renderer->ReadPixels(pixels, w, h));
  }
  // x, y in the game's screen space: bottom-left origin.
  [[nodiscard]] glm::ivec3 Pixel(int x, int y) const {
    const size_t i = (static_cast<size_t>(h - 1 - y) * w + x) * 4;
    return {pixels[i], pixels[i + 1], pixels[i + 2]};
  }
  [[nodiscard]] static bool IsRed(glm::ivec3 p) { return p.r > 150 && p.g < 80 && p.b < 80; }

  std::vector<uint8_t> pixels;
  int w = 0, h = 0;
};

TEST_F(RendererTest, PointStraightAheadLandsAtTheScreenCentre) {
  Camera& cam = AddCamera({0, 0, 0}, {0, 0, 0});
  AddBox({0, 0, 5}, {1, 0, 0, 1}, Look::Flat, 0.5f);
  const vec3 s = cam.WorldToScreenPoint({0, 0, 5}, engine->screen);
  EXPECT_NEAR(s.x, kWidth / 2.0f, 1e-3);
  EXPECT_NEAR(s.y, kHeight / 2.0f, 1e-3);
  Frame();
  EXPECT_TRUE(IsRed(Pixel(kWidth / 2, kHeight / 2)));
  EXPECT_FALSE(IsRed(Pixel(2, 2)));
  EXPECT_FALSE(IsRed(Pixel(kWidth - 3, kHeight - 3)));
}

TEST_F(RendererTest, YawNinetyLooksAlongPlusX) {
  AddCamera({0, 0, 0}, {0, 90, 0});
  MeshRenderer& box = AddBox({5, 0, 0}, {1, 0, 0, 1}, Look::Flat, 0.5f);
  Frame();
  EXPECT_TRUE(IsRed(Pixel(kWidth / 2, kHeight / 2)));
  box.transform().SetPosition({0, 0, 5});
  Frame();
  EXPECT_FALSE(IsRed(Pixel(kWidth / 2, kHeight / 2)));
}

TEST_F(RendererTest, UpIsUpAndRightIsRightOnTheScreen) {
  AddCamera({0, 0, 0}, {0, 0, 0});
  AddBox({1.2f, 1.8f, 5}, {1, 0, 0, 1}, Look::Flat, 0.6f);
  Frame();
  // Up and to the right of the centre in the picture, as the conversions say.
  const vec3 s = Camera::Main(world())->WorldToScreenPoint({1.2f, 1.8f, 5}, engine->screen);
  EXPECT_GT(s.x, kWidth / 2.0f);
  EXPECT_GT(s.y, kHeight / 2.0f);
  EXPECT_TRUE(IsRed(Pixel(static_cast<int>(s.x), static_cast<int>(s.y))));
  EXPECT_FALSE(IsRed(Pixel(kWidth - 1 - static_cast<int>(s.x), kHeight - 1 - static_cast<int>(s.y))));
}

TEST_F(RendererTest, InterfaceDrawsOverTheSceneInLayoutUnits) {
  AddCamera({0, 0, 0}, {0, 0, 0});
  AddBox({0, 0, 5}, {1, 0, 0, 1}, Look::Flat, 3.0f);  // fills the middle
  GameObject& canvas = ui::CreateCanvas(world(), "Canvas");
  GameObject& o = ui::CreateUiObject(world(), "Corner", &canvas, {20, 20});
  auto* rt = o.GetComponent<ui::RectTransform>();
  rt->anchorMin = rt->anchorMax = rt->pivot = {0, 0};
  o.AddComponent<ui::Image>().color = {0, 1, 0, 1};
  Frame();
  // 20 units on a 128-pixel-high screen are 4 pixels.
  EXPECT_EQ(Pixel(1, 1), glm::ivec3(0, 255, 0));
  EXPECT_EQ(Pixel(3, 3), glm::ivec3(0, 255, 0));
  EXPECT_NE(Pixel(5, 5), glm::ivec3(0, 255, 0));
}

TEST_F(RendererTest, CameraPictureShowsInARawImage) {
  AddCamera({0, 0, 0}, {0, 0, 0});
  GameObject& modelCam = world().CreateObject("ModelCamera");
  modelCam.transform.SetPosition({100, 0, 0});
  auto& mc = modelCam.AddComponent<Camera>();
  mc.cullingMask = 1u << LAYER_UI;
  mc.backgroundColor = {0, 0, 1, 1};
  auto picture = std::make_shared<RenderTexture>(32, 32);
  modelCam.AddComponent<CameraTarget>().texture = picture;
  MeshRenderer& model = AddBox({100, 0, 3}, {1, 0, 0, 1}, Look::Flat, 1.0f);
  model.gameObject().layer = LAYER_UI;
  GameObject& canvas = ui::CreateCanvas(world(), "Canvas");
  GameObject& view = ui::CreateUiObject(world(), "View", &canvas);
  view.GetComponent<ui::RectTransform>()->Stretch();
  view.AddComponent<ui::RawImage>().texture = picture->ColorTexture();
  Frame();
  EXPECT_TRUE(IsRed(Pixel(kWidth / 2, kHeight / 2)));  // the model in the middle of the picture
  EXPECT_EQ(Pixel(1, 1), glm::ivec3(0, 0, 255));       // the picture's background
}

TEST_F(RendererTest, BlurSoftensEdgesWhileEnabled) {
  Camera& cam = AddCamera({0, 0, 0}, {0, 0, 0});
  AddBox({-1.5f, 0, 5}, {1, 1, 1, 1}, Look::Flat, 3.0f);  // the left half white, a hard edge at x = 0
  auto& blur = cam.gameObject().AddComponent<BlurEffect>();
  blur.SetEnabled(false);
  Frame();
  auto edgeGreys = [&] {
    int n = 0;
    for (int x = 0; x < kWidth; ++x) {
      const int v = Pixel(x, kHeight / 2).r;
      if (v > 20 && v < 235) ++n;
    }
    return n;
  };
  EXPECT_LE(edgeGreys(), 1);
  blur.SetEnabled(true);
  Frame();
  EXPECT_GE(edgeGreys(), 4);
}

TEST_F(RendererTest, SkinnedVerticesFollowTheirBone) {
  AddCamera({0, 0, 0}, {0, 0, 0});
  GameObject& bone = world().CreateObject("bone");
  GameObject& o = world().CreateObject("Skinned");
  auto& r = o.AddComponent<SkinnedMeshRenderer>();
  r.mesh = Mesh::Box(vec3(0.6f));
  r.mesh->joints.assign(r.mesh->positions.size(), glm::u16vec4(0));
  r.mesh->weights.assign(r.mesh->positions.size(), vec4(1, 0, 0, 0));
  r.sharedMaterial = std::make_shared<Material>();
  r.sharedMaterial->look = Look::Flat;
  r.sharedMaterial->color = {1, 0, 0, 1};
  r.bones = {bone.Handle()};
  r.inverseBindMatrices = {mat4(1.0f)};
  bone.transform.SetPosition({0, 0, 5});
  Frame();
  EXPECT_TRUE(IsRed(Pixel(kWidth / 2, kHeight / 2)));
  bone.transform.SetPosition({1.5f, 0, 5});
  Frame();
  EXPECT_FALSE(IsRed(Pixel(kWidth / 2, kHeight / 2)));
  const vec3 s = Camera::Main(world())->WorldToScreenPoint({1.5f, 0, 5}, engine->screen);
  EXPECT_TRUE(IsRed(Pixel(static_cast<int>(s.x), static_cast<int>(s.y))));
}

TEST_F(RendererTest, MaterialInstancesLeaveTheSharedMaterialAlone) {
  AddCamera({0, 0, 0}, {0, 0, 0});
  MeshRenderer& a = AddBox({-1, 0, 5}, {1, 0, 0, 1}, Look::Flat, 0.8f);
  MeshRenderer& b = AddBox({1, 0, 5}, {1, 0, 0, 1}, Look::Flat, 0.8f);
  b.sharedMaterial = a.sharedMaterial;
  b.SetColor({0, 1, 0, 1});  // a tween would do this
  EXPECT_EQ(a.sharedMaterial->color, vec4(1, 0, 0, 1));
  Frame();
  const Camera* cam = Camera::Main(world());
  const vec3 pa = cam->WorldToScreenPoint({-1, 0, 5}, engine->screen),
             pb = cam->WorldToScreenPoint({1, 0, 5}, engine->screen);
  EXPECT_TRUE(IsRed(Pixel(static_cast<int>(pa.x), static_cast<int>(pa.y))));
  EXPECT_EQ(Pixel(static_cast<int>(pb.x), static_cast<int>(pb.y)), glm::ivec3(0, 255, 0));
}

// A small fixed scene against the committed picture: a broken shader, a lost
// light or a flipped convention shows up here. WUMBLES_UPDATE_REFERENCE=1
// writes the picture anew.
TEST_F(RendererTest, FixedSceneMatchesTheReferencePicture) {
  AddCamera({0, 1.2f, -4}, {12, 0, 0}).backgroundColor = {0.2f, 0.2f, 0.3f, 1};
  GameObject& settingsObject = world().CreateObject("RenderSettings");
  auto& settings = settingsObject.AddComponent<RenderSettings>();
  settings.ambientLight = {0.35f, 0.33f, 0.4f, 1};
  settings.skybox = std::make_shared<Material>();
  settings.skybox->look = Look::Sky;
  settings.skybox->color = {0.3f, 0.5f, 0.9f, 1};
  GameObject& sunObject = world().CreateObject("Sun");
  sunObject.transform.SetEulerAngles({45, 30, 0});
  auto& sun = sunObject.AddComponent<Light>();
  sun.type = LightType::Directional;
  sun.intensity = 0.9f;
  GameObject& lamp = world().CreateObject("Lamp");
  lamp.transform.SetPosition({1.5f, 1.0f, -0.5f});
  auto& lampLight = lamp.AddComponent<Light>();
  lampLight.color = {0.3f, 0.6f, 1.0f, 1};
  lampLight.range = 3;
  GameObject& floor = world().CreateObject("Floor");
  auto& fr = floor.AddComponent<MeshRenderer>();
  fr.mesh = Mesh::Plane({6, 6});
  fr.sharedMaterial = std::make_shared<Material>();
  fr.sharedMaterial->color = {0.8f, 0.6f, 0.4f, 1};
  AddBox({0, 0.5f, 0}, {1, 0.4f, 0.4f, 1}, Look::Soft, 1.0f).castShadows = true;
  auto sphere = [&](vec3 p, Look look, vec4 color) {
    GameObject& o = world().CreateObject("Sphere");
    o.transform.SetPosition(p);
    auto& r = o.AddComponent<MeshRenderer>();
    r.mesh = Mesh::Sphere(0.4f, 24);
    r.sharedMaterial = std::make_shared<Material>();
    r.sharedMaterial->look = look;
    r.sharedMaterial->color = color;
  };
  sphere({-1.3f, 0.4f, -0.5f}, Look::Gold, vec4(1));
  sphere({1.3f, 0.4f, -0.5f}, Look::Clear, {0.8f, 0.9f, 1, 0.5f});
  sphere({0.0f, 1.4f, 0.5f}, Look::Reflection, {0.5f, 0.8f, 1, 1});
  GameObject& sparks = world().CreateObject("Sparks");
  sparks.transform.SetPosition({-1, 1.5f, 0});
  auto& ps = sparks.AddComponent<ParticleSystem>();
  ps.seed = 7;
  ps.bursts = {{0, 12}};
  ps.startColor = {1, 1, 0.5f, 1};
  ps.Simulate(0.3f, true);
  ps.SetEnabled(false);  // frozen: the frame shows exactly the simulated state
  ps.SetEnabled(true);
  GameObject& canvas = ui::CreateCanvas(world(), "Canvas");
  GameObject& bar = ui::CreateUiObject(world(), "Bar", &canvas, {200, 60});
  auto* brt = bar.GetComponent<ui::RectTransform>();
  brt->anchorMin = brt->anchorMax = {0.5f, 0};
  brt->SetAnchoredPosition({0, 50});
  bar.AddComponent<ui::Image>().color = {1, 0.8f, 0.3f, 0.9f};
  GameObject& label = ui::CreateUiObject(world(), "Label", &bar, {200, 60});
  auto& text = label.AddComponent<ui::Text>();
  text.text = "Aあ漢";
  text.fontSize = 40;
  text.alignment = text::TextAnchor::MiddleCenter;
  text.color = {0.3f, 0.2f, 0, 1};
  engine->time.timeScale = 0.0f;  // no movement in the frame
  Frame();

  const std::string reference = std::string(WUMBLES_SOURCE_DIR) + "/tests/data/render/fixed_scene.png";
  if (std::getenv("WUMBLES_UPDATE_REFERENCE")) {
    ASSERT_TRUE(WritePng(reference, pixels, w, h));
    GTEST_SKIP() << "reference written to " << reference;
  }
  int rw = 0, rh = 0, n = 0;
  stbi_set_flip_vertically_on_load(0);  // rows from the top, as ReadPixels gives them
  unsigned char* ref = stbi_load(reference.c_str(), &rw, &rh, &n, 4);
  ASSERT_NE(ref, nullptr) << "no reference picture; run with WUMBLES_UPDATE_REFERENCE=1";
  ASSERT_EQ(rw, w);
  ASSERT_EQ(rh, h);
  long long sum = 0;
  int bad = 0;
  for (size_t i = 0; i < pixels.size(); i += 4) {
    int worst = 0;
    for (int c = 0; c < 3; ++c) {
      const int d = std::abs(static_cast<int>(pixels[i + c]) - static_cast<int>(ref[i + c]));
      sum += d;
      worst = std::max(worst, d);
    }
    if (worst > 24) ++bad;
  }
  stbi_image_free(ref);
  const std::string actual = (std::filesystem::temp_directory_path() / "fixed_scene_actual.png").string();
  const double mean = static_cast<double>(sum) / static_cast<double>(pixels.size() / 4 * 3);
  const int allowed = w * h / 100;  // 1 % of the pixels may differ (rasteriser rounding)
  if (bad > allowed || mean > 2.0) WritePng(actual, pixels, w, h);
  EXPECT_LE(bad, allowed) << "pixels off; this frame is in " << actual;
  EXPECT_LE(mean, 2.0) << "mean difference per channel; this frame is in " << actual;
}

}  // namespace

namespace {

TEST_F(RendererTest, RadialFillDrawsItsShareOfTheCircle) {
  AddCamera({0, 0, 0}, {0, 0, 0});
  GameObject& canvas = ui::CreateCanvas(world(), "Canvas");
  GameObject& o = ui::CreateUiObject(world(), "Timer", &canvas);
  o.GetComponent<ui::RectTransform>()->Stretch();
  auto& image = o.AddComponent<ui::Image>();
  image.color = {0, 1, 0, 1};
  image.type = ui::ImageType::Filled;
  image.fillMethod = ui::FillMethod::Radial360;
  image.fillAmount = 0.5f;  // from the top, clockwise: the right half
  Frame();
  EXPECT_EQ(Pixel(kWidth * 3 / 4, kHeight / 2), glm::ivec3(0, 255, 0));
  EXPECT_NE(Pixel(kWidth / 4, kHeight / 2), glm::ivec3(0, 255, 0));
}

}  // namespace

namespace {

// A white square turned 30 degrees on black: its slanted edges show whether
// the frame smooths edges.
TEST_F(RendererTest, EdgesAreSoftWithSamplesOrWithTheSmoothingPass) {
  const struct {
    int samples;
    bool smoothing;
    bool soft;
  } cases[] = {{4, false, true}, {1, true, true}, {1, false, false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.samples << " samples, smoothing " << c.smoothing);
    renderer = std::make_unique<Renderer>(*engine);
    engine->renderer = renderer.get();
    renderer->msaaSamples = c.samples;
    renderer->edgeSmoothing = c.smoothing;
    world().Clear();
    AddCamera({0, 0, 0}, {0, 0, 0});
    AddBox({0, 0, 5}, {1, 1, 1, 1}, Look::Flat, 2.0f).transform().SetEulerAngles({0, 0, 30});
    Frame();
    int greys = 0, whites = 0;
    for (int y = 0; y < h; ++y)
      for (int x = 0; x < w; ++x) {
        const int v = Pixel(x, y).g;
        greys += v > 40 && v < 215 ? 1 : 0;
        whites += v >= 215 ? 1 : 0;
      }
    EXPECT_GT(whites, w * h / 10);  // the square is there
    if (c.soft) {
      EXPECT_GT(greys, 40);
    } else {
      EXPECT_EQ(greys, 0);
    }
  }
}

// The smoothing pass redraws only the pixels at edges; everywhere else the
// frame is the 3D picture exactly as drawn (a shaded sphere's slow gradient
// included), so the pass cannot blur, darken or drop the flat parts.
TEST_F(RendererTest, SmoothingChangesOnlyThePixelsAtEdges) {
  auto draw = [&](bool smoothing) {
    renderer = std::make_unique<Renderer>(*engine);
    engine->renderer = renderer.get();
    renderer->msaaSamples = 1;
    renderer->edgeSmoothing = smoothing;
    world().Clear();
    AddCamera({0, 0, 0}, {0, 0, 0});
    GameObject& sun = world().CreateObject("Sun");
    sun.transform.SetEulerAngles({50, 30, 0});
    auto& light = sun.AddComponent<Light>();
    light.type = LightType::Directional;
    AddBox({-0.8f, 0, 5}, {1, 1, 1, 1}, Look::Flat, 1.2f).transform().SetEulerAngles({0, 0, 30});
    GameObject& ball = world().CreateObject("Ball");
    ball.transform.SetPosition({0.9f, 0, 5});
    auto& r = ball.AddComponent<MeshRenderer>();
    r.mesh = Mesh::Sphere(0.8f, 24);
    r.sharedMaterial = std::make_shared<Material>();
    r.sharedMaterial->color = {0.9f, 0.5f, 0.3f, 1};
    Frame();
    return pixels;
  };
  const std::vector<uint8_t> hard = draw(false), smooth = draw(true);
  ASSERT_EQ(hard.size(), smooth.size());
  auto luma = [&](int x, int y) {
    x = std::clamp(x, 0, w - 1);
    y = std::clamp(y, 0, h - 1);
    const uint8_t* p = &hard[(static_cast<size_t>(y) * w + x) * 4];
    return (0.299f * p[0] + 0.587f * p[1] + 0.114f * p[2]) / 255.0f;
  };
  int flatChanged = 0, edgesChanged = 0;
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      float lo = luma(x, y), hi = lo;
      constexpr int kDiagonals[4][2] = {{-1, -1}, {1, -1}, {-1, 1}, {1, 1}};
      for (const auto& d : kDiagonals) {
        lo = std::min(lo, luma(x + d[0], y + d[1]));
        hi = std::max(hi, luma(x + d[0], y + d[1]));
      }
      const size_t i = (static_cast<size_t>(y) * w + x) * 4;
      const bool same = std::equal(&hard[i], &hard[i] + 3, &smooth[i]);
      if (hi - lo < 1.0f / 40.0f)
        flatChanged += same ? 0 : 1;  // well inside the pass's threshold of 1/32
      else if (!same)
        ++edgesChanged;
    }
  EXPECT_EQ(flatChanged, 0);
  EXPECT_GT(edgesChanged, 40);
}

// Meshes outside the view are left out; one that is only partly in view,
// or large and centred off screen, is still drawn.
TEST_F(RendererTest, OnlyMeshesOutsideTheViewAreLeftOut) {
  const struct {
    const char* where;
    vec3 position;
    float size;
    bool drawn;
    int probeX;  // a pixel column the box covers when drawn
  } cases[] = {
      {"ahead", {0, 0, 5}, 1.0f, true, kWidth / 2},
      {"half off the left edge", {-2.3f, 0, 5}, 1.0f, true, 1},
      {"large, centred off screen", {-8.0f, 0, 5}, 13.0f, true, 2},
      {"behind the camera", {0, 0, -5}, 1.0f, false, 0},
      {"far to the right", {30, 0, 5}, 1.0f, false, 0},
      {"beyond the far plane", {0, 0, 500}, 1.0f, false, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.where);
    world().Clear();
    AddCamera({0, 0, 0}, {0, 0, 0});
    AddBox(c.position, {1, 0, 0, 1}, Look::Flat, c.size);
    Frame();
    EXPECT_EQ(renderer->Stats().culled, c.drawn ? 0 : 1);
    if (c.drawn) {
      EXPECT_TRUE(IsRed(Pixel(c.probeX, kHeight / 2)));
    }
  }
}

// The nearer of two overlapping meshes shows, whichever was made first and
// with or without the depth pass.
TEST_F(RendererTest, TheNearerMeshShowsInAnyOrder) {
  for (bool prepass : {false, true})
    for (bool nearFirst : {false, true}) {
      SCOPED_TRACE(testing::Message() << "depth pass " << prepass << ", near made first " << nearFirst);
      world().Clear();
      renderer->depthPrepass = prepass;
      AddCamera({0, 0, 0}, {0, 0, 0});
      if (nearFirst) AddBox({0, 0, 4}, {1, 0, 0, 1}, Look::Soft, 1.0f);
      AddBox({0, 0, 8}, {0, 0, 1, 1}, Look::Soft, 6.0f);
      if (!nearFirst) AddBox({0, 0, 4}, {1, 0, 0, 1}, Look::Soft, 1.0f);
      Frame();
      const glm::ivec3 centre = Pixel(kWidth / 2, kHeight / 2), side = Pixel(4, kHeight / 2);
      EXPECT_GT(centre.r, centre.b);
      EXPECT_GT(side.b, side.r);
    }
}

// A point light lights the part of a large floor within its range even
// though the floor's centre lies far outside it.
TEST_F(RendererTest, PointLightsReachLargeMeshesWhoseCentreIsOutOfRange) {
  Camera& cam = AddCamera({0, 3, 0}, {90, 0, 0});  // looking straight down
  cam.farClipPlane = 50.0f;
  GameObject& settingsObject = world().CreateObject("RenderSettings");
  settingsObject.AddComponent<RenderSettings>().ambientLight = {0, 0, 0, 1};
  GameObject& floor = world().CreateObject("Floor");
  floor.transform.SetPosition({9, 0, 9});  // the centre is far off to the side
  auto& r = floor.AddComponent<MeshRenderer>();
  r.mesh = Mesh::Plane({20, 20});
  r.sharedMaterial = std::make_shared<Material>();
  r.sharedMaterial->smoothness = 0.0f;
  GameObject& lamp = world().CreateObject("Lamp");
  lamp.transform.SetPosition({0, 0.5f, 0});
  auto& light = lamp.AddComponent<Light>();
  light.range = 2.0f;
  Frame();
  const glm::ivec3 under = Pixel(kWidth / 2, kHeight / 2), edge = Pixel(1, 1);
  EXPECT_GT(under.r + under.g + under.b, 120);
  EXPECT_LT(edge.r + edge.g + edge.b, 20);
}

// Copies of one mesh with one material go out as instanced draws and look
// exactly as if each had been drawn alone, lit by the lights that reach it.
TEST_F(RendererTest, CopiesOfOneMeshShareADrawAndLookAsIfDrawnAlone) {
  const struct {
    const char* what;
    vec4 color;
  } cases[] = {
      {"opaque", {0.9f, 0.4f, 0.2f, 1}},
      {"see-through", {0.2f, 0.6f, 1.0f, 0.5f}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    std::vector<uint8_t> shared, own;
    int sharedDraws = 0, ownDraws = 0;
    for (bool share : {true, false}) {
      world().Clear();
      AddCamera({0, 0, 0}, {0, 0, 0});
      GameObject& lamp = world().CreateObject("Lamp");
      lamp.transform.SetPosition({-1.0f, 0, 4});
      auto& light = lamp.AddComponent<Light>();
      light.range = 1.5f;  // reaches some copies, not all
      light.color = {1, 1, 0.5f, 1};
      const auto mesh = Mesh::Sphere(0.3f, 12);
      auto material = std::make_shared<Material>();
      material->color = c.color;
      for (int i = 0; i < 45; ++i) {  // more than one draw holds
        GameObject& o = world().CreateObject("Copy");
        o.transform.SetPosition({-2.0f + static_cast<float>(i % 9) * 0.5f,
                                 -1.2f + static_cast<float>(i / 9) * 0.5f,
                                 5.0f + static_cast<float>(i % 4) * 0.3f});
        auto& r = o.AddComponent<MeshRenderer>();
        r.mesh = mesh;
        r.sharedMaterial = share ? material : material->Clone();
      }
      Frame();
      (share ? shared : own) = pixels;
      (share ? sharedDraws : ownDraws) = renderer->Stats().drawCalls;
    }
    EXPECT_LT(sharedDraws, ownDraws);
    ASSERT_EQ(shared.size(), own.size());
    size_t differing = 0;
    for (size_t i = 0; i < shared.size(); ++i) differing += shared[i] != own[i] ? 1 : 0;
    EXPECT_EQ(differing, 0u);
  }
}

// A closed solid whose material shows both sides is drawn without the faces
// turned away from the camera: the picture stays the same, also for a mesh
// wound inside out or mirrored, seen from within, or cut open by the near plane.
TEST_F(RendererTest, ClosedSolidsLookTheSameWithTheirHiddenSideLeftOut) {
  auto insideOut = [](std::shared_ptr<Mesh> m) {
    for (size_t i = 0; i < m->indices.size(); i += 3) std::swap(m->indices[i + 1], m->indices[i + 2]);
    return m;
  };
  const struct {
    const char* what;
    std::shared_ptr<Mesh> mesh;
    vec3 position;
    float nearPlane;
    bool fewerFragments;  // something is left out
    vec3 scale = vec3(1.0f);
  } cases[] = {
      {"box ahead", Mesh::Box(vec3(1.0f)), {0.2f, 0.1f, 4}, 0.3f, true},
      {"sphere ahead", Mesh::Sphere(0.6f, 16), {-0.2f, 0, 4}, 0.3f, true},
      {"box wound inside out", insideOut(Mesh::Box(vec3(1.0f))), {0.2f, 0.1f, 4}, 0.3f, true},
      {"sphere wound inside out", insideOut(Mesh::Sphere(0.6f, 16)), {-0.2f, 0, 4}, 0.3f, true},
      {"camera within the box", Mesh::Box(vec3(4.0f)), {0.2f, 0.1f, 0.3f}, 0.3f, false},
      {"box cut by the near plane", Mesh::Box(vec3(1.0f)), {0, 0, 1.2f}, 1.0f, false},
      {"mirrored sphere", Mesh::Sphere(0.6f, 16), {-0.2f, 0, 4}, 0.3f, true, {-1, 1, 1}},
      {"mirrored sphere wound inside out",
       insideOut(Mesh::Sphere(0.6f, 16)),
       {-0.2f, 0, 4},
       0.3f,
       true,
       {1, -1, 1}},
  };
  renderer->countFragments = true;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    std::vector<uint8_t> culled, whole;
    long long culledFragments = 0, wholeFragments = 0;
    for (bool cull : {true, false}) {
      world().Clear();
      renderer->cullHiddenFaces = cull;
      AddCamera({0, 0, 0}, {0, 0, 0}).nearClipPlane = c.nearPlane;
      GameObject& sun = world().CreateObject("Sun");
      sun.transform.SetEulerAngles({40, 60, 0});
      sun.AddComponent<Light>().type = LightType::Directional;
      GameObject& o = world().CreateObject("Solid");
      o.transform.SetPosition(c.position);
      o.transform.SetEulerAngles({20, 30, 0});
      o.transform.SetLocalScale(c.scale);
      auto& r = o.AddComponent<MeshRenderer>();
      r.mesh = c.mesh;
      r.sharedMaterial = std::make_shared<Material>();
      r.sharedMaterial->color = {0.3f, 0.8f, 0.4f, 1};
      r.sharedMaterial->doubleSided = true;
      Frame();
      (cull ? culled : whole) = pixels;
      (cull ? culledFragments : wholeFragments) = renderer->Stats().fragments;
    }
    EXPECT_TRUE(culled == whole);
    EXPECT_GT(Pixel(kWidth / 2, kHeight / 2).g, 40);  // the solid covers the centre
    if (wholeFragments >= 0) {
      if (c.fewerFragments)
        EXPECT_LT(culledFragments, wholeFragments);
      else
        EXPECT_EQ(culledFragments, wholeFragments);
    }
  }
  renderer->countFragments = false;
  renderer->cullHiddenFaces = true;
}

// A mesh bent by bones is left out only when its bones take every vertex
// out of view, wherever its own object stands.
TEST_F(RendererTest, BentMeshesAreLeftOutWhenTheirBonesTakeThemOutOfView) {
  const struct {
    const char* what;
    vec3 bone;
    float secondWeight;  // of a second bone far off to the side
    bool drawn;
  } cases[] = {
      {"bone ahead", {0, 0, 5}, 0.0f, true},
      {"bone far to the right", {30, 0, 5}, 0.0f, false},
      {"bone behind the camera", {0, 0, -5}, 0.0f, false},
      {"half moved by a bone in view", {30, 0, 5}, 0.5f, true},
      {"weights that do not sum to one", {30, 0, 5}, 0.7f, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    world().Clear();
    AddCamera({0, 0, 0}, {0, 0, 0});
    GameObject& bone = world().CreateObject("bone");
    bone.transform.SetPosition(c.bone);
    GameObject& other = world().CreateObject("other bone");
    other.transform.SetPosition({-c.bone.x, 0, 5});
    GameObject& o = world().CreateObject("Skinned");
    o.transform.SetPosition({100, 0, 0});  // the object itself is far out of view
    auto& r = o.AddComponent<SkinnedMeshRenderer>();
    r.mesh = Mesh::Box(vec3(0.6f));
    r.mesh->joints.assign(r.mesh->positions.size(), glm::u16vec4(0, 1, 0, 0));
    const float first = c.secondWeight == 0.7f ? 0.7f : 1.0f - c.secondWeight;  // 0.7 + 0.7: not normalised
    r.mesh->weights.assign(r.mesh->positions.size(), vec4(first, c.secondWeight, 0, 0));
    r.sharedMaterial = std::make_shared<Material>();
    r.sharedMaterial->look = Look::Flat;
    r.sharedMaterial->color = {1, 0, 0, 1};
    r.bones = {bone.Handle(), other.Handle()};
    r.inverseBindMatrices = {mat4(1.0f), mat4(1.0f)};
    Frame();
    EXPECT_EQ(renderer->Stats().culled, c.drawn ? 0 : 1);
    if (c.drawn) {
      const vec3 at = vec3(c.bone) * first + vec3(-c.bone.x, 0, 5) * c.secondWeight;
      const vec3 s = Camera::Main(world())->WorldToScreenPoint(at, engine->screen);
      EXPECT_TRUE(IsRed(Pixel(static_cast<int>(s.x), static_cast<int>(s.y))));
    }
  }
}

}  // namespace

// A picture from a file keeps no copy of its pixels once the driver has
// them, and gets them back from the file when they are asked for again.
TEST_F(RenderTest, AFilePictureLetsItsPixelsGoOnceUploadedAndReadsThemAgain) {
  const std::string file = AssetPath("textures/Heart.png");
  auto picture = Texture::Load(file);
  ASSERT_FALSE(picture->LoadFailed());
  const std::vector<uint8_t> original = picture->Pixels();
  ASSERT_FALSE(original.empty());
  EXPECT_NE(picture->GpuId(), 0u);
  EXPECT_TRUE(picture->PixelsReleased());
  EXPECT_TRUE(picture->Pixels().empty());
  EXPECT_EQ(picture->MutablePixels(), original);
  EXPECT_NE(picture->GpuId(), 0u);
  EXPECT_FALSE(picture->PixelsReleased()) << "pixels changed by hand are the only copy";

  // Made in code: nothing to read again, so the pixels stay.
  auto made = Texture::FromPixels(1, 1, {1, 2, 3, 4});
  EXPECT_NE(made->GpuId(), 0u);
  EXPECT_EQ(made->Pixels(), (std::vector<uint8_t>{1, 2, 3, 4}));
}

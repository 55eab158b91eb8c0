// The renderer's CPU side: the window's pointer conversion, particles,
// materials, textures and meshes. No GL context needed.

#include "EngineFixture.h"
#include "platform/Window.h"
#include "platform/render/Material.h"
#include "platform/render/Mesh.h"
#include "platform/render/ParticleSystem.h"
#include "platform/render/Renderers.h"
#include "platform/render/Texture.h"

#include <filesystem>
#include <fstream>

using namespace platform;

namespace {

TEST(WindowPointer, TopLeftWindowPointsBecomeBottomLeftPixels) {
  struct Case {
    vec2 window;
    int ww, wh, pw, ph;
    vec2 expected;
  };
  // The y axis is flipped in window points and then scaled to pixels. In the last case x is 100 *
  // 810 / 405 = 200 and y is (720 - 100) * 1440 / 720 = 1240.
  const Case cases[] = {
      {{0, 0}, 405, 720, 405, 720, {0, 720}},          // top-left corner
      {{10, 700}, 405, 720, 405, 720, {10, 20}},       // near the bottom
      {{100, 100}, 405, 720, 810, 1440, {200, 1240}},  // high-DPI: twice the pixels
  };
  for (const Case& c : cases) {
    const vec2 p = Window::ToPointer(c.window.x, c.window.y, c.ww, c.wh, c.pw, c.ph);
    EXPECT_FLOAT_EQ(p.x, c.expected.x);
    EXPECT_FLOAT_EQ(p.y, c.expected.y);
  }
  // A slide upward on the glass (SDL's y shrinking) is a positive y in the game.
  const vec2 from = Window::ToPointer(200, 600, 405, 720, 405, 720);
  // The two heights become 720 - 600 = 120 and 720 - 400 = 320, hence the 200 below.
  const vec2 to = Window::ToPointer(200, 400, 405, 720, 405, 720);
  EXPECT_GT(to.y - from.y, 0.0f);
  EXPECT_FLOAT_EQ(to.y - from.y, 200.0f);
}

class ParticleTest : public EngineTest {
 protected:
  // The fixed seed and a lifetime range with equal ends make the particle counts predictable; each
  // call adds a new object to the world.
  ParticleSystem& Make() {
    auto& ps = world().CreateObject("Effect").AddComponent<ParticleSystem>();
    ps.seed = 3;
    ps.startLifetime = {1.0f, 1.0f};
    return ps;
  }
};

TEST_F(ParticleTest, BurstEmitsUpToTheMaximumAndDiesOut) {
  ParticleSystem& ps = Make();
  ps.bursts = {{0.0f, 50}};
  ps.maxParticles = 30;
  // The burst asks for 50, but maxParticles cuts it to 30.
  ps.Simulate(0.1f, true);
  EXPECT_EQ(ps.ParticleCount(), 30);
  EXPECT_TRUE(ps.IsAlive());
  ps.Simulate(0.5f);
  EXPECT_TRUE(ps.IsPlaying());  // the one-second cycle is not over
  // Now at 1.6 seconds, past both the cycle and the one-second life of particles born at 0.
  ps.Simulate(1.0f);
  EXPECT_FALSE(ps.IsPlaying());
  EXPECT_EQ(ps.ParticleCount(), 0);
  EXPECT_FALSE(ps.IsAlive());
}

TEST_F(ParticleTest, LaterBurstsAndRateFollowTheCycle) {
  ParticleSystem& ps = Make();
  // Listed out of time order, yet each fires at its own time: 3 by 0.25 s, and 3 + 5 = 8 by 0.55
  // s, when the first three are still alive.
  ps.bursts = {{0.5f, 5}, {0.0f, 3}};
  ps.Simulate(0.25f, true);
  EXPECT_EQ(ps.ParticleCount(), 3);
  ps.Simulate(0.3f);
  EXPECT_EQ(ps.ParticleCount(), 8);
  ParticleSystem& rate = Make();
  rate.playOnAwake = false;
  rate.rateOverTime = 20.0f;
  // Longer than the simulated time, so no particle dies before the count.
  rate.startLifetime = {5.0f, 5.0f};
  rate.duration = 10.0f;
  rate.Simulate(0.5f, true);
  EXPECT_NEAR(rate.ParticleCount(), 10, 1);  // 20 a second for half a second
}

TEST_F(ParticleTest, LoopingKeepsPlayingAndStopLetsParticlesRunOut) {
  ParticleSystem& ps = Make();
  ps.looping = true;
  ps.bursts = {{0.0f, 4}};
  ps.startLifetime = {0.5f, 0.5f};
  // With one-second cycles the burst comes at 0, 1 and 2 seconds; at 2.2 only the last is younger
  // than the half-second lifetime.
  ps.Simulate(2.2f, true);
  EXPECT_TRUE(ps.IsPlaying());
  EXPECT_GT(ps.ParticleCount(), 0);
  // Ends the emission but leaves the living particles, which then age out. Stop(true) further down
  // removes them at once.
  ps.Stop();
  EXPECT_TRUE(ps.IsAlive());
  ps.Simulate(1.0f);
  EXPECT_FALSE(ps.IsAlive());
  ps.Play();
  ps.Stop(true);
  EXPECT_EQ(ps.ParticleCount(), 0);
}

TEST_F(ParticleTest, PlayOnAwakeRunsWithTheFrames) {
  ParticleSystem& ps = Make();
  ps.bursts = {{0.0f, 6}};
  // No Simulate here: the frame alone must start the system and fire the burst at time 0.
  Step();
  EXPECT_EQ(ps.ParticleCount(), 6);
  // Gravity pulls them down over the frames.
  ps.gravityModifier = 1.0f;
  // Without a start speed only gravity moves the particles, so each must end below y = 0.
  ps.startSpeed = {0.0f, 0.0f};
  ps.Simulate(0.0f, true);
  Step(10);
  for (const Particle& p : ps.Particles()) EXPECT_LT(p.position.y, 0.0f);
}

TEST(Materials, LooksAndBlendFollowTheMaterial) {
  EXPECT_EQ(LookFromName("gold"), Look::Gold);
  EXPECT_EQ(LookFromName("clear"), Look::Clear);
  // An unknown name gives an empty optional rather than a default look.
  EXPECT_FALSE(LookFromName("shiny").has_value());
  Material m;
  EXPECT_EQ(m.Blend(), BlendMode::Opaque);
  m.color.a = 0.5f;  // a fading tween makes it see-through
  EXPECT_EQ(m.Blend(), BlendMode::Alpha);
  // Opaque again, so that the look alone accounts for the blending below.
  m.color.a = 1.0f;
  m.look = Look::Clear;
  EXPECT_EQ(m.Blend(), BlendMode::Alpha);
  m.SetTextureOffset("_MainTex", {0.25f, -0.25f});
  EXPECT_EQ(m.GetTextureOffset("_MainTex"), vec2(0.25f, -0.25f));
}

TEST(Materials, FileDescribesLookColourAndParameters) {
  platform::LogCapture log;
  const auto dir = std::filesystem::temp_directory_path() / "wumbles_material_test";
  std::filesystem::create_directories(dir);
  const auto file = (dir / "Gold.json").string();
  // The unnamed stream closes at the end of the statement, so Load finds the whole text on disk.
  std::ofstream(file)
      << R"({"look": "gold", "color": [1, 0.9, 0.5, 1], "reflectivity": 0.9, "smoothness": 0.7})";
  const auto m = Material::Load(file);
  EXPECT_EQ(m->look, Look::Gold);
  EXPECT_FLOAT_EQ(m->color.b, 0.5f);
  EXPECT_FLOAT_EQ(m->reflectivity, 0.9f);
  // The array is cut off, so the JSON cannot be parsed. The path is the same as before, so Load
  // must also read the file anew instead of handing back the gold material.
  std::ofstream(file) << R"({"look": "shiny", "color": [1, 2)";
  const auto broken = Material::Load(file);
  EXPECT_EQ(broken->look, Look::Soft);  // a plain material stands in
  EXPECT_FALSE(log.Lines().empty());
  std::filesystem::remove_all(dir);
}

TEST(Textures, MissingPictureIsAVisibleCheckerAndImagesAreFlippedToBottomUp) {
  platform::LogCapture log;
  const auto t = Texture::Load("/nonexistent/picture.png");
  EXPECT_TRUE(t->LoadFailed());
  EXPECT_EQ(t->Width(), 8);
  EXPECT_FALSE(log.Lines().empty());
  // Two rows, top red, bottom blue: row 0 of the texture is the bottom.
  const auto img = Texture::FromImage(1, 2, 3, {255, 0, 0, 0, 0, 255});
  // Three channels come in and four are stored, so the bottom pixel takes bytes 0 to 3 and the top
  // one starts at byte 4. Byte 3 is the alpha that was added.
  EXPECT_EQ(img->Pixels()[2], 255);  // blue first
  EXPECT_EQ(img->Pixels()[4], 255);  // then red
  EXPECT_EQ(img->Pixels()[3], 255);  // opaque
}

TEST(Textures, BundledSkyLoads) {
  const auto t = Texture::Load(AssetPath("textures/Sky/Noon.png"));
  EXPECT_FALSE(t->LoadFailed());
  EXPECT_EQ(t->Width(), 1024);
}

TEST(Meshes, ShapesFaceOutward) {
  // Every triangle's clockwise normal points away from the centre.
  for (const auto& mesh : {Mesh::Box(), Mesh::Sphere(0.5f, 12), Mesh::Cylinder(0.5f, 1.0f, 12)}) {
    for (size_t i = 0; i < mesh->indices.size(); i += 3) {
      const vec3 a = mesh->positions[mesh->indices[i]], b = mesh->positions[mesh->indices[i + 1]],
                 c = mesh->positions[mesh->indices[i + 2]];
      // The shapes are convex and centred on the origin, so the triangle's middle, taken as a
      // vector, points outward and the normal must lean the same way.
      const vec3 n = glm::cross(b - a, c - a);
      // A triangle without area has no usable normal and would fail the check for nothing.
      if (glm::length(n) < 1e-5f) continue;  // the sphere's poles
      EXPECT_GT(glm::dot(n, (a + b + c) / 3.0f), 0.0f) << mesh->name << " triangle " << i / 3;
    }
  }
  // Box takes full edge lengths, not half ones: this one reaches from -1 to 1 in x.
  const Bounds b = Mesh::Box({2, 4, 6})->GetBounds();
  EXPECT_EQ(b.Size(), vec3(2, 4, 6));
}

// Only a mesh that closes up, its faces all turned one way, hides half of them.
TEST(Meshes, ClosedSolidsAreToldFromOpenOrInsideOutOnes) {
  // Swapping two corners of every triangle reverses its winding, which turns the whole mesh inside
  // out.
  auto flipped = [](std::shared_ptr<Mesh> m) {
    for (size_t i = 0; i < m->indices.size(); i += 3) std::swap(m->indices[i + 1], m->indices[i + 2]);
    m->MarkModified();
    return m;
  };
  // Drops three indices, which is one triangle, and so leaves a hole.
  auto withoutLast = [](std::shared_ptr<Mesh> m) {
    m->indices.resize(m->indices.size() - 3);
    m->MarkModified();
    return m;
  };
  // Joins two boxes into one mesh. The second is moved 3 along x, clear of the first, and its
  // indices are raised by the first's corner count. Turned inside out, its triangles take corners
  // 0, 2, 1 instead of 0, 1, 2.
  auto twoBoxes = [](bool secondInsideOut) {
    auto m = Mesh::Box();
    const auto second = Mesh::Box(vec3(0.5f));
    const auto base = static_cast<uint32_t>(m->positions.size());
    for (vec3 p : second->positions) m->positions.push_back(p + vec3(3, 0, 0));
    for (size_t i = 0; i < second->indices.size(); i += 3) {
      m->indices.push_back(base + second->indices[i]);
      m->indices.push_back(base + second->indices[i + (secondInsideOut ? 2 : 1)]);
      m->indices.push_back(base + second->indices[i + (secondInsideOut ? 1 : 2)]);
    }
    // The added corners brought no normals, so the old list no longer matches the positions.
    m->normals.clear();
    m->MarkModified();
    return m;
  };
  // Box corners are split per face, so neighbouring faces share positions but not indices, and
  // still the box must count as closed. Two solids turned opposite ways count as open, as no one
  // side could be hidden for both.
  const struct {
    const char* what;
    std::shared_ptr<Mesh> mesh;
    bool closed, insideOut;
  } cases[] = {
      {"box (corners split per face)", Mesh::Box(), true, false},
      {"sphere (seam and poles)", Mesh::Sphere(0.5f, 12), true, false},
      {"cylinder with caps", Mesh::Cylinder(0.5f, 1.0f, 12), true, false},
      {"two separate boxes", twoBoxes(false), true, false},
      {"box turned inside out", flipped(Mesh::Box()), true, true},
      {"plane", Mesh::Plane(), false, false},
      {"box missing a triangle", withoutLast(Mesh::Box()), false, false},
      {"a box beside an inside-out one", twoBoxes(true), false, false},
      {"no triangles", std::make_shared<Mesh>(), false, false},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(c.mesh->IsClosed(), c.closed) << c.what;
    EXPECT_EQ(c.mesh->IsInsideOut(), c.insideOut) << c.what;
  }
}

TEST_F(ParticleTest, CopiesOfARendererKeepTheirOwnMaterialInstance) {
  GameObject& o = world().CreateObject("Thing");
  auto& r = o.AddComponent<MeshRenderer>();
  auto shared = std::make_shared<Material>();
  r.sharedMaterial = shared;
  // The first change of colour gives the renderer a material of its own, and the shared one stays
  // white.
  r.SetColor({0, 1, 0, 1});
  EXPECT_NE(r.sharedMaterial, shared);
  EXPECT_EQ(shared->color, vec4(1.0f));
  GameObject& copy = Instantiate(o);
  auto* rc = copy.GetComponent<MeshRenderer>();
  // The copy starts from a renderer that already has its own material. If it went on using that
  // one, this blue would show on the original too.
  rc->SetColor({0, 0, 1, 1});
  EXPECT_EQ(r.GetColor(), vec4(0, 1, 0, 1));
}

}  // namespace

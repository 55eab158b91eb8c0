/*
 * Fills an empty world with one demonstration scene: a small lit room, a body bent by bones,
 * particles, a second camera that draws into a picture, and an interface over it all. BuildSandbox
 * makes the objects in order and hands references straight from one to the next, so a light,
 * camera or particle system has to exist before the script or control that uses it. After that the
 * small behaviours move things each frame. Clicks and slider moves reach SandboxScript by method
 * name, and the script acts on the objects whose references BuildSandbox stored in it.
 */
#include "scenes/SandboxScene.h"

#include "platform/Camera.h"
#include "platform/Engine.h"
#include "platform/render/ParticleSystem.h"
#include "platform/render/Renderers.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Controls.h"

#include <fmt/format.h>

#include <cmath>

namespace scenes {
namespace {

using namespace platform;
using namespace platform::ui;

// Turns its object slowly about the vertical axis.
class Turntable : public Behaviour<Turntable> {
  WUMBLES_COMPONENT(Turntable)

 public:
  float degreesPerSecond = 30.0f;
  // Scaling by the frame time keeps the speed the same at any frame rate: 30 degrees a second is a
  // full turn in 12 seconds.
  void Update() override {
    transform().Rotate({0.0f, degreesPerSecond * Engine::Get().time.deltaTime, 0.0f});
  }
};

// Sways a chain of bones from side to side, so the skinned mesh bends.
class Sway : public Behaviour<Sway> {
  WUMBLES_COMPONENT(Sway)

 public:
  // Ordered from the root to the tip, because the index sets how far a bone's swing lags behind.
  std::vector<ObjectHandle> bones;
  float degrees = 14.0f;
  // Each bone follows the same sine, 0.7 radians later than the one below it, so the bend travels
  // up the chain. The angles are local and add up along the chain, so the tip can lean further
  // than the 14 degrees a single bone reaches. One swing takes about 3.1 seconds. Handles whose
  // object is gone are skipped.
  void Update() override {
    const auto t = static_cast<float>(Engine::Get().time.time);
    for (size_t i = 0; i < bones.size(); ++i)
      if (GameObject* b = bones[i].get())
        b->transform.SetLocalEulerAngles(
            {0.0f, 0.0f, degrees * std::sin(t * 2.0f - static_cast<float>(i) * 0.7f)});
  }
  // References are listed by hand here; a handle added to the class but not to this method would
  // keep pointing at the old object.
  void RemapReferences(const ReferenceMap& map) override {
    for (auto& b : bones) map.Remap(b);
  }
};

// Runs the radial fill back and forth.
class FillSpinner : public Behaviour<FillSpinner> {
  WUMBLES_COMPONENT(FillSpinner)

 public:
  // The sine moves the fill between 0.3 and 0.9, so the ring is neither empty nor full, and one
  // cycle takes about 4.2 seconds. It is worked out from the clock and not added up, so it cannot
  // drift.
  void Update() override {
    if (auto* image = GetComponent<Image>())
      image->fillAmount = 0.6f + 0.3f * std::sin(static_cast<float>(Engine::Get().time.time) * 1.5f);
  }
};

// Keeps its rectangle inside the screen's safe area (notches, rounded corners).
class FitSafeArea : public Behaviour<FitSafeArea> {
  WUMBLES_COMPONENT(FitSafeArea)

 public:
  // Turns the safe area from pixels into anchor fractions. On a screen 1000 wide, a safe area from
  // x 50 with width 900 gives anchors 0.05 and 0.95. It runs every frame, so a change of size or
  // rotation is followed.
  void LateUpdate() override {
    const Screen& screen = Engine::Get().screen;
    auto* rt = GetComponent<RectTransform>();
    // A screen without a size would make the divisions below divide by zero; the old anchors stay
    // until there is one.
    if (!rt || screen.width <= 0 || screen.height <= 0) return;
    const Rect& a = screen.safeArea;
    const vec2 size(static_cast<float>(screen.width), static_cast<float>(screen.height));
    rt->anchorMin = vec2(a.x, a.y) / size;
    rt->anchorMax = vec2(a.x + a.width, a.y + a.height) / size;
    // With no extra size the rectangle covers exactly the span between its anchors.
    rt->sizeDelta = vec2(0.0f);
  }
};

// The sample scene's controls: the blur panel, the sun slider, the burst button.
class SandboxScript : public Behaviour<SandboxScript> {
  // BuildSandbox fills these references one by one as it makes the objects, and the methods test
  // each before use, so an empty one just leaves its part undone.
  WUMBLES_COMPONENT(SandboxScript)

 public:
  ObjectHandle panel;
  Ref<BlurEffect> blur;
  Ref<Light> sun;
  Ref<Text> sunLabel;
  Ref<ParticleSystem> burst;

  // These strings are what the buttons and the slider name in AddCall. Renaming one means changing
  // it in BuildSandbox too; the compiler cannot notice a mismatch.
  static void RegisterMethods(MethodTable<SandboxScript>& t) {
    t.Add("OpenPanel", &SandboxScript::OpenPanel);
    t.Add("ClosePanel", &SandboxScript::ClosePanel);
    t.Add("SetSun", &SandboxScript::SetSun);
    t.Add("Burst", &SandboxScript::Burst);
  }
  void OpenPanel() { ShowPanel(true); }
  void ClosePanel() { ShowPanel(false); }
  // The light and the label are updated independently, so either may be missing. The value is the
  // light's intensity, shown as a percentage: 0.75 reads "Sun 75%", and the slider's top of 1.5
  // reads "Sun 150%".
  void SetSun(float value) {
    if (Light* l = sun.get()) l->intensity = value;
    if (Text* label = sunLabel.get()) label->text = fmt::format("Sun {:.0f}%", value * 100.0f);
  }
  void Burst() {
    if (ParticleSystem* p = burst.get()) p->Simulate(0.0f, true);
  }
  // Covers all five references of the class; a new reference field needs its line here as well.
  void RemapReferences(const ReferenceMap& map) override {
    map.Remap(panel);
    map.Remap(blur);
    map.Remap(sun);
    map.Remap(sunLabel);
    map.Remap(burst);
  }

 private:
  // The one place that switches the panel and the blur, so the two stay in step. BuildSandbox
  // starts both off to match.
  void ShowPanel(bool on) {
    if (GameObject* p = panel.get()) p->SetActive(on);
    if (BlurEffect* b = blur.get()) b->SetEnabled(on);
  }
};

// Makes a new material on every call, so changing the colour or texture of one object's material
// leaves the others alone.
std::shared_ptr<Material> MakeMaterial(Look look, vec4 color, float reflectivity = 0.5f,
                                       float smoothness = 0.5f) {
  auto m = std::make_shared<Material>();
  m->look = look;
  m->color = color;
  m->reflectivity = reflectivity;
  m->smoothness = smoothness;
  return m;
}

// The position is local: relative to the parent when one is given, otherwise a place in the world.
// The shadow setting is not touched, so callers that want a shadow switch it on through the
// returned object.
GameObject& AddMesh(World& world, const char* name, std::shared_ptr<Mesh> mesh,
                    std::shared_ptr<Material> material, vec3 position, GameObject* parent = nullptr) {
  GameObject& o = world.CreateObject(name, parent);
  o.transform.SetLocalPosition(position);
  auto& r = o.AddComponent<MeshRenderer>();
  r.mesh = std::move(mesh);
  r.sharedMaterial = std::move(material);
  return o;
}

// A soft upright body (the stand-in for a creature) bent by a chain of bones.
void AddSkinnedBody(World& world, vec3 position) {
  // Builds the object tree first, then the mesh, then the renderer that ties them together. The
  // bones hang from one another under the root, while the skin is a separate child of the root, so
  // it is moved by the bones' weights and not by being a child of one.
  GameObject& root = world.CreateObject("SkinnedBody");
  root.transform.SetPosition(position);
  constexpr int kBones = 3, kRings = 18, kSegments = 20;
  constexpr float kHeight = 1.2f, kRadius = 0.28f;
  std::vector<ObjectHandle> bones;
  std::vector<mat4> inverseBind;
  GameObject* parent = &root;
  for (int b = 0; b < kBones; ++b) {
    GameObject& bone = world.CreateObject(fmt::format("bone{}", b), parent);
    // Bone 0 sits at the foot and each next one 0.4 above its parent, which puts the joints at
    // heights 0, 0.4 and 0.8 of the 1.2 tall body.
    const float y = b == 0 ? 0.0f : kHeight / kBones;
    bone.transform.SetLocalPosition({0.0f, y, 0.0f});
    bones.emplace_back(&bone);
    parent = &bone;
  }
  auto mesh = std::make_shared<Mesh>();
  mesh->name = "SkinnedBody";
  // The loop includes kRings itself: 18 bands need 19 rings of vertices.
  for (int r = 0; r <= kRings; ++r) {
    // The shape below stays near 1 along the middle and drops to 0 at both ends: at v 0.1 it is
    // about 0.91, at v 0 exactly 0. The base is negative in the lower half, which pow accepts
    // because the exponent is a whole number. The max keeps rounding from giving sqrt a negative.
    const float v = static_cast<float>(r) / kRings;
    const float y = v * kHeight;
    // Rounded top and bottom.
    const float shape = std::sqrt(std::max(0.0f, 1.0f - std::pow(2.0f * v - 1.0f, 8.0f)));
    // Gives a fractional bone index, so neighbouring bones blend. At v 0.5 it is 1.0, all bone 1;
    // at v 2/3, where bone 2 begins, it is 1.5, half bone 1 and half bone 2. The clamp leaves the
    // lowest and the highest sixth to a single bone.
    const float boneF = std::clamp(v * kBones - 0.5f, 0.0f, static_cast<float>(kBones - 1));
    // At the top boneF is 2, so b0 is 2 and the min holds b1 at 2 as well instead of naming a
    // fourth bone; its weight is then 0.
    const int b0 = static_cast<int>(boneF), b1 = std::min(kBones - 1, b0 + 1);
    const float w1 = boneF - static_cast<float>(b0);
    // The last column lies on the first but has u 1 instead of 0. Without the doubled vertices the
    // texture would run backwards across the closing strip.
    for (int s = 0; s <= kSegments; ++s) {
      const float a = static_cast<float>(s) / kSegments * 6.2831853f;
      const vec3 n(std::sin(a), 0.0f, std::cos(a));
      // The widest point is the full 0.28. At the ends the radius is 0, so the whole ring falls
      // together in one point and closes the body.
      mesh->positions.push_back(n * (kRadius * (0.75f + 0.25f * shape) * shape) + vec3(0.0f, y, 0.0f));
      mesh->uvs.emplace_back(static_cast<float>(s) / kSegments, v);
      mesh->joints.emplace_back(b0, b1, 0, 0);
      // The two weights add up to 1, so blending does not grow or shrink the body.
      mesh->weights.emplace_back(1.0f - w1, w1, 0.0f, 0.0f);
    }
  }
  const int row = kSegments + 1;
  for (int r = 0; r < kRings; ++r)
    for (int s = 0; s < kSegments; ++s) {
      // The corners of one square: a, its neighbour d, and b and c on the ring above. For the
      // first square that is 0, 1, 21 and 22, giving triangles 0-22-21 and 0-1-22. Both wind the
      // same way, so both face outwards.
      const auto a = static_cast<uint32_t>(r * row + s), b = a + row, c = b + 1, d = a + 1;
      mesh->indices.insert(mesh->indices.end(), {a, c, b, a, d, c});
    }
  // Has to wait until the positions and indices are complete, since no normals were written along
  // with the vertices.
  mesh->RecalculateNormals();
  // Bind pose: the chain as built, in the body's space.
  for (const ObjectHandle& h : bones) inverseBind.push_back(glm::inverse(h->transform.LocalToWorld()));
  GameObject& skin = world.CreateObject("Body", &root);
  auto& r = skin.AddComponent<SkinnedMeshRenderer>();
  r.mesh = mesh;
  r.sharedMaterial = MakeMaterial(Look::Soft, {1.0f, 0.72f, 0.78f, 1.0f}, 0.3f, 0.4f);
  r.bones = bones;
  r.inverseBindMatrices = inverseBind;
  // The joint numbers in the mesh are places in this list, so the bones, their inverse matrices
  // and the joints must keep the same order.
  r.rootBone = bones.front();
  r.castShadows = true;
  root.AddComponent<Sway>().bones = bones;
}

GameObject& AddText(World& world, GameObject* parent, const char* name, const std::string& s, int size,
                    vec2 box, vec2 position, vec4 color,
                    text::TextAnchor align = text::TextAnchor::MiddleCenter) {
  GameObject& o = CreateUiObject(world, name, parent, box);
  o.GetComponent<RectTransform>()->SetAnchoredPosition(position);
  auto& t = o.AddComponent<Text>();
  t.text = s;
  t.fontSize = size;
  t.color = color;
  t.alignment = align;
  return o;
}

// Makes a button with a centred label but without an action; the caller adds the click call. The
// slice borders are fixed here, so any sprite passed in must have its corners drawn to fit them.
GameObject& AddButton(World& world, GameObject* parent, const char* name, const char* sprite,
                      const std::string& label, vec2 position, vec2 size) {
  GameObject& o = CreateUiObject(world, name, parent, size);
  o.GetComponent<RectTransform>()->SetAnchoredPosition(position);
  auto& image = o.AddComponent<Image>();
  image.sprite = Sprite::Load(sprite, {44, 36, 44, 40});
  image.type = ImageType::Sliced;
  o.AddComponent<Button>();
  auto& text = AddText(world, &o, "Text", label, 18, size, {0.0f, 3.0f}, vec4(1.0f));
  text.GetComponent<Text>()->bold = true;
  text.GetComponent<RectTransform>()->Stretch();
  return o;
}

// Dark brown, written as the colour bytes 4A 2D 01 divided by 255, about 0.29, 0.18 and 0.004.
constexpr vec4 kInk{0x4A / 255.0f, 0x2D / 255.0f, 0x01 / 255.0f, 1.0f};

}  // namespace

void BuildSandbox(World& world) {
  // The event system first: its Update reads the pointer before the others.
  world.CreateObject("EventSystem").AddComponent<EventSystem>();

  auto& settingsObject = world.CreateObject("RenderSettings");
  auto& settings = settingsObject.AddComponent<RenderSettings>();
  settings.ambientLight = {0.36f, 0.32f, 0.4f, 1.0f};
  settings.skybox = MakeMaterial(Look::Sky, {0.45f, 0.68f, 0.95f, 1.0f});
  settings.skybox->mainTexture = Texture::LoadCached(AssetPath("textures/Sky/Noon.png"));

  auto& camera = world.CreateObject("Main Camera");
  camera.tag = "MainCamera";
  camera.transform.SetPosition({0.0f, 1.9f, -5.2f});
  camera.transform.SetEulerAngles({16.0f, 0.0f, 0.0f});
  auto& cam = camera.AddComponent<Camera>();
  cam.fieldOfView = 60.0f;
  // Every layer but the interface one. The model camera below uses exactly the opposite mask,
  // which keeps its ball out of this view.
  cam.cullingMask = ~(1u << LAYER_UI);
  auto& blur = camera.AddComponent<BlurEffect>();
  blur.tint = {0.85f, 0.85f, 0.9f, 1.0f};
  // Off from the start, like the panel; ShowPanel switches both on.
  blur.SetEnabled(false);

  // Lights: the sun through the open side, a ceiling lamp and a television glow.
  auto& sunObject = world.CreateObject("Sun");
  sunObject.transform.SetEulerAngles({50.0f, 35.0f, 0.0f});
  auto& sun = sunObject.AddComponent<Light>();
  sun.type = LightType::Directional;
  sun.color = {1.0f, 0.95f, 0.85f, 1.0f};
  sun.intensity = 0.75f;
  auto& lamp = world.CreateObject("CeilingLight");
  lamp.transform.SetPosition({0.0f, 2.6f, 0.5f});
  // No type is set here or for the television glow, so both keep the Light's default; only the sun
  // names its type.
  auto& lampLight = lamp.AddComponent<Light>();
  lampLight.color = {1.0f, 0.8f, 0.55f, 1.0f};
  lampLight.intensity = 0.6f;
  lampLight.range = 6.0f;
  auto& tv = world.CreateObject("TvGlow");
  tv.transform.SetPosition({1.7f, 0.9f, 1.6f});
  auto& tvLight = tv.AddComponent<Light>();
  tvLight.color = {0.4f, 0.7f, 1.0f, 1.0f};
  tvLight.intensity = 0.8f;
  tvLight.range = 3.0f;

  // The room: a wooden floor, two walls, a rug and a television.
  AddMesh(world, "FLOOR", Mesh::Plane({8.0f, 8.0f}),
          MakeMaterial(Look::Soft, {0.78f, 0.52f, 0.32f, 1.0f}, 0.2f, 0.2f), {0, 0, 1});
  AddMesh(world, "BackWall", Mesh::Box({8.0f, 3.0f, 0.2f}),
          MakeMaterial(Look::Soft, {1.0f, 0.93f, 0.8f, 1.0f}), {0, 1.5f, 4.0f});
  AddMesh(world, "RightWall", Mesh::Box({0.2f, 3.0f, 8.0f}),
          MakeMaterial(Look::Soft, {0.75f, 0.85f, 0.95f, 1.0f}), {2.4f, 1.5f, 1.0f});
  AddMesh(world, "Rug", Mesh::Cylinder(1.3f, 0.02f, 40), MakeMaterial(Look::Soft, {0.62f, 0.8f, 0.7f, 1.0f}),
          {-0.3f, 0.01f, 1.2f});
  AddMesh(world, "Tv", Mesh::Box({0.2f, 0.6f, 1.0f}), MakeMaterial(Look::Flat, {0.35f, 0.65f, 0.95f, 1.0f}),
          {2.25f, 0.9f, 1.6f});

  // The four looks side by side.
  AddMesh(world, "Gold", Mesh::Sphere(0.3f, 32), MakeMaterial(Look::Gold, vec4(1.0f), 0.8f, 0.7f),
          {-1.3f, 0.3f, 0.4f})
      .GetComponent<MeshRenderer>()
      ->castShadows = true;
  AddMesh(world, "Reflection", Mesh::Sphere(0.3f, 32),
          MakeMaterial(Look::Reflection, {0.55f, 0.75f, 1.0f, 1.0f}, 0.6f, 0.8f), {-0.75f, 0.3f, -0.3f})
      .GetComponent<MeshRenderer>()
      ->castShadows = true;
  AddMesh(world, "Clear", Mesh::Sphere(0.3f, 32),
          MakeMaterial(Look::Clear, {0.8f, 0.95f, 1.0f, 0.5f}, 0.5f, 0.9f), {0.9f, 0.3f, -0.3f})
      .GetComponent<MeshRenderer>()
      ->castShadows = true;
  auto& flat = AddMesh(world, "Flat", Mesh::Box({0.45f, 0.45f, 0.45f}),
                       MakeMaterial(Look::Flat, {1.0f, 0.75f, 0.3f, 1.0f}), {1.4f, 0.23f, 0.9f});
  flat.AddComponent<Turntable>();
  flat.GetComponent<MeshRenderer>()->castShadows = true;

  AddSkinnedBody(world, {0.0f, 0.0f, 0.9f});

  // Particles: a steady spray of sparkles and a burst on demand.
  auto& spray = world.CreateObject("Spray");
  spray.transform.SetPosition({-1.3f, 0.7f, 0.4f});
  spray.transform.SetEulerAngles({-90.0f, 0.0f, 0.0f});
  auto& sprayPs = spray.AddComponent<ParticleSystem>();
  sprayPs.looping = true;
  sprayPs.rateOverTime = 25.0f;
  sprayPs.shape = ParticleShape::Cone;
  sprayPs.coneAngle = 20.0f;
  sprayPs.startSpeed = {0.8f, 1.4f};
  sprayPs.startLifetime = {0.8f, 1.2f};
  sprayPs.startSize = {0.08f, 0.16f};
  sprayPs.gravityModifier = 0.15f;
  sprayPs.startColor = {1.0f, 0.9f, 0.5f, 1.0f};
  sprayPs.texture = Texture::LoadCached(AssetPath("textures/Particles/Sparkle.png"));
  sprayPs.additive = true;
  // Runs the spray one second ahead, so it is already about full in the first frame: 25 sparkles a
  // second that live around a second. It must follow the settings above, which the simulation
  // uses.
  sprayPs.Simulate(1.0f);
  auto& shock = world.CreateObject("Shock");
  shock.transform.SetPosition({0.0f, 1.5f, 0.9f});
  auto& shockPs = shock.AddComponent<ParticleSystem>();
  shockPs.bursts = {{0.0f, 24}};
  shockPs.looping = true;
  // As long as the longest lifetime, so the hearts of one burst are gone when the next is due.
  // That matters because the limit of 24 is just one burst.
  shockPs.duration = 1.2f;
  shockPs.endAlpha = 0.4f;
  shockPs.maxParticles = 24;
  shockPs.startSpeed = {1.0f, 1.6f};
  shockPs.startLifetime = {0.9f, 1.2f};
  shockPs.startSize = {0.12f, 0.2f};
  shockPs.drag = 2.0f;
  shockPs.startColor = {1.0f, 0.6f, 0.7f, 1.0f};
  shockPs.texture = Texture::LoadCached(AssetPath("textures/Particles/Heart.png"));
  // Starts a quarter of a second into the burst, when the hearts have already spread out.
  shockPs.Simulate(0.25f, true);

  // The picture book's model view: a camera that draws layer 5 into a picture.
  auto& model =
      AddMesh(world, "ModelViewBall", Mesh::Sphere(0.5f, 32),
              MakeMaterial(Look::Reflection, {1.0f, 0.7f, 0.8f, 1.0f}, 0.5f, 0.8f), {100.0f, 0.0f, 2.0f});
  // This layer hides the ball from the main camera and shows it to the model camera, which sees
  // nothing else.
  model.layer = LAYER_UI;
  model.AddComponent<Turntable>();
  auto& modelCamera = world.CreateObject("ModelCamera");
  modelCamera.transform.SetPosition({100.0f, 0.0f, 0.0f});
  auto& mc = modelCamera.AddComponent<Camera>();
  mc.cullingMask = 1u << LAYER_UI;
  // From 2 units away a 40 degree view is about 1.46 units across, which leaves a margin round the
  // ball.
  mc.fieldOfView = 40.0f;
  mc.backgroundColor = {1.0f, 0.97f, 0.9f, 1.0f};
  // Shared by the camera that draws into it and the RawImage further down that shows its colour
  // texture.
  auto picture = std::make_shared<RenderTexture>(256, 256);
  modelCamera.AddComponent<CameraTarget>().texture = picture;

  // The interface.
  GameObject& canvas = CreateCanvas(world, "Canvas");
  // Sits on the canvas, so calls can reach it through the canvas's handle. The label and the panel
  // do not exist yet; their references are filled in further down.
  auto& script = canvas.AddComponent<SandboxScript>();
  script.blur = &blur;
  script.sun = &sun;
  script.burst = &shockPs;

  // Parent of all the interface except the blurred panel, so one FitSafeArea moves everything
  // clear of the notches.
  GameObject& safe = CreateUiObject(world, "SafeArea", &canvas);
  safe.GetComponent<RectTransform>()->Stretch();
  safe.AddComponent<FitSafeArea>();

  auto& title = AddText(
      world, &safe, "Title",
      "わんぶるの部屋へようこそ。「こんにちは」\n欢迎来到房间 · 歡迎來到房間\nWelcome to the sandbox room!",
      16, {340.0f, 90.0f}, {0.0f, -60.0f}, kInk);
  {
    auto* rt = title.GetComponent<RectTransform>();
    // Equal anchors pin the title to the top middle at a fixed size, so its position of -60 counts
    // down from the top edge.
    rt->anchorMin = rt->anchorMax = {0.5f, 1.0f};
    title.GetComponent<Text>()->lineSpacing = 1.1f;
    GameObject& plate = CreateUiObject(world, "Plate", &safe, {350.0f, 100.0f});
    plate.SetSiblingIndex(title.SiblingIndex());  // first sibling: drawn behind the title
    auto* prt = plate.GetComponent<RectTransform>();
    prt->anchorMin = prt->anchorMax = {0.5f, 1.0f};
    prt->SetAnchoredPosition({0.0f, -60.0f});
    auto& img = plate.AddComponent<Image>();
    img.sprite = Sprite::Load("ui/common/panel_paper.png", {30, 30, 30, 30});
    img.type = ImageType::Sliced;
    img.raycastTarget = false;
  }

  // Buttons along the bottom.
  auto& blurButton = AddButton(world, &safe, "BlurButton", "ui/common/btn_honey.png", "ぼかす Blur",
                               {-95.0f, 40.0f}, {150.0f, 56.0f});
  // Pinned to the bottom middle. Centres at -95 and 95 with a width of 150 leave a gap of 40
  // between the two buttons.
  blurButton.GetComponent<RectTransform>()->anchorMin =
      blurButton.GetComponent<RectTransform>()->anchorMax = {0.5f, 0.0f};
  // Names the component itself, while the burst button below names the canvas object and lets the
  // method be found on it. Both ways of wiring a call get tried.
  blurButton.GetComponent<Button>()->onClick.AddCall(Ref<Component>(&script), "OpenPanel");
  auto& burstButton = AddButton(world, &safe, "BurstButton", "ui/common/btn_coral.png", "はじける Pop",
                                {95.0f, 40.0f}, {150.0f, 56.0f});
  burstButton.GetComponent<RectTransform>()->anchorMin =
      burstButton.GetComponent<RectTransform>()->anchorMax = {0.5f, 0.0f};
  burstButton.GetComponent<Button>()->onClick.AddCall(canvas.Handle(), "Burst");

  // The sun slider with its label.
  GameObject& slider = CreateUiObject(world, "SunSlider", &safe, {220.0f, 24.0f});
  auto* srt = slider.GetComponent<RectTransform>();
  srt->anchorMin = srt->anchorMax = {0.5f, 0.0f};
  // With centred pivots the slider runs from -80 to 140, and its label, 90 wide at -125, ends at
  // -80 where the slider begins.
  srt->SetAnchoredPosition({30.0f, 105.0f});
  auto& track = slider.AddComponent<Image>();
  track.sprite = Sprite::Load("ui/common/slider_track.png", {18, 16, 18, 16});
  track.type = ImageType::Sliced;
  GameObject& fillArea = CreateUiObject(world, "Fill Area", &slider);
  fillArea.GetComponent<RectTransform>()->Stretch();
  GameObject& fill = CreateUiObject(world, "Fill", &fillArea);
  auto& fillImage = fill.AddComponent<Image>();
  fillImage.sprite = Sprite::Load("ui/common/slider_fill.png", {18, 16, 18, 16});
  fillImage.type = ImageType::Sliced;
  // No size of its own, so the fill is just as wide as the span its anchors give it.
  fill.GetComponent<RectTransform>()->sizeDelta = vec2(0.0f);
  GameObject& handleArea = CreateUiObject(world, "Handle Slide Area", &slider);
  handleArea.GetComponent<RectTransform>()->Stretch();
  GameObject& handle = CreateUiObject(world, "Handle", &handleArea, {34.0f, 10.0f});
  handle.AddComponent<Image>().sprite = Sprite::Load("ui/common/slider_knob.png");
  auto& sunSlider = slider.AddComponent<Slider>();
  sunSlider.fillRect = fill.GetComponent<RectTransform>();
  sunSlider.handleRect = handle.GetComponent<RectTransform>();
  sunSlider.maxValue = 1.5f;
  // Starts from the light's own intensity, 0.75, half of the maximum. The calls need not run, as
  // the light already has this value.
  sunSlider.SetValueWithoutNotify(sun.intensity);
  sunSlider.onValueChanged.AddCall(canvas.Handle(), "SetSun");
  auto& label = AddText(world, &safe, "SunLabel", "Sun 90%", 16, {90.0f, 24.0f}, {-125.0f, 105.0f},
                        vec4(1.0f), text::TextAnchor::MiddleRight);
  label.GetComponent<RectTransform>()->anchorMin =
      label.GetComponent<RectTransform>()->anchorMax = {0.5f, 0.0f};
  label.GetComponent<Text>()->bold = true;
  script.sunLabel = label.GetComponent<Text>();

  // A horizontal scroll view of tiles laid out by a grid.
  GameObject& scroll = CreateUiObject(world, "ScrollView", &safe, {330.0f, 92.0f});
  auto* scrt = scroll.GetComponent<RectTransform>();
  scrt->anchorMin = scrt->anchorMax = {0.5f, 0.0f};
  scrt->SetAnchoredPosition({0.0f, 180.0f});
  auto& scrollBack = scroll.AddComponent<Image>();
  scrollBack.sprite = Sprite::Load("ui/common/panel_dark.png", {32, 32, 32, 32});
  scrollBack.type = ImageType::Sliced;
  // Cuts off the tiles outside the view; the row is far wider than the 330 that show.
  scroll.AddComponent<RectMask>();
  GameObject& content = CreateUiObject(world, "Content", &scroll);
  auto* crt = content.GetComponent<RectTransform>();
  crt->anchorMin = {0.0f, 0.0f};
  crt->anchorMax = {0.0f, 1.0f};
  // Anchored to the left edge over the full height with the pivot on the left, so extra width
  // grows to the right and the first tile stays put.
  crt->pivot = {0.0f, 0.5f};
  auto& grid = content.AddComponent<GridLayoutGroup>();
  grid.cellSize = {72.0f, 72.0f};
  grid.spacing = {8.0f, 0.0f};
  // One row of 72 with 10 above and below is 92, the height of the scroll view. Twelve tiles,
  // eleven gaps of 8 and the side padding come to 972.
  grid.padding = {10.0f, 10.0f, 10.0f, 10.0f};
  grid.constraint = GridConstraint::FixedRowCount;
  grid.constraintCount = 1;
  const vec4 tileColors[] = {{1.0f, 0.71f, 0.23f, 1},  {1.0f, 0.49f, 0.42f, 1},  {0.43f, 0.83f, 0.66f, 1},
                             {0.42f, 0.76f, 0.95f, 1}, {0.66f, 0.55f, 0.91f, 1}, {1.0f, 0.62f, 0.71f, 1}};
  for (int i = 0; i < 12; ++i) {
    GameObject& tile = CreateUiObject(world, fmt::format("Tile{}", i + 1), &content);
    auto& img = tile.AddComponent<Image>();
    img.sprite = Sprite::Load("ui/common/panel_paper.png", {30, 30, 30, 30});
    img.type = ImageType::Sliced;
    // The remainder must match the number of colours in the table: twelve tiles go through the six
    // colours twice.
    img.color = tileColors[i % 6];
    AddText(world, &tile, "Number", fmt::format("{}", i + 1), 26, {72.0f, 72.0f}, vec2(0.0f), kInk)
        .GetComponent<Text>()
        ->bold = true;
  }
  auto& sr = scroll.AddComponent<ScrollRect>();
  sr.content = crt;
  sr.vertical = false;

  // The model view picture and a radial fill.
  GameObject& view = CreateUiObject(world, "ModelView", &safe, {110.0f, 110.0f});
  auto* vrt = view.GetComponent<RectTransform>();
  vrt->anchorMin = vrt->anchorMax = {1.0f, 1.0f};
  // The picture starts 125 below the top edge, 15 under the title's plate, which ends at 110.
  vrt->SetAnchoredPosition({-70.0f, -180.0f});
  auto& raw = view.AddComponent<RawImage>();
  raw.texture = picture->ColorTexture();
  GameObject& ring = CreateUiObject(world, "Timer", &safe, {64.0f, 64.0f});
  auto* rrt = ring.GetComponent<RectTransform>();
  rrt->anchorMin = rrt->anchorMax = {0.0f, 1.0f};
  rrt->SetAnchoredPosition({50.0f, -160.0f});
  auto& ringImage = ring.AddComponent<Image>();
  ringImage.sprite = Sprite::Load("ui/common/badge.png");
  ringImage.type = ImageType::Filled;
  ringImage.fillMethod = FillMethod::Radial360;
  // Holds only until FillSpinner's first update.
  ringImage.fillAmount = 0.65f;
  ringImage.raycastTarget = false;
  ring.AddComponent<FillSpinner>();

  // The blurred overlay panel, hidden until the blur button opens it.
  GameObject& panel = CreateUiObject(world, "BlurPanel", &canvas, {300.0f, 220.0f});
  auto& panelImage = panel.AddComponent<Image>();
  panelImage.sprite = Sprite::Load("ui/common/panel.png", {48, 48, 48, 48});
  panelImage.type = ImageType::Sliced;
  panel.AddComponent<CanvasGroup>().alpha = 0.95f;
  AddText(world, &panel, "Message",
          "うしろの部屋がぼやけています。ボタンで閉じてね。Behind this panel the room is blurred.", 18,
          {250.0f, 110.0f}, {0.0f, 30.0f}, kInk);
  auto& close = AddButton(world, &panel, "CloseButton", "ui/common/btn_mint.png", "とじる Close",
                          {0.0f, -60.0f}, {150.0f, 50.0f});
  close.GetComponent<Button>()->onClick.AddCall(Ref<Component>(&script), "ClosePanel");
  panel.SetActive(false);
  // A handle is kept because the panel is now inactive, and ShowPanel needs a way to reach it
  // without a search.
  script.panel = panel.Handle();
}

}  // namespace scenes

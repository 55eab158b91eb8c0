#pragma once
// A small room for the taps and hearts: the managers of RoomTest plus a
// main camera at (0, 1, -3) looking along +Z, physics, the event system,
// an overlay with the heart box, the heart area (200 x 100 units in the
// middle of the screen) and the heart template, and the touch manager on
// the managers' object. Wumbles and food are added in front of the camera.

#include "creatures/CharacterMotion.h"
#include "platform/Camera.h"
#include "platform/anim/Animator.h"
#include "platform/anim/AnimatorController.h"
#include "platform/physics/Physics.h"
#include "platform/render/ParticleSystem.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/EventSystem.h"
#include "platform/ui/Graphics.h"
#include "room/HeartScript.h"
#include "room/TouchManager.h"
#include "state/RoomFixture.h"

#include <memory>
#include <string>
#include <vector>

class TouchTest : public RoomTest {
 protected:
  // The middle of the default 405 x 720 screen: where the camera's axis meets it.
  static constexpr platform::vec2 kCentre{202.5f, 360.0f};
  // What stands in front of the camera, on its axis.
  static constexpr platform::vec3 kAhead{0.0f, 1.0f, 0.0f};

  TouchTest() {
    physics = platform::InstallPhysics(*engine);
    beforeWake = [this](platform::World& w) { BuildTouchRoom(w); };
  }

  void SetUp() override { Load("Main"); }

  void BuildTouchRoom(platform::World& w) {
    using namespace platform;
    w.CreateObject("EventSystem").AddComponent<ui::EventSystem>();
    auto& camera = w.CreateObject("Main Camera");
    camera.tag = "MainCamera";
    camera.transform.SetPosition({0.0f, 1.0f, -3.0f});
    camera.AddComponent<Camera>();

    auto& canvas = ui::CreateCanvas(w, "Canvas2D");
    auto& area = ui::CreateUiObject(w, "heartArea", &canvas, vec2(200.0f, 100.0f));
    auto& box = ui::CreateUiObject(w, "HeartBox", &canvas);
    box.GetComponent<ui::RectTransform>()->Stretch();
    auto& heart = w.CreateTemplate("Heart");
    auto& rt = heart.AddComponent<ui::RectTransform>();
    rt.anchorMin = rt.anchorMax = vec2(0.0f, 1.0f);
    rt.sizeDelta = vec2(36.0f, 36.0f);
    heart.AddComponent<ui::Image>().raycastTarget = false;
    heart.AddComponent<HeartScript>();
    // A panel over the whole screen, hidden unless a test shows it.
    auto& panel = ui::CreateUiObject(w, "Panel", &canvas);
    panel.GetComponent<ui::RectTransform>()->Stretch();
    panel.AddComponent<ui::Image>();
    panel.SetActive(false);

    auto* sound = w.Find("SoundManager")->GetComponent<SoundManager>();
    for (auto [slot, name] : std::vector<std::pair<SoundClip SoundManager::*, const char*>>{
             {&SoundManager::SE_duck0, "SE_duck0"},
             {&SoundManager::SE_duck1, "SE_duck1"},
             {&SoundManager::SE_duck2, "SE_duck2"},
             {&SoundManager::SE_duck3, "SE_duck3"},
             {&SoundManager::SE_duck4, "SE_duck4"},
             {&SoundManager::SE_spray, "SE_spray"},
             {&SoundManager::SE_delete1, "SE_delete1"},
             {&SoundManager::SE_delete2, "SE_delete2"},
             {&SoundManager::SE_delete3, "SE_delete3"},
             {&SoundManager::SE_twinkle, "SE_twinkle"},
             {&SoundManager::SE_get, "SE_get"}})
      sound->*slot = Clip(name);

    auto& items = *w.Find("Managers")->GetComponent<ItemManager>();
    items.RainbowScreen = &w.CreateObject("RainbowScreen");
    items.RainbowScreen->SetActive(false);

    auto& touch = w.Find("Managers")->AddComponent<TouchManager>();
    touch.HeartBox = &box;
    touch.heartArea = &area;
    touch.Heart_template = &heart;
    touch.AimingNew = &w.CreateObject("AimingNew");
    touch.AimingNew->SetActive(false);
    for (auto [field, name] : std::vector<std::pair<ObjectHandle TouchManager::*, const char*>>{
             {&TouchManager::Particle_shock, "Particle_shock"},
             {&TouchManager::Particle_spray, "Particle_spray"},
             {&TouchManager::Particle_smoke, "Particle_smoke"}}) {
      auto& particle = w.CreateTemplate(name);
      particle.AddComponent<ParticleSystem>().bursts = {{0.0f, 50}};
      particle.AddComponent<DeleteParticle>();
      touch.*field = &particle;
    }
  }

  // A wumble standing still in front of the camera, its "BODY" on the axis,
  // with a controller whose states are the ones taps look at.
  platform::GameObject& AddWumble(int no, int hearts, platform::vec3 at = kAhead) {
    using namespace platform;
    auto& wumble = world().CreateObject("wumble" + std::to_string(no));
    wumble.transform.SetPosition(at);
    auto& animator = wumble.AddComponent<Animator>();
    animator.SetController(Controller());
    auto& motion = wumble.AddComponent<CharacterMotion>();
    motion.myWumbleNo = no;
    motion.myWumbleHeart = hearts;
    motion.SetEnabled(false);  // standing at its place: no wandering
    auto& body = world().CreateObject("BODY", &wumble);
    auto& capsule = body.AddComponent<CapsuleCollider>();
    capsule.radius = 0.075f;
    capsule.height = 0.26f;
    wumbles().activeWumbleList.emplace_back(&wumble);
    wumbles().wumbleValueNow += 1;
    data().wumbleFoundCount[static_cast<size_t>(no)] = 1;
    if (auto* p = platform::PhysicsWorld::Find()) p->SyncTransforms();
    return wumble;
  }

  static std::shared_ptr<const platform::AnimatorController> Controller() {
    using namespace platform;
    static const auto controller = [] {
      auto c = std::make_shared<AnimatorController>();
      c->name = "TouchTest";
      AnimatorLayer layer;
      layer.name = "Base";
      for (const char* name :
           {"Locomotion.Walk", "Locomotion.Sleep", "Locomotion.Dying", "Locomotion.Death"}) {
        AnimatorState s;
        s.name = name;
        s.loop = true;
        layer.states.push_back(s);
      }
      c->layers.push_back(layer);
      return std::shared_ptr<const AnimatorController>(c);
    }();
    return controller;
  }

  // A press at at, moves through path (pixels from at), release at the last point.
  void Touch(platform::vec2 at, const std::vector<platform::vec2>& path = {}) {
    engine->input.PushPointerDown(at);
    Step();
    platform::vec2 last = at;
    for (platform::vec2 d : path) {
      last = at + d;
      engine->input.PushPointerMove(last);
      Step();
    }
    engine->input.PushPointerUp(last);
    Step();
  }
  void Tap(platform::vec2 at = kCentre) { Touch(at); }
  void StepSeconds(double seconds) { Step(static_cast<int>(seconds * 60.0 + 0.5)); }

  TouchManager& touch() { return *TouchManager::Instance(); }
  std::vector<platform::GameObject*> Hearts() {
    std::vector<platform::GameObject*> out;
    for (platform::GameObject* c : touch().HeartBox->Children())
      if (!c->IsDestroyRequested()) out.push_back(c);
    return out;
  }
  static platform::vec2 ScreenOf(const platform::GameObject& o) {
    return o.GetComponent<platform::ui::RectTransform>()->ScreenCenter();
  }

  std::unique_ptr<platform::PhysicsWorld> physics;
};

// The tutorial's taps: the fixed script of nine taps on the tutorial's
// wumble, what is not a tap, the god, and where the hearts land.

#include "creatures/TutorialCharacterMotion.h"
#include "platform/Camera.h"
#include "platform/physics/Physics.h"
#include "platform/render/ParticleSystem.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Graphics.h"
#include "state/RoomFixture.h"
#include "story/TutorialFixture.h"
#include "story/TutorialMoveCamera.h"
#include "story/TutorialTouchManager.h"

#include <algorithm>
#include <string>
#include <vector>

using namespace platform;

namespace {

// Whether the director's hold-and-slide lesson flag is set (false while the
// director has no such flag).
template <typename Director>
bool HandLessonOn(const Director& d) {
  if constexpr (requires { d.isHandTutorial; })
    return d.isHandTutorial;
  else
    return false;
}
template <typename Director>
void StartHandLesson(Director& d) {
  if constexpr (requires { d.isHandTutorial = true; }) d.isHandTutorial = true;
}

class TutorialTouchManagerTest : public RoomTest {
 protected:
  // The default 405 x 720 portrait screen; the main camera looks along +Z
  // from 3 units behind whatever a test taps.
  static constexpr vec2 kCentre{202.5f, 360.0f};

  TutorialTouchManagerTest() {
    physics = InstallPhysics(*engine);
    engine->scenes.Register("TutorialTaps", [this](World& w) { Build(w); });
  }

  void SetUp() override {
    Load("TutorialTaps");
    // The director hands the taps to the player. The camera stays off: it
    // would report every release, and only its target is read here.
    touch = TutorialTouchManager::Instance();
    ASSERT_NE(touch, nullptr);
    touch->SetEnabled(true);
    Step();
    director->calls.clear();
  }

  void Build(World& w) {
    BuildCommon(w);
    director = &AddDirector(w);
    auto* sound = w.Find("SoundManager")->GetComponent<SoundManager>();
    for (auto [slot, name] : std::vector<std::pair<SoundClip SoundManager::*, const char*>>{
             {&SoundManager::SE_duck1, "SE_duck1"},
             {&SoundManager::SE_duck4, "SE_duck4"},
             {&SoundManager::SE_spray, "SE_spray"},
             {&SoundManager::SE_delete1, "SE_delete1"}})
      sound->*slot = Clip(name);

    auto& rig = w.CreateObject("MainCameraParent");
    auto& camera = w.CreateObject("Main Camera", &rig);
    camera.tag = "MainCamera";
    camera.AddComponent<Camera>();
    rigCamera = &rig.AddComponent<TutorialMoveCamera>();
    rigCamera->SetEnabled(false);

    wumble = &Figure(w, "WUMBLE", {0.0f, 1.0f, 0.0f});
    motion = &wumble->AddComponent<TutorialCharacterMotion>();
    motion->myWumbleNo = 1;
    motion->myWumbleHeart = 9;
    god = &Figure(w, "GOD", {3.0f, 1.0f, 0.0f});

    canvas = &ui::CreateCanvas(w, "Canvas2D");
    auto& box = ui::CreateUiObject(w, "HeartBox", canvas);
    box.GetComponent<ui::RectTransform>()->Stretch();
    auto& heart = w.CreateTemplate("Heart");
    heart.AddComponent<ui::RectTransform>().sizeDelta = vec2(36.0f);
    heart.AddComponent<ui::Image>().raycastTarget = false;

    auto& t = w.CreateObject("TouchManager").AddComponent<TutorialTouchManager>();
    t.HeartBox = &box;
    t.Heart_template = &heart;
    for (auto [field, name] : std::vector<std::pair<ObjectHandle TutorialTouchManager::*, const char*>>{
             {&TutorialTouchManager::Particle_shock, "Particle_shock"},
             {&TutorialTouchManager::Particle_sweat, "Particle_sweat"},
             {&TutorialTouchManager::Particle_spray, "Particle_spray"},
             {&TutorialTouchManager::Particle_smoke, "Particle_smoke"}}) {
      auto& particle = w.CreateTemplate(name);
      particle.AddComponent<ParticleSystem>().bursts = {{0.0f, 50}};
      t.*field = &particle;
    }
    t.SetEnabled(false);  // as the director leaves it at scene start
  }

  // A figure whose "BODY" takes the taps.
  static GameObject& Figure(World& w, const char* name, vec3 at) {
    auto& figure = w.CreateObject(name);
    figure.transform.SetPosition(at);
    auto& body = w.CreateObject("BODY", &figure);
    auto& capsule = body.AddComponent<CapsuleCollider>();
    capsule.radius = 0.1f;
    capsule.height = 0.3f;
    return figure;
  }

  // Puts the main camera 3 units in front of the figure and taps the
  // screen's centre along path (pixels), releasing at its last point.
  void TapFigure(const GameObject& figure, const std::vector<vec2>& path = {}) {
    GameObject* camera = world().Find("MainCameraParent/Main Camera");
    camera->transform.SetPosition(figure.transform.Position() + vec3(0.0f, 0.0f, -3.0f));
    physics->SyncTransforms();
    engine->input.PushPointerDown(kCentre);
    Step();
    vec2 last = kCentre;
    for (vec2 d : path) {
      last = kCentre + d;
      engine->input.PushPointerMove(last);
      Step();
    }
    engine->input.PushPointerUp(last);
    Step();
  }

  // The particle effects started since the last call: template name and
  // particle limit; they are removed once read.
  std::vector<std::pair<std::string, int>> NewParticles() {
    std::vector<std::pair<std::string, int>> out;
    for (auto* p : world().FindObjectsOfType<ParticleSystem>()) {
      if (p->gameObject().IsDestroyRequested()) continue;
      out.emplace_back(p->gameObject().name, p->maxParticles);
      world().Destroy(p->gameObject());
    }
    return out;
  }

  void StepSeconds(double seconds) { Step(static_cast<int>(seconds * 60.0 + 0.5)); }

  std::vector<GameObject*> Hearts() const {
    std::vector<GameObject*> out;
    for (GameObject* c : touch->HeartBox->Children())
      if (!c->IsDestroyRequested()) out.push_back(c);
    return out;
  }

  std::unique_ptr<PhysicsWorld> physics;
  DirectorCalls* director = nullptr;
  TutorialMoveCamera* rigCamera = nullptr;
  TutorialTouchManager* touch = nullptr;
  GameObject* wumble = nullptr;
  GameObject* god = nullptr;
  GameObject* canvas = nullptr;
  TutorialCharacterMotion* motion = nullptr;
};

using Strings = std::vector<std::string>;
using Particles = std::vector<std::pair<std::string, int>>;

// Each tap on the wumble plays the next step of the tutorial's script.
TEST_F(TutorialTouchManagerTest, NineTapsPlayTheScript) {
  const struct {
    Strings calls;
    Strings sounds;
    Particles particles;
    bool aimed;  // the camera aims at the wumble afterwards
    bool shaken;
  } taps[] = {
      {{"PickWumble_1"}, {"SE_duck1"}, {{"Particle_shock", 1}}, true, true},
      {{"PickWumble_2"}, {"SE_duck4"}, {{"Particle_sweat", 15}}, true, true},
      {{"PickWumble_2"}, {"SE_duck4"}, {{"Particle_sweat", 30}}, true, true},
      {{"PickWumble_2"}, {"SE_duck4"}, {{"Particle_sweat", 50}}, true, true},
      {{"PickWumble_3"}, {"SE_delete1"}, {{"Particle_smoke", 1}}, false, false},
      {{"Found2ndWumble"}, {"SE_duck1"}, {}, true, false},
      {{}, {"SE_spray"}, {{"Particle_spray", 20}}, true, true},
      {{}, {"SE_spray"}, {{"Particle_spray", 20}}, true, true},
      {{"CompleteMission"}, {"SE_delete1"}, {{"Particle_smoke", 1}}, false, false},
  };
  TutorialScript* script = TutorialScript::Instance();
  ASSERT_NE(script, nullptr);
  for (size_t k = 0; k < std::size(taps); ++k) {
    const auto& tap = taps[k];
    SCOPED_TRACE(testing::Message() << "tap " << k + 1);
    director->calls.clear();
    if (k == 5) {
      StartHandLesson(*script);
      motion->Move();  // it walks off until it is found
    }
    TapFigure(*wumble);
    EXPECT_EQ(director->calls, tap.calls);
    EXPECT_EQ(OneShotsPlaying(), tap.sounds);
    EXPECT_EQ(NewParticles(), tap.particles);
    EXPECT_EQ(rigCamera->targetWumble.get() == wumble, tap.aimed);
    if (k < 8) {
      EXPECT_EQ(motion->touchCount, static_cast<int>(k) + 1);
      EXPECT_EQ(engine->tweens.Count(*wumble, TweenKind::ShakeScale), tap.shaken ? 1 : 0);
    }
    if (k == 4) {
      EXPECT_EQ(wumble->transform.LocalPosition(), TutorialTouchManager::HIDING_PLACE)
          << "it runs off to hide";
      EXPECT_EQ(touch->selectedObject.get(), nullptr);
    }
    if (k == 5) {
      EXPECT_FALSE(HandLessonOn(*script)) << "the lesson ends when it is found";
      EXPECT_EQ(motion->speed, 0.0f) << "it stops to look at the camera";
    }
    StepSeconds(1.1);  // the sounds and the shake end
  }
  EXPECT_EQ(world().Find("WUMBLE"), nullptr) << "popped";
  const auto hearts = Hearts();
  EXPECT_EQ(hearts.size(), 9u);
  EXPECT_EQ(rigCamera->targetWumble.get(), nullptr);
}

// Past the ninth tap nothing happens any more.
TEST_F(TutorialTouchManagerTest, TheTenthTapDoesNothing) {
  motion->touchCount = 9;
  TapFigure(*wumble);
  EXPECT_EQ(motion->touchCount, 10);
  EXPECT_EQ(director->calls, Strings{});
  EXPECT_EQ(OneShotsPlaying(), Strings{});
  EXPECT_EQ(NewParticles(), Particles{});
  EXPECT_EQ(Hearts().size(), 0u);
  EXPECT_EQ(world().Find("WUMBLE"), wumble);
}

// Tapping the god is only written to the log.
TEST_F(TutorialTouchManagerTest, TappingTheGodOnlyLogs) {
  TapFigure(*god);
  EXPECT_TRUE(log.Contains("Godにタッチ"));
  EXPECT_EQ(touch->selectedObject.get(), god->FindChild("BODY"));
  EXPECT_EQ(director->calls, Strings{});
  EXPECT_EQ(OneShotsPlaying(), Strings{});
  EXPECT_EQ(NewParticles(), Particles{});
  EXPECT_EQ(rigCamera->targetWumble.get(), nullptr);
}

// A finger that moved more than 5 pixels, or a press on a control, is no tap.
TEST_F(TutorialTouchManagerTest, OnlyAStillFingerOffTheControlsTaps) {
  const struct {
    const char* what;
    std::vector<vec2> path;
    bool overControl;
    bool tap;
  } cases[] = {
      {"still", {}, false, true},
      {"5 pixels", {{3.0f, 4.0f}}, false, true},
      {"6 pixels", {{6.0f, 0.0f}}, false, false},
      {"down 6 pixels", {{0.0f, -6.0f}}, false, false},
      {"away and back", {{30.0f, 0.0f}, {0.0f, 0.0f}}, false, false},
      {"on a control", {}, true, false},
  };
  GameObject& button = ui::CreateUiObject(world(), "SkipBtn", canvas, vec2(200.0f));
  button.AddComponent<ui::Image>();
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    button.SetActive(c.overControl);
    const int before = motion->touchCount;
    TapFigure(*wumble, c.path);
    EXPECT_EQ(motion->touchCount, before + (c.tap ? 1 : 0));
    EXPECT_FALSE(touch->moving) << "a release starts afresh";
  }

  // A slide lifted over a control does not spoil the next tap.
  button.SetActive(true);
  button.GetComponent<ui::RectTransform>()->SetAnchoredPosition(vec2(0.0f, -200.0f));
  const vec2 onButton = button.GetComponent<ui::RectTransform>()->ScreenCenter();
  TapFigure(*wumble, {{30.0f, 0.0f}, onButton - kCentre});
  const int before = motion->touchCount;
  TapFigure(*wumble);
  EXPECT_EQ(motion->touchCount, before + 1);
}

// The text box over the room closes on the tap that lifts over it; that
// same release must not also tap the wumble the box was covering.
TEST_F(TutorialTouchManagerTest, TheTapThatClosesACoveringPanelIsNotATapOnTheRoom) {
  GameObject& panel = ui::CreateUiObject(world(), "NovelPanel", canvas, vec2(2000.0f));
  panel.AddComponent<ui::Image>();
  TapFigure(*wumble);  // the panel takes this one
  const int before = motion->touchCount;
  // The press lands on the panel; its click closes it before the release.
  engine->input.PushPointerDown(kCentre);
  Step();
  panel.SetActive(false);
  engine->input.PushPointerUp(kCentre);
  Step();
  EXPECT_EQ(motion->touchCount, before) << "the closing tap went through to the wumble";
  TapFigure(*wumble);
  EXPECT_EQ(motion->touchCount, before + 1);
}

// The hearts' box keeps 100 units clear of the screen's sides and of its
// top and bottom, in overlay units (640 per screen height).
TEST_F(TutorialTouchManagerTest, HeartsLandInABoxFromTheScreenSize) {
  const struct {
    int width, height;
    float halfX;
  } cases[] = {
      {1280, 720, (640.0f / 720.0f * 1280.0f - 200.0f) / 2.0f},  // about 469
      {720, 1280, 80.0f},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.width);
    const vec2 half =
        TutorialTouchManager::HeartHalfExtent(static_cast<float>(c.width), static_cast<float>(c.height));
    EXPECT_NEAR(half.x, c.halfX, 1e-3f);
    EXPECT_FLOAT_EQ(half.y, 220.0f);
  }
  EXPECT_NEAR(TutorialTouchManager::HeartHalfExtent(1280.0f, 720.0f).x, 469.0f, 0.5f);

  // On the landscape screen the box is 1055 x 495 pixels about the centre,
  // whichever corner of the box the heart template counts from.
  engine->screen.Resize(1280, 720);
  const float pixelsPerUnit = 720.0f / 640.0f;
  auto* heartRect = touch->Heart_template->GetComponent<ui::RectTransform>();
  for (const vec2 anchor : {vec2(0.5f), vec2(0.0f, 1.0f)}) {
    SCOPED_TRACE(anchor.x);
    heartRect->anchorMin = heartRect->anchorMax = anchor;
    touch->createHeart(9);
    StepSeconds(0.6);
    const auto hearts = Hearts();
    ASSERT_EQ(hearts.size(), 9u);
    for (GameObject* heart : hearts) {
      const vec2 p = heart->GetComponent<ui::RectTransform>()->ScreenCenter() - vec2(640.0f, 360.0f);
      EXPECT_LE(std::abs(p.x), 469.0f * pixelsPerUnit + 0.5f);
      EXPECT_LE(std::abs(p.y), 220.0f * pixelsPerUnit + 0.5f);
      world().Destroy(*heart);
    }
    Step();
  }
}

// An effect starts 0.1 above what it is for, limited to the count asked.
TEST_F(TutorialTouchManagerTest, AParticleEffectStartsAboveItsObject) {
  GameObject* puff = touch->createParticle(touch->Particle_smoke, *god, 1);
  ASSERT_NE(puff, nullptr);
  EXPECT_NEAR(glm::distance(puff->transform.Position(), god->transform.Position() + vec3(0.0f, 0.1f, 0.0f)),
              0.0f, 1e-5f);
  EXPECT_EQ(puff->GetComponent<ParticleSystem>()->maxParticles, 1);
  EXPECT_TRUE(puff->GetComponent<ParticleSystem>()->IsAlive());
  EXPECT_EQ(touch->createParticle(ObjectHandle(), *god, 1), nullptr);
}

}  // namespace

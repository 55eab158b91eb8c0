#include "story/TutorialTouchManager.h"

#include "creatures/SquashSpring.h"
#include "creatures/TutorialCharacterMotion.h"
#include "platform/Layers.h"
#include "platform/Log.h"
#include "platform/render/ParticleSystem.h"
#include "platform/ui/RectTransform.h"
#include "presentation/SoundManager.h"
#include "presentation/SystemManager.h"
#include "story/Ports.h"
#include "story/TutorialMoveCamera.h"

using namespace platform;

namespace {

// The layers a tap can hit: everything but the camera's own body, which
// the camera sits inside.
constexpr uint32_t TOUCH_LAYERS = ALL_LAYERS & ~(1u << LAYER_CAMERA) & ~(1u << LAYER_IGNORE_RAYCAST);

// Heart box margins, in overlay units: the box keeps 100 units clear of
// each side of the screen.
constexpr float HEART_MARGIN = 200.0f;
constexpr float OVERLAY_HEIGHT = 640.0f;

TutorialMoveCamera* TutorialCamera() { return Engine::Get().world.FindObjectOfType<TutorialMoveCamera>(); }

void Play(SoundClip SoundManager::*slot) {
  if (SoundManager* sound = SoundManager::Instance()) sound->PlaySE(sound->*slot);
}

void Shake(GameObject& figure) {
  TweenOptions opt;
  opt.time = 0.8f;
  Engine::Get().tweens.ShakeScale(figure, vec3(0.02f), opt);
}

// One step of the walk driver: with speed 0 the figure turns where it stands.
void TurnOnce(TutorialCharacterMotion& motion, float direction) {
  if (motion.locomotion) motion.locomotion->Do(0.0f, direction);
}

// The director answers by name the steps the taps report.
void TellDirector(const char* step) {
  if (TutorialDirector* director = TutorialDirector::Find()) director->Tell(step, {});
}

}  // namespace

void TutorialTouchManager::Update() {
  const Input& input = Engine::Get().input;
  // A press that began on the interface (the text box, a button) belongs to
  // it to the end: the tap that closes the text box does not also tap the
  // wumble that the box, now gone, was covering.
  if (input.PointerDown()) pressOnInterface = SystemManager::IsHitUI();
  if (pressOnInterface || SystemManager::IsHitUI()) {
    if (input.PointerUp()) {
      pressOnInterface = false;
      moving = false;
      canSwipe = false;
    }
    return;
  }
  const vec2 pointer = input.PointerPosition();
  if (input.PointerDown()) {
    touchDownPos = vec3(pointer, 0.0f);
    // A gesture lifted over a control was never ended here; this press
    // starts afresh.
    moving = false;
  }
  // The release point counts too: a finger that slid away as it lifted
  // made a gesture, not a tap.
  if ((input.PointerHeld() || input.PointerUp()) &&
      glm::distance(pointer, vec2(touchDownPos)) > TAP_SLOP_PIXELS)
    moving = true;
  if (input.PointerUp()) {
    if (!moving) GetClickObj();
    moving = false;
    canSwipe = false;
  }
}

void TutorialTouchManager::GetClickObj() {
  Engine& engine = Engine::Get();
  const Camera* camera = Camera::Main(engine.world);
  PhysicsWorld* physics = PhysicsWorld::Find();
  std::optional<RaycastHit> hit;
  if (camera && physics) {
    const Ray ray = camera->ScreenPointToRay(engine.input.PointerPosition(), engine.screen);
    hit = physics->Raycast(ray, TOUCH_RAY_DISTANCE, TOUCH_LAYERS, true);
  }
  GameObject* object = hit ? hit->gameObject.get() : nullptr;
  selectedObject = object;
  if (object && object->name == "BODY") TouchWumble();
}

void TutorialTouchManager::TouchWumble() {
  GameObject* body = selectedObject.get();
  GameObject* figure = body ? body->Parent() : nullptr;
  if (!figure) return;
  if (figure->name == "GOD") {
    Log::Info("Godにタッチ");
    return;
  }
  auto* motion = figure->GetComponent<TutorialCharacterMotion>();
  if (!motion) return;
  TutorialMoveCamera* camera = TutorialCamera();
  if (camera) camera->targetWumble = figure;
  // Every tap shows on the figure's body.
  SquashSpring::Play(*figure);

  switch (++motion->touchCount) {
    case 1:  // it notices the player
      TellDirector("PickWumble_1");
      Play(&SoundManager::SE_duck1);
      createParticle(Particle_shock, *figure, 1);
      Shake(*figure);
      TurnOnce(*motion, -120.0f);
      break;
    case 2:
    case 3:
    case 4: {  // it sweats more and more, turning this way and that
      static constexpr float turns[] = {-90.0f, 140.0f, -140.0f};
      static constexpr int32_t sweat[] = {15, 30, 50};
      const size_t k = static_cast<size_t>(motion->touchCount - 2);
      TurnOnce(*motion, turns[k]);
      createParticle(Particle_sweat, *figure, sweat[k]);
      TellDirector("PickWumble_2");
      Play(&SoundManager::SE_duck4);
      Shake(*figure);
      break;
    }
    case 5:  // it runs off to hide
      TellDirector("PickWumble_3");
      Play(&SoundManager::SE_delete1);
      createParticle(Particle_smoke, *figure, 1);
      figure->transform.SetLocalPosition(HIDING_PLACE);
      figure->transform.SetLocalRotation(quat(1, 0, 0, 0));
      selectedObject = {};
      if (camera) camera->targetWumble = {};
      break;
    case 6:  // found again
      LookAtCam();
      Play(&SoundManager::SE_duck1);
      if (TutorialDirector* director = TutorialDirector::Find()) director->EndHandLesson();
      TellDirector("Found2ndWumble");
      break;
    case 7:
    case 8:  // the spray
      Play(&SoundManager::SE_spray);
      createParticle(Particle_spray, *figure, 20);
      Shake(*figure);
      break;
    case 9: {  // the pop
      Play(&SoundManager::SE_delete1);
      createParticle(Particle_smoke, *figure, 1);
      createHeart(motion->myWumbleHeart);
      figure->GetWorld().Destroy(*figure);
      selectedObject = {};
      if (camera) camera->targetWumble = {};
      TellDirector("CompleteMission");
      break;
    }
    default:  // popped already
      break;
  }
}

void TutorialTouchManager::LookAtCam() {
  GameObject* body = selectedObject.get();
  GameObject* figure = body ? body->Parent() : nullptr;
  const Camera* camera = Camera::Main(Engine::Get().world);
  auto* motion = figure ? figure->GetComponent<TutorialCharacterMotion>() : nullptr;
  if (!motion || !camera) return;
  const float a = 180.0f - body->transform.EulerAngles().y + camera->transform().EulerAngles().y;
  motion->speed = 0.0f;
  motion->direction = a > 180.0f ? a - 360.0f : a;
  // One frame's nudge alone hardly turns it: it keeps turning until it faces the camera.
  motion->FaceYaw(body->transform.EulerAngles().y + a);
}

GameObject* TutorialTouchManager::createParticle(const ObjectHandle& particle_obj, GameObject& parent_obj,
                                                 int32_t value) {
  const GameObject* original = particle_obj.get();
  if (!original) return nullptr;
  GameObject& copy = Engine::Get().world.Instantiate(*original);
  copy.transform.SetPosition(parent_obj.transform.Position() + VEC_UP * 0.1f);
  if (auto* particles = copy.GetComponent<ParticleSystem>()) {
    particles->Simulate(0.0f, true);
    particles->Play();
    particles->maxParticles = value;
  }
  return &copy;
}

vec2 TutorialTouchManager::HeartHalfExtent(float screenWidth, float screenHeight) {
  if (screenHeight <= 0.0f) return vec2(0.0f);
  const float overlayWidth = OVERLAY_HEIGHT / screenHeight * screenWidth;
  return vec2((overlayWidth - HEART_MARGIN) / 2.0f, (OVERLAY_HEIGHT - HEART_MARGIN) / 2.0f);
}

void TutorialTouchManager::createHeart(int32_t value) {
  GameObject* box = HeartBox.get();
  const GameObject* original = Heart_template.get();
  if (value <= 0 || !box || !original) return;
  Engine& engine = Engine::Get();
  const vec2 half =
      HeartHalfExtent(static_cast<float>(engine.screen.width), static_cast<float>(engine.screen.height));
  // The box's points are taken from its centre; a heart's place is counted
  // from its anchor in the box, wherever the template puts that.
  vec2 centreFromAnchor(0.0f);
  const auto* boxRect = box->GetComponent<ui::RectTransform>();
  const auto* heartRect = original->GetComponent<ui::RectTransform>();
  if (boxRect && heartRect) {
    const Rect r = boxRect->Frame(engine.screen).rect;
    centreFromAnchor = (vec2(0.5f) - heartRect->anchorMin) * vec2(r.width, r.height);
  }
  for (int32_t i = 0; i < value; ++i) {
    GameObject& heart = engine.world.Instantiate(*original, box, false);
    const float x = engine.random.Range(-half.x, half.x);
    const float y = engine.random.Range(-half.y, half.y);
    TweenOptions move;
    move.time = 0.5f;
    move.ease = Ease::EaseInOutQuad;
    move.isLocal = true;
    const vec2 place = centreFromAnchor + vec2(x, y);
    engine.tweens.MoveTo(heart, vec3(place, heart.transform.LocalPosition().z), move);
    engine.tweens.ShakeScale(heart, vec3(1.0f));
  }
}

void TutorialTouchManager::RemapReferences(const ReferenceMap& map) {
  for (ObjectHandle* h : {&selectedObject, &Particle_shock, &Particle_sweat, &Particle_smoke, &Particle_spray,
                          &Heart_template, &HeartBox})
    map.Remap(*h);
}

void TutorialTouchManager::RegisterMethods(MethodTable<TutorialTouchManager>& t) {
  t.Add("createHeart", &TutorialTouchManager::createHeart);
}

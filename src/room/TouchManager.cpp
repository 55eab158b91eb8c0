/*
 * Turns touches into actions in the room. Update follows one touch from press to release and
 * passes it on as a tap if it stayed in place; GetClickObj then casts again and chooses the action
 * by the object's tag and name. Repeated taps take a wumble from noticing the player through
 * sprays to the pop, with the progress kept on its CharacterMotion, while the god can start the
 * ending instead. touchObj is what the press hit and selectedObject what the tap hit; the wumble
 * methods read the latter, so it must be set before they run.
 */
#include "room/TouchManager.h"

#include "creatures/CharacterMotion.h"
#include "creatures/SquashSpring.h"
#include "creatures/WumbleManager.h"
#include "online/AdManager.h"
#include "online/WebImageTexture.h"
#include "platform/Log.h"
#include "platform/render/ParticleSystem.h"
#include "platform/render/Renderers.h"
#include "platform/ui/RectTransform.h"
#include "presentation/SoundManager.h"
#include "presentation/SystemManager.h"
#include "room/ItemManager.h"
#include "room/MainScript.h"
#include "room/MoveCamera.h"
#include "state/ComfortSettings.h"
#include "state/DataManager.h"
#include "story/TextManager.h"
#include "world/Food.h"
#include "world/TimeManager.h"
#include "world/WeatherManager.h"

#include <algorithm>

using namespace platform;

namespace {

constexpr int GOD_WUMBLE_NO = 36;
constexpr vec3 GOD_VIEW_POS{0.53f, 4.25f, 0.0f};
// Counted after the tap that makes the wumble notice the player: from a count of 0, four taps
// spray and the fifth pops it.
constexpr int POP_TOUCH_COUNT = 5;

MoveCamera* RoomCamera() { return Engine::Get().world.FindObjectOfType<MoveCamera>(); }

void Play(SoundClip SoundManager::*slot) {
  if (SoundManager* sound = SoundManager::Instance()) sound->PlaySE(sound->*slot);
}

void ShakeScale(GameObject& o, float amount, float seconds) {
  TweenOptions opt;
  opt.time = seconds;
  Engine::Get().tweens.ShakeScale(o, vec3(amount), opt);
}

// The layers a tap can hit: everything but the camera's own body, which
// the camera sits inside.
constexpr uint32_t TOUCH_LAYERS = ALL_LAYERS & ~(1u << LAYER_CAMERA) & ~(1u << LAYER_IGNORE_RAYCAST);

}  // namespace

bool TouchManager::IsHitUI() { return SystemManager::IsHitUI(); }

std::optional<RaycastHit> TouchManager::CastFromScreen(vec2 screenPoint, Ray* rayOut) {
  Engine& engine = Engine::Get();
  const Camera* camera = Camera::Main(engine.world);
  if (!camera) return std::nullopt;
  const Ray r = camera->ScreenPointToRay(screenPoint, engine.screen);
  // Filled as soon as there is a camera, even if the cast then hits nothing.
  if (rayOut) *rayOut = r;
  PhysicsWorld* physics = PhysicsWorld::Find();
  if (!physics) return std::nullopt;
  // A tap reaches what the player sees: food is a trigger and is taken, but
  // every other trigger (the room's invisible markers and areas) is looked
  // through, so a wumble behind one still answers.
  Ray rest = r;
  float travelled = 0.0f;
  // At most eight casts are made, so eight looked-through triggers in a row end the search without
  // a hit.
  for (int pass = 0; pass < 8 && travelled < TOUCH_RAY_DISTANCE; ++pass) {
    // Each cast gets only the length that is left, so looking through triggers does not extend the
    // reach of a tap.
    auto hit = physics->Raycast(rest, TOUCH_RAY_DISTANCE - travelled, TOUCH_LAYERS, true);
    if (!hit) return std::nullopt;
    const GameObject* object = hit->gameObject.get();
    const bool lookThrough =
        hit->collider && hit->collider->isTrigger && !(object && object->CompareTag("Food"));
    if (!lookThrough) {
      // The hit measures from where the last cast began. A trigger at 2 and then a wall 3 beyond
      // the restart give 2.001 + 3 = 5.001 from the ray's start.
      hit->distance += travelled;
      return hit;
    }
    // Starts the next cast just behind the trigger, so that it does not meet the same surface
    // again.
    constexpr float STEP_PAST = 0.001f;
    travelled += hit->distance + STEP_PAST;
    rest.origin = hit->point + r.direction * STEP_PAST;
  }
  return std::nullopt;
}

void TouchManager::SetTvColor(GameObject& tv, vec4 color) {
  if (auto* renderer = tv.GetComponent<MeshRenderer>()) renderer->GetMaterial().color = color;
}

void TouchManager::Update() {
  Engine& engine = Engine::Get();
  const Input& input = engine.input;
  const vec2 pointer = input.PointerPosition();
  // A finger on a button or a heart belongs to the interface, and so does
  // the rest of a touch that began there: it is never a tap.
  const bool overInterface = IsHitUI();

  if (input.PointerDown()) {
    tracking = !overInterface;
    isMoved = false;
    if (tracking) {
      touchDownPos = vec3(pointer, 0.0f);
      hit = CastFromScreen(pointer, &ray);
      // A press that hits nothing empties the handle, so the release cannot act on the object of
      // an earlier touch.
      touchObj = hit ? hit->gameObject : ObjectHandle();
      if (GameObject* tv = touchObj.get(); tv && tv->name == "TvScreen")
        SetTvColor(*tv, vec4(0.5f, 0.5f, 0.5f, 1.0f));
    }
  }

  // isMoved stays set until the release: a finger that slides away and comes back to its start is
  // still no tap.
  if (tracking && !overInterface && (input.PointerHeld() || input.PointerUp()) &&
      glm::distance(pointer, vec2(touchDownPos)) > TAP_SLOP_PIXELS)
    isMoved = true;

  if (input.PointerUp()) {
    // Runs before the resets below, because the TvScreen branch compares its hit with touchObj.
    if (tracking && !overInterface && !isMoved) GetClickObj();
    // The touch ends wherever the finger lifts: a heart swipe above all
    // must not carry over, or the next slide of the camera would collect
    // every heart it crosses.
    if (GameObject* tv = touchObj.get(); tv && tv->name == "TvScreen") SetTvColor(*tv, vec4(1.0f));
    touchObj = {};
    canSwipe = false;
    isMoved = false;
    tracking = false;
  }
}

void TouchManager::GetClickObj() {
  const vec2 pointer = Engine::Get().input.PointerPosition();
  // The object is the one under the finger at release, which may not be the one the press hit.
  const auto clicked = CastFromScreen(pointer);
  GameObject* object = clicked ? clicked->gameObject.get() : nullptr;
  if (!object) {
    selectedObject = {};
    return;
  }
  // Set before the choice below, since TouchWumble and LookAtCam find their wumble through it.
  selectedObject = object;

  if (object->CompareTag("Food")) {
    if (Food* food = object->GetComponent<Food>()) food->GetFood();
  } else if (object->CompareTag("Money")) {
    if (MainScript* main = MainScript::Instance()) main->TouchMoney();
  }

  if (object->name == "TvScreen") {
    SetTvColor(*object, vec4(1.0f));
    const auto again = CastFromScreen(pointer);
    // The link opens only when the press hit this same screen; a touch that began beside it opens
    // nothing.
    if (again && again->gameObject == touchObj) {
      const std::string url = TvLink(*object);
      if (!url.empty()) Engine::Get().device().OpenURL(url);
    }
  } else if (object->name == "Switch") {
    if (WeatherManager* weather = WeatherManager::Instance()) weather->LightOnOff();
  } else if (object->name == "BODY") {
    TouchWumble();
  } else if (object->name == "GOD_BODY") {
    // TouchWumble gives the god's body this name when the ending starts, so the god's later taps
    // arrive here.
    if (GameObject* god = object->Parent()) TouchGod(*god);
  }
}

std::string TouchManager::TvLink(const GameObject& tv) {
  const auto* advert = tv.GetComponent<WebImageTexture>();
  return advert ? advert->URL : std::string();
}

void TouchManager::TouchWumble() {
  Engine& engine = Engine::Get();
  GameObject* body = selectedObject.get();
  GameObject* wumble = body ? body->Parent() : nullptr;
  CharacterMotion* motion = wumble ? wumble->GetComponent<CharacterMotion>() : nullptr;
  // The body's parent must carry a CharacterMotion; any other object named "BODY" is ignored.
  if (!motion) return;
  ItemManager* items = ItemManager::Instance();
  MoveCamera* camera = RoomCamera();
  SoundManager* sound = SoundManager::Instance();

  // A tap ends the compass's pointing and starts its wait again.
  if (items) {
    if (GameObject* compass = items->CompassObj.get(); compass && compass->ActiveSelf()) {
      if (auto* pointer = compass->GetComponent<PointToWumble>()) pointer->targetWumble = {};
      compass->SetActive(false);
    }
    items->ResetCompassTimer();
  }
  if (camera) camera->targetWumble = wumble;

  // The god before the game is cleared (or back from the ending) starts the ending.
  WumbleManager* wumbles = WumbleManager::Instance();
  // Once the game is cleared and no return is pending, the god passes this test and is handled
  // like any other wumble.
  if (motion->myWumbleNo == GOD_WUMBLE_NO &&
      (engine.store().GetInt(DataManager::KEY_CLEAR_GAME) == 0 || (wumbles && wumbles->isReturnEnding))) {
    TextManager* text = TextManager::Instance();
    if (text) text->textMode = TextMode::Ending;
    if (WeatherManager* weather = WeatherManager::Instance()) weather->LightOn();
    if (AdManager* ads = AdManager::Instance()) ads->HideBanner();
    if (TimeManager* time = TimeManager::Instance()) {
      time->UpdateMagicalTime(0);
      if (GameObject* label = time->magicalTimeText.get()) label->SetActive(false);
    }
    if (items) {
      items->MagicScale(1.0f);
      items->MagicTimeSpeed(1.0f);
    }
    // The next tap on the god now goes to TouchGod, which also keeps this branch from starting the
    // ending a second time.
    body->name = "GOD_BODY";
    if (text) text->DisplayText(0, 25);
    if (MainScript* main = MainScript::Instance())
      if (GameObject* panel = main->MainPanel.get()) panel->SetActive(false);
    if (sound) sound->StopBGM();
    if (camera) camera->instantPos = GOD_VIEW_POS;
    return;
  }

  if (GameObject* mark = AimingNew.get()) {
    const DataManager* data = DataManager::Instance();
    const int no = motion->myWumbleNo;
    // The array is indexed by the wumble's own number, from 1 up to and including WUMBLE_COUNT.
    // The range is tested first so that no other number reaches it.
    const bool isNew = data && no >= 1 && no <= DataManager::WUMBLE_COUNT &&
                       data->wumbleFoundCount[static_cast<size_t>(no)] == DataManager::STATUS_NEW;
    mark->SetActive(isNew);
  }

  LookAtCam();
  // Every tap shows on the wumble's body as it turns.
  SquashSpring::Play(*wumble);
  // Read once, before WakeUp can change it: the whole tap is judged by what the wumble was doing
  // when it was touched.
  const AnimatorStateInfo state = motion->CurrentState();
  const bool sleeping = state.IsName("Locomotion.Sleep");

  // The first tap: the wumble notices the player.
  if (!motion->isTouching) {
    motion->isTouching = true;
    // The first tap leaves a sleeper asleep and only plays a sound; WakeUp comes with the next
    // one.
    if (sleeping) {
      Play(&SoundManager::SE_duck4);
      return;
    }
    static constexpr SoundClip SoundManager::*ducks[] = {&SoundManager::SE_duck0, &SoundManager::SE_duck1,
                                                         &SoundManager::SE_duck2, &SoundManager::SE_duck3,
                                                         &SoundManager::SE_duck4};
    Play(ducks[engine.random.Range(0, 5)]);
    createParticle(Particle_shock, *wumble, 1);
    return;
  }

  if (sleeping) motion->WakeUp();
  const int heart = motion->myWumbleHeart;
  ++motion->touchCount;

  if (motion->touchCount < POP_TOUCH_COUNT) {
    createParticle(Particle_spray, *wumble, 20);
    Play(&SoundManager::SE_spray);
    if (state.IsName("Locomotion.Dying") || state.IsName("Locomotion.Death")) {
      // A dying wumble gives a heart per tap and comes no closer to popping.
      createHeart(1);
      ShakeScale(*wumble, 0.01f, 0.8f);
      // Takes back the increment above: a count of 2 went to 3 and returns to 2, so tapping a
      // dying wumble never brings the pop nearer.
      --motion->touchCount;
    } else if (engine.random.Range(1, 100) == 1) {
      // On this one result of the roll the spray starts the wumble's death instead of the usual
      // shake.
      wumble->SendMessage("DieAction");
    } else {
      motion->Single_Spray = true;
      ShakeScale(*wumble, 0.02f, 0.8f);
    }
    return;
  }

  // The pop.
  if (wumbles) {
    auto& list = wumbles->activeWumbleList;
    // The wumble leaves the active list before deleteCharacter is called on it.
    list.erase(std::remove(list.begin(), list.end(), ObjectHandle(wumble)), list.end());
  }
  static constexpr SoundClip SoundManager::*pops[] = {&SoundManager::SE_delete1, &SoundManager::SE_delete2,
                                                      &SoundManager::SE_delete3};
  Play(pops[engine.random.Range(0, 3)]);
  // The smoke takes its place from the wumble's transform, so it is made before the wumble is
  // deleted.
  createParticle(Particle_smoke, *wumble, 1);
  createHeart(heart);
  if (wumbles) wumbles->deleteCharacter(*wumble);
  // Drops the handles to the popped wumble here and in the camera, so that neither goes on
  // pointing at it.
  selectedObject = {};
  if (camera) camera->targetWumble = {};
  if (items && items->isUseAdCompass) {
    // Cleared before the sequence starts, so one use of the compass leads to one showing and the
    // next pop does not repeat it.
    items->isUseAdCompass = false;
    if (AdManager* ads = AdManager::Instance()) StartCoroutine(ads->ShowIntersSequence());
  }
}

void TouchManager::LookAtCam() {
  GameObject* body = selectedObject.get();
  GameObject* wumble = body ? body->Parent() : nullptr;
  const Camera* camera = Camera::Main(Engine::Get().world);
  if (!wumble || !camera) return;
  // The turn that brings the body to the camera's yaw plus 180, facing it. With the body at 30 and
  // the camera at 90, a is 240.
  const float a = 180.0f - body->transform.EulerAngles().y + camera->transform().EulerAngles().y;
  if (a == 0.0f) return;
  if (auto* motion = wumble->GetComponent<CharacterMotion>()) {
    // Takes the shorter way round: 240 becomes -120. For yaws from 0 up to 360 one subtraction is
    // enough, since a then stays between -180 and 540.
    motion->direction = a > 180.0f ? a - 360.0f : a;
    motion->speed = 0.0f;
    // The turn input alone turns it for as long as the next decision lets it;
    // it keeps turning until it faces the camera.
    motion->FaceYaw(body->transform.EulerAngles().y + a);
  }
}

void TouchManager::TouchGod(GameObject& selectedObjectParent) {
  // While the flag is set further taps do nothing, so the text and the overlay are not started
  // again over themselves.
  if (isBackGodPower) return;
  isBackGodPower = true;
  if (MoveCamera* camera = RoomCamera()) camera->instantPos = GOD_VIEW_POS;
  createParticle(Particle_spray, selectedObjectParent, 20);
  Play(&SoundManager::SE_spray);
  Play(&SoundManager::SE_twinkle);
  if (TextManager* text = TextManager::Instance()) text->DisplayText(26, 59);
  if (ItemManager* items = ItemManager::Instance())
    if (GameObject* rainbow = items->RainbowScreen.get()) ComfortSettings::RevealOverlay(*rainbow);
}

GameObject* TouchManager::createParticle(const ObjectHandle& particle_obj, GameObject& parent_obj,
                                         int value) {
  const GameObject* original = particle_obj.get();
  if (!original) return nullptr;
  GameObject& copy = Engine::Get().world.Instantiate(*original);
  copy.transform.SetPosition(parent_obj.transform.Position() + VEC_UP * 0.1f);
  if (auto* particles = copy.GetComponent<ParticleSystem>()) {
    // The cap serves as the amount: the shock and the smoke pass 1, the spray 20.
    particles->maxParticles = value;
    particles->Simulate(0.0f, true);
    particles->Play();
  }
  return &copy;
}

void TouchManager::createHeart(int value) {
  GameObject* box = HeartBox.get();
  const GameObject* original = Heart_template.get();
  // A value of zero or less makes no hearts, and neither does a missing box or template.
  if (value <= 0 || !box || !original) return;
  Engine& engine = Engine::Get();
  const auto* boxRect = box->GetComponent<ui::RectTransform>();
  const auto* area = heartArea ? heartArea->GetComponent<ui::RectTransform>() : nullptr;
  if (!boxRect || !area) return;
  const ui::RectFrame areaFrame = area->Frame(engine.screen);
  const Rect r = areaFrame.rect;
  const Rect boxLocal = boxRect->Frame(engine.screen).rect;
  // A point of the area as a heart's place: hearts are anchored at the top
  // left corner of the box.
  auto placeOf = [&](vec2 local) {
    const vec2 screen = vec2(areaFrame.toScreen * vec4(local, 0.0f, 1.0f));
    // Measures from the box's top left corner, where y is the bottom edge plus the height. For a
    // box with x -100, y -50 and height 100 the corner is (-100, 50), so the local point (0, 0)
    // becomes (100, -50).
    return boxRect->ScreenToLocal(screen) - vec2(boxLocal.x, boxLocal.y + boxLocal.height);
  };
  const vec2 centre(r.x + r.width * 0.5f, r.y + r.height * 0.5f);
  for (int i = 0; i < value; ++i) {
    // Each heart starts where the template places it and flies into the area.
    GameObject& heart = engine.world.Instantiate(*original, box, false);
    const vec3 keep = heart.transform.LocalPosition();
    // At most half the area's size to either side of its centre, so each target lies within the
    // area.
    const vec2 offset(engine.random.Range(-r.width / 2.0f, r.width / 2.0f),
                      engine.random.Range(-r.height / 2.0f, r.height / 2.0f));
    TweenOptions move;
    move.time = 0.5f;
    move.ease = Ease::EaseInOutQuad;
    move.isLocal = true;
    // Only x and y are aimed at the area; the depth stays the template's.
    engine.tweens.MoveTo(heart, vec3(placeOf(centre + offset), keep.z), move);
    engine.tweens.ShakeScale(heart, vec3(1.0f));
  }
}

void TouchManager::RemapReferences(const ReferenceMap& map) {
  map.Remap(touchObj);
  map.Remap(selectedObject);
  map.Remap(Particle_shock);
  map.Remap(Particle_spray);
  map.Remap(Particle_smoke);
  map.Remap(Particle_sweat);
  map.Remap(Heart_template);
  map.Remap(AimingNew);
  map.Remap(HeartBox);
  map.Remap(heartArea);
}

void TouchManager::RegisterMethods(MethodTable<TouchManager>& t) {
  // Lets hearts be given by a call by name, apart from any tap.
  t.Add("createHeart", &TouchManager::createHeart);
}

void DeleteParticle::LateUpdate() {
  const auto* particles = GetComponent<ParticleSystem>();
  // An object without a ParticleSystem is destroyed on its first LateUpdate, so this component
  // belongs only on objects that carry one.
  if (!particles || !particles->IsAlive()) Destroy(gameObject());
}

/*
 * Steers a target object by touch and lets the camera rig ease after it. Update turns the pointer
 * into a press, a hold and swipe distances that move the target, and LateUpdate then levels or
 * aims the target and brings the rig closer. The contact methods set boolHit, which switches
 * HoldMove between pushing the body and moving the target directly. CamLookPosFound ends the touch
 * control and sets targetWumble, after which the view aims at that object. The director hears of
 * each stage by name.
 */
#include "story/TutorialMoveCamera.h"

#include "platform/Engine.h"
#include "platform/Layers.h"
#include "platform/Log.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Graphics.h"
#include "presentation/SystemManager.h"
#include "story/Ports.h"
#include "world/RoomView.h"

#include <algorithm>

using namespace platform;

namespace {

float Clamp01(float t) { return std::clamp(t, 0.0f, 1.0f); }

quat SlerpRotation(quat a, quat b, float t) {
  if (glm::dot(a, b) < 0.0f) b = -b;
  return glm::normalize(glm::slerp(a, b, t));
}

// Linear interpolation of rotations along the shorter way, normalised.
quat LerpRotation(quat a, quat b, float t) {
  // q and -q are the same rotation, but blending toward the one with a negative dot product would
  // take the long way round.
  if (glm::dot(a, b) < 0.0f) b = -b;
  return glm::normalize(
      quat(a.w + (b.w - a.w) * t, a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t, a.z + (b.z - a.z) * t));
}

void Show(const ObjectHandle& o, bool on) {
  if (o && o->ActiveSelf() != on) o->SetActive(on);
}

void SetMarkAlpha(GameObject* mark, float alpha) {
  if (!mark) return;
  // Sets the whole colour, so any tint the mark had becomes white.
  if (auto* g = mark->GetComponent<ui::Graphic>()) g->SetColor(vec4(1.0f, 1.0f, 1.0f, alpha));
}

// The director answers by name the steps the camera reports.
void TellDirector(const char* step, const CallArg& arg = {}) {
  if (TutorialDirector* director = TutorialDirector::Find()) director->Tell(step, arg);
}

}  // namespace

void TutorialMoveCamera::Start() {
  Engine& engine = Engine::Get();
  displayRatio = ui::Canvas::HeightRatio(engine.screen);
  // Holds for all colliders on the two layers, not just this rig's body: they pass through one
  // another.
  Physics::IgnoreLayerCollision(LAYER_CAMERA, LAYER_WUMBLE);
  Show(holdMark, false);
  Show(touchMark, false);
  Show(aimingMark, false);
  // While this is set, Update skips the sideways turn and HoldMove the vertical slide of its free
  // movement, so a hold away from contact only goes forward.
  cantMoveHoldUpDown = true;
  if (!MainCamera) {
    if (auto* camera = gameObject().GetComponentInChildren<Camera>(true))
      MainCamera = &camera->gameObject();
    else if (Camera* main = Camera::Main(engine.world))
      MainCamera = &main->gameObject();
  }
  // Starting the target at the rig's own pose keeps the first follow steps from pulling the view
  // away.
  if (GameObject* target = myTargetTransform.get())
    target->transform.SetPositionAndRotation(transform().Position(), transform().Rotation());
}

void TutorialMoveCamera::Update() {
  if (!myTargetTransform) return;
  Engine& engine = Engine::Get();
  const Input& input = engine.input;
  const vec2 pointer = input.PointerPosition();
  Transform& target = myTargetTransform->transform;

  if (!cantMove) {
    if (input.PointerDown()) {
      // A press on a control belongs to the interface; this frame's release
      // handling waits too.
      if (SystemManager::IsHitUI()) return;
      touchDownPos = vec3(pointer, 0.0f);
      holdCountTimer = 0.0f;
      if (touchMark) {
        touchMark->transform.SetPosition(OverlayPoint(pointer));
        Show(touchMark, true);
      }
    }
    if (input.PointerHeld()) {
      // No press of ours is under way (it began over a control, or while
      // the view could not move).
      if (glm::dot(touchDownPos, touchDownPos) < 1e-10f) return;
      // Time counts only while the finger is near the press point; straying pauses the count
      // without resetting it. Once the limit is reached this block no longer runs, so the director
      // is told once per press.
      if (glm::distance(vec3(pointer, 0.0f), touchDownPos) <= displayRatio * 20.0f &&
          holdCountTimer < HoldSeconds()) {
        holdCountTimer += engine.time.deltaTime;
        if (holdCountTimer >= HoldSeconds()) {
          boolHold = true;
          Show(touchMark, false);
          TellDirector("HandMarkMove", 2);
        }
      }
      swipeDistanceX = std::clamp(pointer.x - touchDownPos.x, -CLAMP_X, CLAMP_X);
      swipeDistanceY = std::clamp(pointer.y - touchDownPos.y, -CLAMP_Y, CLAMP_Y);
      if (boolHold) HoldMove();
      if (!cantMoveHoldUpDown) target.Rotate(vec3(0.0f, swipeDistanceX / 200.0f, 0.0f), Space::Self);
    }
  }

  // The release runs even while the view may not move, so that a body set
  // moving before the stop comes to rest.
  if (input.PointerUp()) {
    Show(touchMark, false);
    if (boolHold) {
      boolHold = false;
      SetMarkAlpha(holdMark.get(), 1.0f);
      Show(holdMark, false);
    }
    if (Rigidbody* body = myTargetRigidbody.get()) body->SetVelocity(vec3(0.0f));
    // Zero doubles as the sign that no press is under way, which the held branch tests before it
    // measures a swipe.
    touchDownPos = vec3(0.0f);
  }
}

void TutorialMoveCamera::HoldMove() {
  Engine& engine = Engine::Get();
  const float dt = engine.time.deltaTime;
  Transform& target = myTargetTransform->transform;
  Rigidbody* body = myTargetRigidbody.get();
  if (boolHit) {
    // Against the room the body is pushed, so that it slides along what it
    // touches instead of passing through.
    if (body) body->SetVelocity(target.Up() * dt * swipeDistanceY / 5.0f + target.Forward() * dt * 50.0f);
  } else {
    // Clears what is left of the push from an earlier contact, which would otherwise add to the
    // direct movement below.
    if (body) body->SetVelocity(vec3(0.0f));
    if (!cantMoveHoldUpDown) target.Translate(vec3(0.0f, swipeDistanceY / 10000.0f, 0.0f), Space::Self);
    // Forward at 1.5 units a second, or 0.025 in a frame at 60 frames a second.
    target.Translate(vec3(0.0f, 0.0f, dt * 1.5f), Space::Self);
  }
  // The hold mark fades only once the finger has left the press point, losing 1.0 of alpha per
  // second.
  if (vec3(engine.input.PointerPosition(), 0.0f) != touchDownPos) {
    arrowAlpha -= dt;
    SetMarkAlpha(holdMark.get(), arrowAlpha);
  }
}

void TutorialMoveCamera::LateUpdate() {
  Engine& engine = Engine::Get();
  // Sent before the check for a target, so the director hears of a release even when there is
  // none.
  if (engine.input.PointerUp()) TellDirector("HandMarkMove", 1);
  if (!myTargetTransform) return;

  const float dt = engine.time.deltaTime;
  // Each frame covers a share of the remaining angle, about 0.033 at 60 frames a second. The clamp
  // keeps a frame longer than half a second from turning past the goal.
  const float t = Clamp01(dt * 2.0f);
  Transform& rig = transform();
  Transform& target = myTargetTransform->transform;
  Transform* camera = MainCamera ? &MainCamera->transform : nullptr;

  if (!targetWumble) {
    // The higher the view, the more it looks down; the target stays level.
    if (camera) {
      const vec3 e = camera->LocalEulerAngles();
      const quat pitch = EulerToQuat(vec3(rig.LocalPosition().y * cameraAngle, e.y, e.z));
      camera->SetLocalRotation(SlerpRotation(camera->LocalRotation(), pitch, t));
    }
    const quat level = EulerToQuat(vec3(0.0f, target.LocalEulerAngles().y, 0.0f));
    target.SetLocalRotation(SlerpRotation(target.LocalRotation(), level, t));
  } else {
    const vec3 look = targetWumble->transform.Position() + vec3(0.0f, 0.1f, 0.0f) - rig.Position();
    // A look vector of almost no length has no direction to turn to, so the target keeps its
    // rotation.
    if (glm::dot(look, look) > 1e-10f)
      target.SetRotation(SlerpRotation(target.Rotation(), LookRotation(look), t));
    // The rig takes over the target's full aim, so the camera's own tilt eases back to none; if it
    // stayed, it would add to that aim.
    if (camera) camera->SetLocalRotation(SlerpRotation(camera->LocalRotation(), quat(1, 0, 0, 0), t));
  }

  if (camPos) target.SetPosition(camPos->transform.Position());

  // Comes before the follow step, so the distance is measured from where the rig stood before this
  // frame's move.
  PlaceAimingMark();

  const float follow = Clamp01(dt * FollowRate());
  rig.SetPositionAndRotation(glm::mix(rig.Position(), target.Position(), follow),
                             LerpRotation(rig.Rotation(), target.Rotation(), follow));
}

void TutorialMoveCamera::PlaceAimingMark() {
  GameObject* aimed = targetWumble.get();
  if (!aimed) {
    Show(aimingMark, false);
    return;
  }
  const float d = glm::distance(transform().Position(), aimed->transform.Position());
  Log::Infof("{}", d);
  if (d <= STOP_DISTANCE) {
    Show(aimingMark, false);
    // Close enough for the taps: the view stops here, once.
    if (!cantMove) TellDirector("StopCameraForTap");
    cantMove = true;
    return;
  }
  Show(aimingMark, true);
  // The mark fades as the view comes closer: a distance of 2.6 gives alpha 1.0, 1.6 gives 0.5 and
  // 0.6 gives 0.
  SetMarkAlpha(aimingMark.get(), d * 0.5f - 0.3f);
  Camera* camera = MainCamera ? MainCamera->GetComponent<Camera>() : nullptr;
  if (!camera || !aimingMark) return;
  // Without the bone, the mark aims at the object's own position.
  const GameObject* bone = aimed->name == "WUMBLE" ? aimed->FindChild(AIM_BONE) : nullptr;
  const vec3 aim = (bone ? bone : aimed)->transform.Position();
  const vec3 onScreen = camera->WorldToScreenPoint(aim, Engine::Get().screen);
  vec3 p = OverlayPoint(vec2(onScreen));
  // Added after the conversion, so the lift is in the overlay's units and does not shrink with
  // distance in the room.
  p.y += 1.0f;
  aimingMark->transform.SetPosition(p);
}

void TutorialMoveCamera::CamTargetHitEnter(bool ground) {
  boolHit = true;
  if (!ground) return;
  // On the floor the vertical slide counts again from the finger's height,
  // so that the finger's offset no longer pushes the target into the ground.
  const vec2 pointer = Engine::Get().input.PointerPosition();
  if (touchMark) touchMark->transform.SetPosition(OverlayPoint(pointer));
  // Only the height is reset; the sideways swipe keeps its size. A press at 300 with the finger
  // now at 180 measured -120 before any clamping and measures 0 from here.
  touchDownPos.y = pointer.y;
}

void TutorialMoveCamera::CamTargetHitExit() { boolHit = false; }

void TutorialMoveCamera::CamLookPosFound() {
  // Set before the director is told, so that an answer which changes cantMove is not overwritten
  // here.
  cantMove = true;
  TellDirector("FoundWumble");
  World& world = Engine::Get().world;
  // The marker stays (the view looks at it later); only its trigger goes.
  if (GameObject* marker = world.Find("CamLookPos"))
    if (auto* trigger = marker->GetComponent<Collider>()) world.Destroy(*trigger);
  if (GameObject* hand = handMark.get()) {
    Engine::Get().tweens.Stop(*hand);
    hand->SetActive(false);
  }
  // If no such object exists the handle stays empty, and LateUpdate goes on levelling the view
  // instead of aiming it.
  targetWumble = world.Find("WUMBLE");
}

vec3 TutorialMoveCamera::OverlayPoint(vec2 screenPoint) const {
  return ::OverlayPoint(Camera2D.get(), screenPoint);
}

// The references are listed by hand, so one added to the class has to be added here too or the map
// will not reach it.
void TutorialMoveCamera::RemapReferences(const ReferenceMap& map) {
  for (ObjectHandle* h : {&targetWumble, &camPos, &touchMark, &holdMark, &aimingMark, &MainCamera, &handMark,
                          &myTargetTransform})
    map.Remap(*h);
  map.Remap(Camera2D);
  map.Remap(myTargetRigidbody);
}

// The strings are what senders call, so they have to stay in step with them.
void TutorialMoveCamera::RegisterMethods(MethodTable<TutorialMoveCamera>& t) {
  t.Add("CamTargetHitEnter", &TutorialMoveCamera::CamTargetHitEnter);
  t.Add("CamTargetHitExit", &TutorialMoveCamera::CamTargetHitExit);
  t.Add("CamLookPosFound", &TutorialMoveCamera::CamLookPosFound);
}

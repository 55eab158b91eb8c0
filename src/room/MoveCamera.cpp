/*
 * Turns touches into movement of a separate target body and lets the camera rig glide after it.
 * Update reads the pointer and moves the target: a still touch becomes a hold that flies forward,
 * while a swipe slides and turns. LateUpdate then turns the target, places the aiming mark, brings
 * back a target that has left the room and blends the rig towards it. The handle targetWumble
 * chooses between free movement and orbiting an aimed wumble. A zero touchDownPos means that no
 * touch is steering the view.
 */
#include "room/MoveCamera.h"

#include "platform/Engine.h"
#include "platform/Layers.h"
#include "platform/Log.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Graphics.h"
#include "presentation/SystemManager.h"

#include <algorithm>
#include <cmath>

using namespace platform;

namespace {

constexpr const char* AIM_BONE = "metarig/hips/spine/neck/head/aimingTarget";
constexpr const char* LOOK_BONE = "metarig/hips/spine/neck/head/camTarget";

float Clamp01(float t) { return std::clamp(t, 0.0f, 1.0f); }

// Towards b by at most maxDelta, never past it; a negative maxDelta moves away.
vec3 MoveTowards(vec3 a, vec3 b, float maxDelta) {
  // From a distance of 2, a maxDelta of 0.5 leaves 1.5, while -0.5 leaves 2.5. SlideMove uses the
  // negative case to back away on a downward swipe. The tiny-distance test avoids dividing by
  // zero.
  const vec3 d = b - a;
  const float distance = glm::length(d);
  if (distance <= maxDelta || distance < 1e-6f) return b;
  return a + d / distance * maxDelta;
}

// Linear interpolation of rotations along the shorter way, normalised.
quat LerpRotation(quat a, quat b, float t) {
  // A quaternion and its negative are the same rotation. Flipping one when the dot product is
  // negative keeps the blend from going the long way round.
  if (glm::dot(a, b) < 0.0f) b = -b;
  return glm::normalize(
      quat(a.w + (b.w - a.w) * t, a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t, a.z + (b.z - a.z) * t));
}

quat SlerpRotation(quat a, quat b, float t) {
  if (glm::dot(a, b) < 0.0f) b = -b;
  return glm::normalize(glm::slerp(a, b, t));
}

// The point of a wumble's bone, or the wumble itself when the bone is missing.
vec3 BonePosition(const GameObject& wumble, const char* path) {
  const GameObject* bone = wumble.FindChild(path);
  return (bone ? bone : &wumble)->transform.Position();
}

void Show(const ObjectHandle& o, bool on) {
  // Called every frame for the marks, so it touches the object only when its state really changes.
  if (o && o->ActiveSelf() != on) o->SetActive(on);
}

}  // namespace

void MoveCamera::Start() {
  Engine& engine = Engine::Get();
  // Scales touch distances to the display: with a ratio of 2 the finger may stray 40 pixels
  // instead of 20 and still count as still.
  displayRatio = ui::Canvas::HeightRatio(engine.screen);
  // Lets the camera's body pass through wumbles, so an approach isn't blocked by the one it is
  // aimed at.
  Physics::IgnoreLayerCollision(LAYER_CAMERA, LAYER_WUMBLE);
  Show(holdMark, false);
  Show(touchMark, false);
  Show(aimingMark, false);
  if (auto* camera = gameObject().GetComponentInChildren<Camera>(true)) camTransform = &camera->gameObject();
  if (!camTransform)
    if (Camera* main = Camera::Main(engine.world)) camTransform = &main->gameObject();
  // Target and rig start in the same pose; otherwise the view would glide away as soon as the room
  // opens.
  if (myTargetTransform) {
    myTargetTransform->transform.SetPosition(transform().Position());
    myTargetTransform->transform.SetEulerAngles(transform().EulerAngles());
  }
}

void MoveCamera::Update() {
  if (!myTargetTransform) return;
  Engine& engine = Engine::Get();
  Transform& target = myTargetTransform->transform;
  const Input& input = engine.input;
  const vec2 pointer = input.PointerPosition();

  // A one-shot jump, held until the target has arrived.
  if (glm::dot(instantPos, instantPos) >= 1e-10f) {
    target.SetPosition(instantPos);
    // Zero stands for no jump, so clearing the vector ends the request and gives control back to
    // the touches.
    if (glm::distance(target.Position(), instantPos) < 0.01f) instantPos = vec3(0.0f);
  }

  if (input.PointerDown()) {
    // Returning before TouchBegins leaves touchDownPos at zero, and that makes the rest of this
    // touch ignored until the finger lifts.
    if (SystemManager::IsHitUI()) return;
    TouchBegins(pointer);
  }
  if (input.PointerHeld()) {
    // A touch that began over the interface moves nothing.
    if (glm::dot(touchDownPos, touchDownPos) < 1e-10f) return;
    TouchHeld(pointer);
  }
  if (input.PointerUp()) TouchEnds();

  // Measured after the movement, so TouchHeld works with the value of an earlier frame. It is 0
  // without an aimed wumble, which TouchHeld reads as not near.
  distanceToWumble =
      targetWumble ? glm::distance(target.Position(), targetWumble->transform.Position()) : 0.0f;
}

void MoveCamera::TouchBegins(vec2 pointer) {
  touchDownPos = vec3(pointer, 0.0f);
  holdCountTimer = 0.0f;
  if (touchMark) {
    touchMark->transform.SetPosition(OverlayPoint(pointer));
    Show(touchMark, true);
  }
}

void MoveCamera::TouchHeld(vec2 pointer) {
  const float dt = Engine::Get().time.deltaTime;
  Transform& target = myTargetTransform->transform;

  // Still for holdTime: the touch becomes a hold until it is lifted.
  if (glm::distance(vec3(pointer, 0.0f), touchDownPos) <= displayRatio * 20.0f &&
      holdCountTimer < HoldSeconds()) {
    // Straying beyond the limit pauses this count without resetting it. Once it reaches the hold
    // time the condition above fails, so the hold starts once per touch.
    holdCountTimer += dt / timeSpeed;
    if (holdCountTimer >= HoldSeconds()) {
      boolHold = true;
      Show(holdMark, true);
      arrowAlpha = 1.0f;
      Show(touchMark, false);
    }
  }

  swipeDistanceX = std::clamp(pointer.x - touchDownPos.x, -CLAMP_X, CLAMP_X);
  swipeDistanceY = std::clamp(pointer.y - touchDownPos.y, -CLAMP_Y, CLAMP_Y);

  // Near an aimed wumble the view slows down, and an approach stops short of it.
  const float d = distanceToWumble;
  // At a distance of 0.5 a hold runs at 0.125 of full speed and an upward swipe counts a quarter.
  // At 0.15 or less an upward swipe does nothing, while a downward one keeps its full strength, so
  // backing out stays possible.
  const bool near = d > 0.0f && d <= 1.0f;
  if (boolHold) {
    moveSpeed = near ? d * d * d : 1.0f;
    HoldMove();
  } else {
    if (near && swipeDistanceY > 0.0f) swipeDistanceY = d > 0.15f ? swipeDistanceY * d * d : 0.0f;
    SlideMove();
  }

  if (!targetWumble) {
    target.Rotate(vec3(0.0f, swipeDistanceX / 200.0f, 0.0f), Space::Self);
  } else if (d != 0.0f) {
    // Orbit about the wumble, about its own up axis.
    const Transform& wumble = targetWumble->transform;
    // The angle grows as the distance shrinks: the factor is 0.05 at distance 2 and 0.2 at 0.5.
    // The path along the circle therefore stays about equally long for the same swipe. The test
    // for 0 above protects this division.
    const float degrees = (0.1f / d) * (dt * -swipeDistanceX / timeSpeed);
    const quat turn = glm::angleAxis(glm::radians(degrees), glm::normalize(wumble.Up()));
    const vec3 centre = wumble.Position();
    // The same turn is applied to the offset from the wumble and to the target's rotation, so the
    // wumble keeps its place in the view during the orbit.
    target.SetPositionAndRotation(centre + turn * (target.Position() - centre), turn * target.Rotation());
  }

  target.SetPosition(glm::clamp(target.Position(), ROOM_MIN, ROOM_MAX));
}

void MoveCamera::TouchEnds() {
  Show(touchMark, false);
  if (boolHold) {
    boolHold = false;
    SetMarkAlpha(holdMark.get(), 1.0f);
    Show(holdMark, false);
  }
  // A push against a wall sets a velocity that would carry the body on after the finger is gone.
  if (myTargetRigidbody) myTargetRigidbody->SetVelocity(vec3(0.0f));
  Log::Info("myTargetRigidbodyの完成を止める");
  touchDownPos = vec3(0.0f);
}

void MoveCamera::HoldMove() {
  const float step = Engine::Get().time.deltaTime / timeSpeed;
  Transform& target = myTargetTransform->transform;
  // Free flight moves the transform directly and clears the velocity first, so that an earlier
  // wall push isn't added to it.
  if (boolHit) {
    // Against a wall the body is pushed, so that it slides along instead of
    // passing through.
    if (myTargetRigidbody)
      myTargetRigidbody->SetVelocity(target.Up() * step * swipeDistanceY / 5.0f +
                                     target.Forward() * step * 50.0f * moveSpeed);
  } else {
    if (myTargetRigidbody) myTargetRigidbody->SetVelocity(vec3(0.0f));
    target.Translate(vec3(0.0f, swipeDistanceY / 10000.0f, moveSpeed * step * 1.5f), Space::Self);
  }
  // TouchHeld sets this to 1 when the hold starts, so the arrow fades out over one second of
  // scaled time. TouchEnds restores the full alpha for the next hold.
  arrowAlpha -= step;
  SetMarkAlpha(holdMark.get(), arrowAlpha);
}

void MoveCamera::SlideMove() {
  const float step = Engine::Get().time.deltaTime / timeSpeed;
  Transform& target = myTargetTransform->transform;
  if (!targetWumble) {
    if (boolHit) {
      if (myTargetRigidbody) myTargetRigidbody->SetVelocity(target.Forward() * step * swipeDistanceY * 0.5f);
    } else {
      if (myTargetRigidbody) myTargetRigidbody->SetVelocity(vec3(0.0f));
      target.Translate(vec3(0.0f, 0.0f, swipeDistanceY * step / 100.0f), Space::Self);
    }
  } else {
    // The approach heads for a point 0.1 above the wumble's origin. A 100-pixel swipe moves 0.01
    // per call, and MoveTowards can't overshoot the point.
    const vec3 aim = targetWumble->transform.Position() + vec3(0.0f, 0.1f, 0.0f);
    target.SetPosition(MoveTowards(target.Position(), aim, swipeDistanceY / 10000.0f));
  }
}

void MoveCamera::LateUpdate() {
  if (!myTargetTransform) return;
  const float dt = Engine::Get().time.deltaTime;
  Transform& target = myTargetTransform->transform;
  Transform* camera = camTransform ? &camTransform->transform : nullptr;

  if (!targetWumble) {
    // The view pitches down the higher it is; the target stays level.
    const float t = Clamp01(dt / timeSpeed * 2.0f);
    if (camera) {
      const vec3 e = camera->LocalEulerAngles();
      const quat pitch = EulerToQuat(vec3(target.LocalPosition().y * cameraAngle, e.y, e.z));
      camera->SetLocalRotation(SlerpRotation(camera->LocalRotation(), pitch, t));
    }
    const quat level = EulerToQuat(vec3(0.0f, target.EulerAngles().y, 0.0f));
    target.SetRotation(SlerpRotation(target.Rotation(), level, t));
  } else {
    // Measured from the rig, not the target, because the rig carries the visible camera. A
    // direction of almost no length has no rotation, so the turn is then skipped.
    const vec3 look = BonePosition(*targetWumble, LOOK_BONE) - transform().Position();
    if (glm::dot(look, look) > 1e-10f)
      target.SetRotation(
          SlerpRotation(target.Rotation(), LookRotation(look), Clamp01(dt / timeSpeed * 3.0f)));
    // The camera's own pitch from the free view is eased back to none, as the rig's rotation alone
    // now does the aiming.
    if (camera)
      camera->SetLocalRotation(
          SlerpRotation(camera->LocalRotation(), quat(1, 0, 0, 0), Clamp01(dt / timeSpeed * 2.0f)));
  }

  PlaceAimingMark();

  // Out of the room (through a gap in the walls): back to the middle.
  const vec3 p = target.Position();
  // TouchHeld keeps the target in bounds only while a finger is down; this check also runs without
  // a touch.
  if (p.z >= 10.2f || p.z <= -10.2f || p.x >= 7.2f || p.x <= -7.2f)
    target.SetLocalPosition(vec3(0.0f, 5.0f, 0.0f));

  // The clamp keeps a long frame from overshooting: a product of 0.06 covers 6 percent of the
  // remaining way, and anything above 1 lands exactly on the target.
  const float follow = Clamp01(dt * FollowRate());
  Transform& rig = transform();
  rig.SetPositionAndRotation(glm::mix(rig.Position(), target.Position(), follow),
                             LerpRotation(rig.Rotation(), target.Rotation(), follow));
}

void MoveCamera::PlaceAimingMark() {
  if (!targetWumble) {
    Show(aimingMark, false);
    Show(aimingOffBtn, false);
    return;
  }
  // The button stays up at any distance while a wumble is aimed at, so the aim can be dropped even
  // when the mark is hidden close by.
  Show(aimingOffBtn, true);
  if (distanceToWumble <= 0.3f) {
    Show(aimingMark, false);
    return;
  }
  Show(aimingMark, true);
  // The mark fades on approach: alpha is 0.7 at distance 2, 0.2 at 1 and reaches 0 at 0.6.
  SetMarkAlpha(aimingMark.get(), distanceToWumble * 0.5f - 0.3f);
  Camera* camera = camTransform ? camTransform->GetComponent<Camera>() : nullptr;
  if (!camera || !aimingMark) return;
  const Screen& screen = Engine::Get().screen;
  const vec3 onScreen = camera->WorldToScreenPoint(BonePosition(*targetWumble, AIM_BONE), screen);
  vec3 p = OverlayPoint(vec2(onScreen));
  p.y += 1.0f;
  aimingMark->transform.SetPosition(p);
}

const CameraViewpoint& MoveCamera::Viewpoint(int k) const {
  const int n = static_cast<int>(viewpoints.size());
  // Wraps in both directions: with five viewpoints, -1 gives -1 + 5 = 4, the last one, and 5 gives
  // 0. The list must not be empty, as its size is the divisor.
  return viewpoints[static_cast<size_t>(((k % n) + n) % n)];
}

void MoveCamera::JumpToViewpoint(int k) {
  const CameraViewpoint& v = Viewpoint(k);
  // Rig and target take the same pose, and the velocity is cleared. Moving only one of them would
  // give a glide instead of a jump.
  transform().SetLocalPosition(v.position);
  transform().SetLocalEulerAngles(v.eulerAngles);
  if (myTargetTransform) {
    myTargetTransform->transform.SetLocalPosition(v.position);
    myTargetTransform->transform.SetLocalEulerAngles(v.eulerAngles);
  }
  if (myTargetRigidbody) myTargetRigidbody->SetVelocity(vec3(0.0f));
}

// Clearing the handle is enough: the next LateUpdate hides the mark and button and levels the
// view.
void MoveCamera::AimingOff() { targetWumble = {}; }

void MoveCamera::RestartVerticalSlide() {
  const vec2 pointer = Engine::Get().input.PointerPosition();
  if (touchMark) touchMark->transform.SetPosition(OverlayPoint(pointer));
  // Only the vertical start is moved to the finger, so the slide begins again from zero while a
  // sideways swipe goes on turning the view.
  touchDownPos.y = pointer.y;
}

void MoveCamera::SetMarkAlpha(GameObject* mark, float alpha) {
  if (!mark) return;
  // The colour is set to white along with the alpha, so any other tint on the mark is replaced.
  if (auto* g = mark->GetComponent<ui::Graphic>()) g->SetColor(vec4(1.0f, 1.0f, 1.0f, alpha));
}

void MoveCamera::RemapReferences(const ReferenceMap& map) {
  // Each handle this component holds has to be listed, or after remapping it would still refer to
  // the object it had before.
  map.Remap(targetWumble);
  map.Remap(touchMark);
  map.Remap(holdMark);
  map.Remap(aimingMark);
  map.Remap(aimingOffBtn);
  map.Remap(Camera2D);
  map.Remap(camTransform);
  map.Remap(myTargetTransform);
  map.Remap(myTargetRigidbody);
}

void MoveCamera::RegisterMethods(MethodTable<MoveCamera>& t) {
  t.Add("AimingOff", &MoveCamera::AimingOff);
  t.Add("JumpToViewpoint", &MoveCamera::JumpToViewpoint);
}

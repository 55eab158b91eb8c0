#include "creatures/TutorialCharacterMotion.h"

#include "platform/Engine.h"
#include "platform/Log.h"

#include <algorithm>
#include <cmath>

using namespace platform;

void TutorialCharacterMotion::Awake() {
  animator = GetComponent<Animator>();
  if (Animator* a = animator.get()) locomotion.emplace(*a);
  COMMON = Engine::Get().world.Find("Common");
}

void TutorialCharacterMotion::Update() {
  // The animator may come with the body after this component (a figure
  // assembled at run time).
  if (!locomotion)
    if (Animator* a = GetComponent<Animator>()) {
      animator = a;
      locomotion.emplace(*a);
    }
  if (faceYaw) {
    const float left = std::remainder(*faceYaw - transform().EulerAngles().y, 360.0f);
    constexpr float CLOSE_ENOUGH = 4.0f;
    constexpr float TURN_GAIN = 3.0f;  // degrees per second per degree left
    if (std::abs(left) < CLOSE_ENOUGH || faceTime >= FACE_SECONDS) {
      faceYaw.reset();
    } else {
      direction = std::clamp(left * TURN_GAIN, -360.0f, 360.0f);
      faceTime += Engine::Get().time.deltaTime;
    }
  }
  if (locomotion) locomotion->Do(speed, direction);
  // A turn asked for by a tap is one nudge, not a spin.
  direction = 0.0f;
}

void TutorialCharacterMotion::FaceYaw(float yaw) {
  faceYaw = yaw;
  faceTime = 0.0f;
}

void TutorialCharacterMotion::Move() {
  speed = MOVE_SPEED;
  Log::Info("動くよ");
}

void TutorialCharacterMotion::RemapReferences(const ReferenceMap& map) {
  map.Remap(animator);
  map.Remap(COMMON);
}

void TutorialCharacterMotion::RegisterMethods(MethodTable<TutorialCharacterMotion>& t) {
  t.Add("Move", &TutorialCharacterMotion::Move);
}

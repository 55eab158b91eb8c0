#include "creatures/WalkDriver.h"

using namespace platform;

WalkDriver::WalkDriver(Animator& animator)
    : anim(&animator),
      speedId(animator.ParameterId("Speed")),
      angularSpeedId(animator.ParameterId("AngularSpeed")),
      directionId(animator.ParameterId("Direction")) {}

void WalkDriver::Do(float speed, float direction) { Do(speed, direction, Engine::Get().time.deltaTime); }

void WalkDriver::Do(float speed, float direction, float deltaTime) {
  Animator* a = anim.get();
  if (!a) return;
  const AnimatorStateInfo current = a->GetCurrentAnimatorStateInfo(0);
  const bool inTransition = a->IsInTransition(0);

  // Standing still starts walking at once; otherwise speed changes ease in.
  const float speedDamp = current.IsName("Locomotion.Idle") ? 0.0f : SPEED_DAMP_TIME;
  a->SetFloat(speedId, speed, speedDamp, deltaTime);

  // Turning while walking (or blending into or out of it) eases in; a turn
  // from standing is taken at once.
  const float angularDamp =
      current.IsName("Locomotion.WalkRun") || inTransition ? ANGULAR_SPEED_DAMP_TIME : 0.0f;
  a->SetFloat(angularSpeedId, direction / DIRECTION_RESPONSE_TIME, angularDamp, deltaTime);

  // A turn already under way keeps the direction it started with.
  const bool turning = current.IsName("Locomotion.TurnOnSpot") ||
                       current.IsName("Locomotion.PlantNTurnLeft") ||
                       current.IsName("Locomotion.PlantNTurnRight");
  a->SetFloat(directionId, direction, turning || inTransition ? HOLD_DAMP_TIME : 0.0f, deltaTime);
}

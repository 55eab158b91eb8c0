#include "creatures/TutorialCharacterMotion.h"

#include "platform/Engine.h"
#include "platform/Log.h"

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
  if (locomotion) locomotion->Do(speed, direction);
  // A turn asked for by a tap is one nudge, not a spin.
  direction = 0.0f;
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

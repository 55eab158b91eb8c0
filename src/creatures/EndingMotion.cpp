#include "creatures/EndingMotion.h"

using namespace platform;

void EndingMotion::Start() { animator = GetComponent<Animator>(); }

void EndingMotion::Update() {
  Animator* a = animator.get();
  if (!a) return;
  // Once a reaction plays, let it finish; once it has, ask for another.
  a->SetInteger("Spray", state.IsTag("spray") ? 0 : Engine::Get().random.Range(1, 5));
  state = a->GetCurrentAnimatorStateInfo(0);
}

void EndingMotion::RemapReferences(const ReferenceMap& map) { map.Remap(animator); }

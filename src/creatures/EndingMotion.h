#pragma once
// A wumble of the ending's parade: it sprays without end, asking for a new
// spray reaction whenever the controller has left the last one.

#include "platform/Object.h"
#include "platform/anim/Animator.h"

class EndingMotion : public platform::Behaviour<EndingMotion> {
  WUMBLES_COMPONENT(EndingMotion)

 public:
  platform::Ref<platform::Animator> animator;
  platform::AnimatorStateInfo state;

  void Start() override;
  void Update() override;
  void RemapReferences(const platform::ReferenceMap& map) override;
};

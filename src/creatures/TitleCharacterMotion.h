#pragma once
// A wumble wandering on the title screen: dressed as myWumbleNo on its first
// frame, a new speed and turn every ten seconds, put back on its feet when
// it drops into the trigger named "FLOOR".

#include "creatures/WalkDriver.h"
#include "platform/Object.h"
#include "platform/anim/Animator.h"

#include <cstdint>
#include <optional>

class TitleCharacterMotion : public platform::Behaviour<TitleCharacterMotion> {
  WUMBLES_COMPONENT(TitleCharacterMotion)

 public:
  platform::Ref<platform::Animator> animator;
  float speed = 0.0f;
  float direction = 0.0f;
  std::optional<WalkDriver> locomotion;
  int32_t totalTime = 0;
  int32_t myWumbleNo = 1;  // scene setting

  void Start() override;
  void Update() override;
  void OnTriggerEnter(platform::GameObject& other) override;
  void RemapReferences(const platform::ReferenceMap& map) override;
};

#pragma once
// The camera of the ending's transformation: in place of the room camera,
// the player's finger walks Satoko-as-a-wumble about the room. A slide up
// walks her forward (the farther, the faster), sideways turns her; the rig
// stays just inside the room from her and looks at her.

#include "creatures/WalkDriver.h"
#include "platform/Object.h"
#include "platform/anim/Animator.h"

class ObawumbleMoveCamera : public platform::Behaviour<ObawumbleMoveCamera> {
  WUMBLES_COMPONENT(ObawumbleMoveCamera)

 public:
  platform::Ref<platform::Animator> animator;  // the figure's animator
  float speed = 0.0f;                          // the finger's walking speed
  float direction = 0.0f;                      // the finger's turning
  WalkDriver locomotion;                       // over animator
  platform::ObjectHandle targetWumble;         // the figure walked and followed
  platform::vec3 touchDownPos{0.0f};           // where the touch began (pixels)
  float swipeDistanceX = 0.0f;                 // pointer offset from touchDownPos
  float swipeDistanceY = 0.0f;

  // Pointer pixels per unit of speed and of direction.
  static constexpr float SWIPE_PER_UNIT = 50.0f;

  // Hands over the figure to walk and follow (the ending's transformation).
  void Follow(platform::GameObject& figure);

  void Update() override;
  void LateUpdate() override;
  void RemapReferences(const platform::ReferenceMap& map) override;
};

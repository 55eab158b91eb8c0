#pragma once
// The tutorial's wumble. It stands where the tutorial puts it and walks
// only when told to (Move); each frame it feeds its speed and turn to the
// walk driver and then lets the turn go, so that a turn asked for by a tap
// is a single nudge. The tutorial's taps count on touchCount and pop it
// into myWumbleHeart hearts.

#include "creatures/WalkDriver.h"
#include "platform/Object.h"
#include "platform/anim/Animator.h"

#include <cstdint>
#include <optional>

class TutorialCharacterMotion : public platform::Behaviour<TutorialCharacterMotion> {
  WUMBLES_COMPONENT(TutorialCharacterMotion)

 public:
  platform::Ref<platform::Animator> animator;
  float speed = 0.0f;      // walking speed fed to the walk driver
  float direction = 0.0f;  // turning input in degrees, let go after each frame
  std::optional<WalkDriver> locomotion;
  int32_t touchCount = 0;  // taps received
  int32_t myWumbleNo = 0;
  int32_t myWumbleHeart = 0;  // hearts given when popped
  int32_t myWumblePower = 0;
  platform::ObjectHandle COMMON;  // the scene's "Common" object

  // The walking speed Move sets.
  static constexpr float MOVE_SPEED = 3.0f;

  void Awake() override;
  void Update() override;
  // Starts walking (speed 3); called by the tutorial by name.
  void Move();

  // Turns the figure on the spot until it faces the world yaw (degrees), for
  // at most FACE_SECONDS: each frame's turn input is then what is left of the
  // turn (a tap's look at the camera asks for it; a bare nudge of direction
  // still lasts one frame).
  void FaceYaw(float yaw);
  [[nodiscard]] bool IsFacing() const { return faceYaw.has_value(); }
  static constexpr float FACE_SECONDS = 1.5f;

  void RemapReferences(const platform::ReferenceMap& map) override;
  static void RegisterMethods(platform::MethodTable<TutorialCharacterMotion>& t);

 private:
  std::optional<float> faceYaw;
  float faceTime = 0.0f;
};

#pragma once
// The tutorial's camera. It follows the room camera's design in a simpler
// form: a slide turns the view and a press held still for holdTime flies it
// forward, but only while the tutorial allows it (cantMove blocks every
// press, cantMoveHoldUpDown blocks turning and rising). It tells the
// tutorial's director when a hold is recognised, when the finger is lifted
// and when the view has come within reach of what it aims at.
//
// The gestures move the camera target (myTargetTransform, a small physical
// body carrying the hit checker); after the frame's other updates the rig
// (this component's object, the main camera's parent) eases after it.

#include "platform/Camera.h"
#include "platform/Object.h"
#include "platform/physics/Physics.h"
#include "state/ComfortSettings.h"

class TutorialMoveCamera : public platform::Behaviour<TutorialMoveCamera> {
  WUMBLES_COMPONENT(TutorialMoveCamera)

 public:
  // Largest pointer offset, in pixels, that a slide counts.
  static constexpr float CLAMP_X = 500.0f;
  static constexpr float CLAMP_Y = 500.0f;
  // Within this distance of what it aims at, the view stops for the taps.
  static constexpr float STOP_DISTANCE = 0.4f;
  // The aiming mark's place on a wumble.
  static constexpr const char* AIM_BONE = "metarig/hips/spine/neck/head/aimingTarget";

  bool boolHold = false;                // a hold is recognised and the finger is still down
  bool boolHit = false;                 // the camera target touches the room (the hit checker)
  platform::ObjectHandle targetWumble;  // what the view aims at; none: free looking
  bool cantMove = false;                // every press is ignored (the release still runs)
  bool cantMoveHoldUpDown = false;      // slides do not turn and holds do not rise or sink
  platform::ObjectHandle camPos;        // when set, the target is pinned to it every frame
  platform::vec3 touchDownPos{0.0f};    // where the finger went down (pixels); zero: none
  float displayRatio = 1.0f;            // 640 / screen height
  float swipeDistanceX = 0.0f;          // pointer offset from touchDownPos, clamped
  float swipeDistanceY = 0.0f;
  float holdCountTimer = 0.0f;  // seconds the finger has stayed near touchDownPos
  float arrowAlpha = 0.0f;      // opacity of holdMark
  float holdTime = 0.2f;        // seconds of stillness that make a hold

  // Scene objects (set by the scene set-up).
  platform::ObjectHandle touchMark;          // overlay ring at the finger
  platform::ObjectHandle holdMark;           // overlay arrow of a hold (never shown here)
  platform::ObjectHandle aimingMark;         // overlay marker over what the view aims at
  platform::ObjectHandle MainCamera;         // the main camera's object (found at start when empty)
  float cameraAngle = 4.0f;                  // degrees of pitch per unit of the rig's local height
  platform::Ref<platform::Camera> Camera2D;  // the overlay camera
  platform::ObjectHandle handMark;           // the tutorial's pointing hand
  platform::vec3 targetPosition{0.0f};
  platform::ObjectHandle myTargetTransform;              // the camera target
  platform::Ref<platform::Rigidbody> myTargetRigidbody;  // its body
  float camSmooth = 10.0f;                               // follow rate of the rig, per second

  void Start() override;
  void Update() override;
  void LateUpdate() override;

  // Reports of the camera target's hit checker (called by name).
  // The target bumped into the room; on the floor the vertical slide starts
  // again from the finger's height.
  void CamTargetHitEnter(bool ground);
  void CamTargetHitExit();
  // The target flew into the marker "CamLookPos": the view stops, the
  // director is told, and the view turns to the wumble.
  void CamLookPosFound();

  void RemapReferences(const platform::ReferenceMap& map) override;
  static void RegisterMethods(platform::MethodTable<TutorialMoveCamera>& t);

 private:
  void HoldMove();
  void PlaceAimingMark();
  [[nodiscard]] platform::vec3 OverlayPoint(platform::vec2 screenPoint) const;  // through Camera2D

  // The hold time with the player's longer hold delay, if chosen.
  [[nodiscard]] float HoldSeconds() const { return holdTime + ComfortSettings::ExtraHoldDelay(); }
  // The follow rate, gentler under reduced motion.
  [[nodiscard]] float FollowRate() const {
    return ComfortSettings::ReducedMotion() ? camSmooth * ComfortSettings::GENTLE_FOLLOW : camSmooth;
  }
};

#pragma once
// The room camera. One finger looks about the room: a slide turns the view
// (sideways) and moves it forward or back (up and down); a press held still
// for holdTime becomes a hold that flies the view forward, lifted or lowered
// by sliding up or down. While a wumble is aimed at (targetWumble), sideways
// slides orbit about it and upward slides approach it, slower and slower.
//
// The gestures never move the camera itself: they move the camera target,
// a small physical body (myTargetTransform, myTargetRigidbody) that bumps
// into the room's walls and furniture. After the frame's other updates the
// rig (this component's object, the main camera's parent) eases after it.
// Every speed and timer is divided by timeSpeed, the time magic's factor,
// so the camera keeps its real-time pace under the quick and slow magics.

#include "platform/Camera.h"
#include "platform/Object.h"
#include "platform/physics/Physics.h"
#include "state/ComfortSettings.h"
#include "world/RoomView.h"

#include <array>

class MoveCamera : public platform::Behaviour<MoveCamera> {
  WUMBLES_COMPONENT(MoveCamera)

 public:
  // Largest pointer offset, in pixels, that a slide counts.
  static constexpr float CLAMP_X = 500.0f;
  static constexpr float CLAMP_Y = 500.0f;

  // The box the camera target is kept in while a touch moves it.
  static constexpr platform::vec3 ROOM_MIN{-7.05f, 0.2f, -9.8f};
  static constexpr platform::vec3 ROOM_MAX{7.0f, 8.8f, 10.0f};

  bool boolHold = false;                // the current touch has become a hold
  bool boolHit = false;                 // the camera target touches a collider
  platform::ObjectHandle targetWumble;  // the wumble the view aims at, or none
  float moveSpeed = 1.0f;               // forward speed factor of the hold
  platform::vec3 instantPos{0.0f};      // where to put the target at once; zero: nowhere
  float distanceToWumble = 0.0f;        // target to targetWumble; 0 without one
  float timeSpeed = 1.0f;               // the time magic's factor; 1 normally
  float displayRatio = 1.0f;            // 640 / screen height, set at scene start
  platform::vec3 touchDownPos{0.0f};    // where the touch began (pixels); zero: no touch tracked
  float swipeDistanceX = 0.0f;          // pointer offset from touchDownPos, clamped
  float swipeDistanceY = 0.0f;
  float holdCountTimer = 0.0f;  // how long the pointer has stayed near its start
  float arrowAlpha = 0.0f;      // opacity of the hold mark

  // Scene objects (set by the scene set-up).
  platform::ObjectHandle touchMark;          // overlay mark at the finger
  platform::ObjectHandle holdMark;           // overlay image of a hold; fades out
  platform::ObjectHandle aimingMark;         // overlay image over the aimed wumble's head
  platform::ObjectHandle aimingOffBtn;       // button that ends the aiming
  platform::Ref<platform::Camera> Camera2D;  // the overlay camera
  platform::ObjectHandle camTransform;       // the main camera's object (set at scene start)

  float holdTime = 0.2f;                                 // seconds of stillness that make a hold
  float cameraAngle = 4.0f;                              // degrees of camera pitch per unit of target height
  platform::ObjectHandle myTargetTransform;              // the camera target
  platform::Ref<platform::Rigidbody> myTargetRigidbody;  // its body
  float camSmooth = 10.0f;                               // follow rate of the rig, per second

  // The fixed viewpoints, in the order the viewpoint button visits them
  // (a scene setting; ROOM_VIEWPOINTS by default).
  std::array<CameraViewpoint, 4> viewpoints = ROOM_VIEWPOINTS;

  void Start() override;
  void Update() override;
  void LateUpdate() override;

  // The fixed viewpoint of row k; k is taken modulo the number of rows, so
  // any count of presses names a row.
  [[nodiscard]] const CameraViewpoint& Viewpoint(int k) const;
  // Puts both the rig and the camera target at row k's local position and
  // rotation at once and stops the target; the follow then holds it there.
  void JumpToViewpoint(int k);
  // Ends the aiming (the aim-off button): the view stops following a wumble.
  void AimingOff();
  // The camera target landed on the floor: the touch mark moves to the
  // finger and the vertical slide counts again from the finger's height.
  void RestartVerticalSlide();

  void RemapReferences(const platform::ReferenceMap& map) override;
  static void RegisterMethods(platform::MethodTable<MoveCamera>& t);

 private:
  void HoldMove();
  void SlideMove();
  void TouchBegins(platform::vec2 pointer);
  void TouchHeld(platform::vec2 pointer);
  void TouchEnds();
  void PlaceAimingMark();
  void SetMarkAlpha(platform::GameObject* mark, float alpha);
  [[nodiscard]] platform::vec3 OverlayPoint(platform::vec2 screenPoint) const {
    return ::OverlayPoint(Camera2D.get(), screenPoint);
  }

  // The hold time with the player's longer hold delay, if chosen.
  [[nodiscard]] float HoldSeconds() const { return holdTime + ComfortSettings::ExtraHoldDelay(); }
  // The follow rate, gentler under reduced motion.
  [[nodiscard]] float FollowRate() const {
    return ComfortSettings::ReducedMotion() ? camSmooth * ComfortSettings::GENTLE_FOLLOW : camSmooth;
  }
};

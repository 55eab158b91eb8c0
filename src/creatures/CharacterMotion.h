#pragma once
// The behaviour of one wumble in the room. Every 60th frame it samples a
// decision: mostly a new walking speed and turn, sometimes an action (jump,
// dive, and, depending on the player's level when the wumble arrived, sit,
// doze, crawl, breakdance or climb a wall). Every frame it feeds its walk
// driver and steps the action flags into its animation controller. It
// reacts to what its character controller bumps into (walls, obstacles, the
// reset area) and blows a sleep bubble while it dozes.
//
// The room's taps work on its public touch state: isTouching (noticed the
// player), touchCount (sprays), Single_Spray (play a spray reaction),
// Sleep (cleared to wake it), speed and direction (turned to the camera),
// and DieAction (also by name). The motion is switched off (disabled) for
// wumbles that stand at their fixed place.

#include "creatures/WalkDriver.h"
#include "platform/Object.h"
#include "platform/anim/Animator.h"

#include <cstdint>
#include <optional>
#include <string_view>

class CharacterMotion : public platform::Behaviour<CharacterMotion> {
  WUMBLES_COMPONENT(CharacterMotion)

 public:
  // Levels from which the decision draw offers each action.
  static constexpr int SIT_LEVEL = 6;
  static constexpr int SLEEP_LEVEL = 9;
  static constexpr int PRONE_LEVEL = 14;
  static constexpr int BREAKDANCE_LEVEL = 20;
  static constexpr int CLIMB_LEVEL = 24;
  // A climbing wumble stops at this local height and hangs just above it.
  static constexpr float CLIMB_TOP = 5.0f;
  static constexpr float CLIMB_HANG = 5.1f;
  // Where the reset area puts a wumble back.
  static constexpr platform::vec3 RESET_POSITION{0.0f, 1.0f, 0.0f};
  static constexpr const char* BALLOON_BONE = "metarig/hips/spine/neck/head/nose";

  platform::Ref<platform::Animator> animator;
  bool Single_Jump = false;
  bool Single_Dive = false;
  bool Single_Spray = false;
  bool Single_ClimbJump = false;
  bool Climb = false;
  bool Prone = false;
  bool Sit = false;
  bool Sleep = false;
  bool BreakDance = false;
  platform::vec3 m_Target{0.0f};
  float speed = 3.0f;
  float direction = 0.0f;
  std::optional<WalkDriver> locomotion;
  int32_t touchCount = 0;
  int32_t totalTime = 0;
  bool isTouching = false;
  bool isSweat = false;
  int32_t level = 0;
  int32_t myWumbleNo = 0;
  int32_t myWumbleHeart = 0;
  platform::ObjectHandle balloon;
  platform::ObjectHandle balloonModel;  // template
  platform::AnimatorStateInfo state;
  bool isEternalAction = false;

  void Start() override;
  void Update() override;
  void OnDestroy() override;
  void OnControllerColliderHit(const platform::ControllerHit& hit) override;
  void OnTriggerEnter(platform::GameObject& other) override;

  // Starts dying ("Die"); the controller plays the dying states once.
  void DieAction();
  // Clears every action flag.
  void ResetAction();
  // A tap wakes a dozing wumble: Sleep cleared, the controller told and the
  // bubble taken away at once (not at the next action step).
  void WakeUp();

  // Turns the wumble on the spot until it faces the world yaw (degrees), for
  // at most FACE_SECONDS: the turn input follows what is left of the turn
  // each frame, so the wumble stops facing the way asked, and the decision
  // samples meanwhile leave its turning and standing alone. A tap's look at
  // the camera asks for it.
  void FaceYaw(float yaw);
  [[nodiscard]] bool IsFacing() const { return faceYaw.has_value(); }
  static constexpr float FACE_SECONDS = 1.5f;

  // The controller's current state on layer 0, read now (empty without an
  // animator). The taps test it for "Locomotion.Sleep", "Locomotion.Dying"
  // and "Locomotion.Death".
  [[nodiscard]] platform::AnimatorStateInfo CurrentState() const;
  [[nodiscard]] bool IsSleepingState() const;  // "Locomotion.Sleep"
  [[nodiscard]] bool IsDyingState() const;     // "Locomotion.Dying" or "Locomotion.Death"

  // The decision sample on its own (normally every 60th frame): reads the
  // game time and draws the next wander or action.
  void SampleDecision();
  // What a decision draw b (0 to 49) does: 1-3 jump, 4-6 dive, 7 crawl,
  // 8 sit, 9-10 doze, 11-12 breakdance, 13-14 climb (each only from its
  // level on, else nothing), 0 and 15-49 a new wander.
  void ApplyDecision(int b);
  // Bumping into a wall draws r from 1 to WallDrawLimit(level) - 1:
  // 1-5 settles (no more wall reactions), 6-10 sits, 11-15 climbs.
  [[nodiscard]] static int WallDrawLimit(int level);
  void ReactToWall(int r);

  // A wumble's character controller and the capsule of its own "BODY"
  // (which takes the taps) share the wumble layer; left colliding, every
  // move would push the controller out of its own body. Makes the physics
  // ignore wumble against wumble (so wumbles also walk through one another).
  static void KeepWumbleBodiesApart();

  void RemapReferences(const platform::ReferenceMap& map) override;
  static void RegisterMethods(platform::MethodTable<CharacterMotion>& t);

 private:
  void KeepFacing();
  std::optional<float> faceYaw;
  float faceTime = 0.0f;
  void ActionStep();
  void _Jump();
  void _Dive();
  void _Spray();
  void _BreakDance();
  void ProcessMatchTarget();
  void _ClimbJump();
  void _Climb();
  void _Prone();
  void ClimbTop();
  void UpdateBalloon();
  void RemoveBalloon();
  // Runs a one-shot: asks for it until the controller is in stateName.
  void OneShot(bool& flag, const char* parameter, const char* stateName);
};

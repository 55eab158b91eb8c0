/*
 * Decides what a wumble does by itself and passes it to its animator. Random draws, walls and
 * outside calls only raise request flags or set speed and direction; ActionStep turns these into
 * animator parameters once a frame. It reads the animator's state at its end, so the one-shots of
 * the next frame see what the animator had taken up by then. Climb, Sit, Prone and Sleep last
 * until their flag is lowered, while jump, dive, spray and breakdance lower their own.
 */
#include "creatures/CharacterMotion.h"

#include "creatures/Ports.h"
#include "platform/Engine.h"
#include "platform/Layers.h"
#include "platform/physics/Physics.h"
#include "platform/render/ParticleSystem.h"
#include "state/DataManager.h"

#include <algorithm>
#include <cmath>

using namespace platform;

namespace {

// The particle template of the sweat a wumble breaks into at the top of a wall.
ObjectHandle SweatTemplate() {
  const WumbleParticles* touch = WumbleParticles::Find();
  return touch ? touch->SweatTemplate() : ObjectHandle();
}

// Ray casts of a wumble see the room, never a wumble (its own capsule
// included) nor the camera's body.
constexpr uint32_t ROOM_MASK =
    ALL_LAYERS & ~((1u << LAYER_WUMBLE) | (1u << LAYER_CAMERA) | (1u << LAYER_IGNORE_RAYCAST));

constexpr float CLIMB_JUMP_REACH = 0.1f;
// The landing point sits this far below the top of the obstacle's bounds.
constexpr float CLIMB_JUMP_TOP_INSET = 0.09f;

// Range leaves out its upper end, hence the + 1: DrawInclusive(0, 49) has 50 outcomes of 2% each.
int DrawInclusive(int from, int to) { return Engine::Get().random.Range(from, to + 1); }

}  // namespace

// Switches off collisions within the wumble layer, so wumbles do not push one another. The setting
// belongs to the physics world and not to one wumble, so it is asked for first and changed only if
// needed.
void CharacterMotion::KeepWumbleBodiesApart() {
  PhysicsWorld* physics = PhysicsWorld::Find();
  if (physics && !physics->GetIgnoreLayerCollision(LAYER_WUMBLE, LAYER_WUMBLE))
    physics->IgnoreLayerCollision(LAYER_WUMBLE, LAYER_WUMBLE);
}

void CharacterMotion::Start() {
  KeepWumbleBodiesApart();
  animator = GetComponent<Animator>();
  locomotion.reset();
  // Locomotion needs an animator; without one it stays empty and ActionStep passes it over.
  if (Animator* a = animator.get()) locomotion.emplace(*a);
  direction = static_cast<float>(DrawInclusive(-180, 179));
  // A copy: a later change of the level in DataManager does not reach this wumble.
  if (const DataManager* data = DataManager::Instance()) level = data->level;
}

// The order matters: KeepFacing comes after the random decision, so a requested heading overrides
// its speed and direction before ActionStep uses them.
void CharacterMotion::Update() {
  if (Engine::Get().time.frameCount % 60 == 0) SampleDecision();
  KeepFacing();
  ActionStep();
}

// A new request replaces the one under way and gets the full time again.
void CharacterMotion::FaceYaw(float yaw) {
  faceYaw = yaw;
  faceTime = 0.0f;
}

void CharacterMotion::KeepFacing() {
  if (!faceYaw) return;
  // The remainder gives the shorter way round, from -180 to 180. From heading 10 to 350 it is -20,
  // not 340, and the turn input becomes -60.
  const float left = std::remainder(*faceYaw - transform().EulerAngles().y, 360.0f);
  constexpr float CLOSE_ENOUGH = 4.0f;
  // The time limit ends the attempt for a wumble that cannot come round, which would otherwise
  // stand still for good.
  if (std::abs(left) < CLOSE_ENOUGH || faceTime >= FACE_SECONDS) {
    faceYaw.reset();
    direction = 0.0f;
    return;
  }
  // The turn input is a rate in degrees per second: three times what is
  // left makes a quick turn that slows as it comes round.
  constexpr float TURN_GAIN = 3.0f;
  direction = std::clamp(left * TURN_GAIN, -360.0f, 360.0f);
  speed = 0.0f;
  faceTime += Engine::Get().time.deltaTime;
}

// The bubble hangs below the wumble and goes with it.
void CharacterMotion::OnDestroy() { balloon = {}; }

// Runs every 60th frame, about once a second at 60 frames per second. A sample in second 20
// decides; the one in second 21 only stops the turn, so a wumble turns for about a second and then
// walks straight on at the speed drawn.
void CharacterMotion::SampleDecision() {
  totalTime = WholeGameSeconds(Engine::Get().time.time);
  if (totalTime % 10 != 0) {
    direction = 0.0f;  // a turn lasts until the next sample
    return;
  }
  ApplyDecision(DrawInclusive(0, 49));
}

// Of the 50 draws 36 wander (72%), 3 jump and 3 dive (6% each). An action above the wumble's level
// is not replaced by another: the draw passes and speed and direction stay as they were.
void CharacterMotion::ApplyDecision(int b) {
  switch (b) {
    case 1:
    case 2:
    case 3:
      Single_Jump = true;
      break;
    case 4:
    case 5:
    case 6:
      Single_Dive = true;
      break;
    case 7:
      if (level >= PRONE_LEVEL) Prone = true;
      break;
    case 8:
      if (level >= SIT_LEVEL) Sit = true;
      break;
    case 9:
    case 10:
      if (level >= SLEEP_LEVEL) Sleep = true;
      break;
    case 11:
    case 12:
      if (level >= BREAKDANCE_LEVEL) BreakDance = true;
      break;
    case 13:
    case 14:
      if (level >= CLIMB_LEVEL) Climb = true;
      break;
    default:  // 0 and 15 to 49: wander
      speed = static_cast<float>(DrawInclusive(0, 6));
      direction = static_cast<float>(DrawInclusive(-180, 179));
      break;
  }
}

void CharacterMotion::ActionStep() {
  if (locomotion) locomotion->Do(speed, direction);
  Animator* a = animator.get();
  if (!a) return;

  // One one-shot advances per frame.
  if (Single_Jump)
    _Jump();
  else if (Single_Dive)
    _Dive();
  else if (Single_Spray)
    _Spray();
  else if (BreakDance)
    _BreakDance();

  // Outside the chain above, so an obstacle is handled even while a one-shot is waiting.
  if (Single_ClimbJump) {
    ProcessMatchTarget();
    _ClimbJump();
  }

  // Climb goes before Sit and Sit before Prone when several are set. The last branch takes back
  // the parameters of all three once no flag is left.
  if (Climb) {
    if (transform().LocalPosition().y >= CLIMB_TOP)
      ClimbTop();
    else
      _Climb();
    // From here on, walls no longer draw a reaction for this wumble.
    isEternalAction = true;
  } else if (Sit) {
    a->SetBool("Sit", true);
    isEternalAction = true;
  } else if (Prone) {
    _Prone();
  } else {
    a->SetBool("Climb", false);
    a->SetBool("ClimbIdle", false);
    a->SetBool("Sit", false);
    a->SetBool("Prone", false);
    a->SetBool("ProneIdle", false);
  }

  UpdateBalloon();

  // Kept for the next frame: OneShot and _Spray compare against this copy.
  state = a->GetCurrentAnimatorStateInfo(0);
  // Dying plays once: the request ends as soon as it is taken.
  if (state.IsName("Locomotion.Dying")) a->SetBool("Die", false);
}

// Holds the parameter true frame after frame until the animator reports the named state, then
// lowers parameter and flag together. Lowering it at once could lose the request while the
// animator is still busy with another state, and leaving it up would ask for the action again.
void CharacterMotion::OneShot(bool& flag, const char* parameter, const char* stateName) {
  Animator* a = animator.get();
  if (!a) return;
  if (!state.IsName(stateName)) {
    a->SetBool(parameter, true);
  } else {
    a->SetBool(parameter, false);
    flag = false;
  }
}

void CharacterMotion::_Jump() { OneShot(Single_Jump, "Jump", "Locomotion.Jump"); }
void CharacterMotion::_Dive() { OneShot(Single_Dive, "Dive", "Locomotion.Dive"); }
void CharacterMotion::_BreakDance() { OneShot(BreakDance, "BreakDance", "Locomotion.BreakDance"); }

void CharacterMotion::_Spray() {
  Animator* a = animator.get();
  if (!a) return;
  // Asks for the tag instead of a name, because any of the four draws may have been taken; 0
  // stands for no request.
  if (!state.IsTag("spray")) {
    // Drawn anew every frame until the controller takes one.
    a->SetInteger("Spray", DrawInclusive(1, 4));
  } else {
    a->SetInteger("Spray", 0);
    Single_Spray = false;
  }
}

// Runs before _ClimbJump, so m_Target comes from an earlier frame. It applies only once the climb
// jump state is fully entered.
void CharacterMotion::ProcessMatchTarget() {
  Animator* a = animator.get();
  if (!a || a->IsInTransition(0)) return;
  if (!a->GetCurrentAnimatorStateInfo(0).IsName("Locomotion.ClimbJump")) return;
  a->MatchTarget(m_Target, quat(1.0f, 0.0f, 0.0f, 0.0f), vec3(1.0f), 0.0f, 0.15f, 0.2f);
}

void CharacterMotion::_ClimbJump() {
  Animator* a = animator.get();
  if (!a) return;
  const Transform& t = transform();
  const auto hit = Physics::Raycast(t.Position(), t.Forward(), CLIMB_JUMP_REACH, ROOM_MASK);
  const GameObject* other = hit ? hit->gameObject.get() : nullptr;
  if (other && other->CompareTag("Obstacle")) {
    const ColliderBounds bounds =
        hit->collider ? hit->collider->bounds() : ColliderBounds{hit->point, vec3(0.0f)};
    m_Target = hit->point;
    m_Target.y = bounds.center.y + bounds.extents.y - CLIMB_JUMP_TOP_INSET;
    a->SetBool("ClimbJump", hit->distance < CLIMB_JUMP_REACH);
  } else {
    a->SetBool("ClimbJump", false);
  }
}

void CharacterMotion::_Climb() {
  Animator* a = animator.get();
  if (!a) return;
  a->SetBool("ClimbIdle", true);
  a->SetBool("Climb", true);
  // The animator's "ClimbSpeed" sets the pace, and deltaTime makes it independent of the frame
  // rate: a value of 0.5 over 0.02 s lifts the wumble by 0.02.
  const float rise = a->GetFloat("ClimbSpeed") * 2.0f * Engine::Get().time.deltaTime;
  transform().Translate(vec3(0.0f, rise, 0.0f), Space::Self);
}

void CharacterMotion::_Prone() {
  Animator* a = animator.get();
  if (!a) return;
  a->SetBool("ProneIdle", true);
  a->SetBool("Prone", true);
  const float crawl = a->GetFloat("ProneSpeed") * Engine::Get().time.deltaTime;
  // Along the wumble's own forward axis, so a crawl follows its heading.
  transform().Translate(vec3(0.0f, 0.0f, crawl), Space::Self);
}

// Lowers "Climb" but leaves "ClimbIdle" as _Climb set it, and pins the height to CLIMB_HANG. While
// Climb stays set this can run again, so isSweat keeps the drops to a single set.
void CharacterMotion::ClimbTop() {
  if (Animator* a = animator.get()) a->SetBool("Climb", false);
  Transform& t = transform();
  vec3 p = t.LocalPosition();
  p.y = CLIMB_HANG;
  t.SetLocalPosition(p);
  if (isSweat) return;
  isSweat = true;
  const GameObject* sweat = SweatTemplate().get();
  if (!sweat) return;
  GameObject& drops = Instantiate(*sweat);
  drops.transform.SetPosition(t.Position() + VEC_UP * 0.1f);
  drops.SetParent(&gameObject());
  drops.SetActive(true);
  if (auto* particles = drops.GetComponent<ParticleSystem>()) particles->Play();
}

// Keeps the animator and the bubble in step with Sleep every frame. The handle check allows one
// bubble at a time.
void CharacterMotion::UpdateBalloon() {
  Animator* a = animator.get();
  if (!a) return;
  if (!Sleep) {
    a->SetBool("Sleep", false);
    RemoveBalloon();
    return;
  }
  a->SetBool("Sleep", true);
  if (balloon) return;
  const GameObject* model = balloonModel.get();
  if (!model) return;
  // A model without the nose bone gets the bubble on the wumble itself.
  GameObject* nose = gameObject().FindChild(BALLOON_BONE);
  GameObject& bubble = Instantiate(*model, nose ? nose : &gameObject());
  bubble.SetActive(true);
  bubble.transform.SetPosition((nose ? nose : &gameObject())->transform.Position());
  bubble.transform.SetEulerAngles(transform().EulerAngles());
  bubble.transform.SetLocalScale(vec3(1.0f));
  balloon = &bubble;
}

void CharacterMotion::RemoveBalloon() {
  if (GameObject* b = balloon.get()) Destroy(*b);
  balloon = {};
}

// Does at once what UpdateBalloon would do in the next ActionStep, so the bubble is not left over
// for a frame.
void CharacterMotion::WakeUp() {
  Sleep = false;
  if (Animator* a = animator.get()) a->SetBool("Sleep", false);
  RemoveBalloon();
}

void CharacterMotion::OnControllerColliderHit(const ControllerHit& hit) {
  GameObject* other = hit.other.get();
  if (!other) return;
  Animator* a = animator.get();
  if (other->CompareTag("Wall")) {
    // A crawl ends at a wall.
    if (a) {
      a->SetBool("Prone", false);
      a->SetBool("ProneIdle", false);
    }
    Prone = false;
    // Placed after the lowering of Prone, so a crawl ends at a wall even for a wumble that no
    // longer reacts to walls.
    if (isEternalAction) return;
    ReactToWall(DrawInclusive(1, WallDrawLimit(level) - 1));
  } else if (other->CompareTag("Obstacle")) {
    Single_ClimbJump = true;
  } else if (other->CompareTag("ResetArea")) {
    ResetAction();
    transform().SetPosition(RESET_POSITION);
  }
}

// One more than the highest draw, and with it what a wall can lead to. Below level 6 the draw is 1
// to 5, always nothing; from 6 to 16 it is 1 to 10, half of them sitting; from 17 to 25 it is 1 to
// 12, with 2 in 12 climbing; above 25 it is 1 to 15, a third each.
int CharacterMotion::WallDrawLimit(int level) {
  return level > 25 ? 16 : level > 16 ? 13 : level < 6 ? 6 : 11;
}

// Sit and Climb need not set isEternalAction here, since ActionStep does so when it carries them
// out.
void CharacterMotion::ReactToWall(int r) {
  if (r <= 5)
    isEternalAction = true;  // no action, and no more reacting to walls
  else if (r <= 10)
    Sit = true;
  else
    Climb = true;
}

void CharacterMotion::OnTriggerEnter(GameObject& other) {
  // The reset area under the room is a trigger: a controller passes into it
  // rather than running against it.
  if (other.CompareTag("ResetArea")) {
    ResetAction();
    transform().SetPosition(RESET_POSITION);
  }
}

void CharacterMotion::DieAction() {
  if (Animator* a = animator.get()) a->SetBool("Die", true);
}

// Lowers the requests only. The parameters for climbing, sitting, crawling and sleeping follow in
// the next ActionStep, which also removes the bubble.
void CharacterMotion::ResetAction() {
  BreakDance = false;
  Single_Jump = false;
  Single_Dive = false;
  Single_Spray = false;
  Single_ClimbJump = false;
  Climb = false;
  Prone = false;
  Sit = false;
  Sleep = false;
}

AnimatorStateInfo CharacterMotion::CurrentState() const {
  const Animator* a = animator.get();
  // Before Start the animator reference is still empty, so it is looked up; the state queries
  // therefore work on a fresh wumble too.
  if (!a) a = GetComponent<Animator>();
  return a ? a->GetCurrentAnimatorStateInfo(0) : AnimatorStateInfo{};
}

bool CharacterMotion::IsSleepingState() const { return CurrentState().IsName("Locomotion.Sleep"); }

// Covers both the fall and the state of lying dead, so it does not depend on "Die", which
// ActionStep lowers as soon as dying begins.
bool CharacterMotion::IsDyingState() const {
  const AnimatorStateInfo s = CurrentState();
  return s.IsName("Locomotion.Dying") || s.IsName("Locomotion.Death");
}

void CharacterMotion::RemapReferences(const ReferenceMap& map) {
  map.Remap(animator);
  map.Remap(balloon);
  map.Remap(balloonModel);
}

void CharacterMotion::RegisterMethods(MethodTable<CharacterMotion>& t) {
  t.Add("DieAction", &CharacterMotion::DieAction);
  t.Add("ResetAction", &CharacterMotion::ResetAction);
  t.Add("WakeUp", &CharacterMotion::WakeUp);
}

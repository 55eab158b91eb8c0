#pragma once
// The animation controller at run time: parameter values, the current state
// of each layer, cross-fades, the pose it writes to the bone objects, root
// motion (through the object's CharacterController when it has one) and
// target matching. Animators advance in the engine's animation stage, after
// the frame's updates and tweens, on scaled game time.

#include "platform/Engine.h"
#include "platform/anim/AnimatorController.h"

#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace platform {

// What a layer is playing.
struct AnimatorStateInfo {
  const AnimatorState* state = nullptr;
  float normalizedTime = 0.0f;  // whole part: loops played
  float length = 0.0f;          // seconds of one loop at speed 1
  [[nodiscard]] std::string_view name() const {
    return state ? std::string_view(state->name) : std::string_view();
  }
  [[nodiscard]] std::string_view tag() const {
    return state ? std::string_view(state->tag) : std::string_view();
  }
  [[nodiscard]] bool IsName(std::string_view n) const { return state && state->name == n; }
  [[nodiscard]] bool IsTag(std::string_view t) const { return state && state->tag == t; }
};

class Animator : public Behaviour<Animator> {
  WUMBLES_COMPONENT(Animator)
 public:
  Animator() = default;
  Animator(const Animator& other);

  bool applyRootMotion = true;
  float speed = 1.0f;

  // Replaces the controller: parameters take their defaults, every layer
  // starts in its default state.
  void SetController(std::shared_ptr<const AnimatorController> controller);
  [[nodiscard]] const AnimatorController* controller() const { return ctrl.get(); }

  // Parameters by name or by id (ParameterId); unknown names log and do nothing.
  [[nodiscard]] int ParameterId(std::string_view name) const;
  void SetFloat(std::string_view name, float value);
  void SetFloat(int id, float value);
  // Moves the value towards value, reaching it in about dampTime seconds;
  // dampTime 0 sets it at once.
  void SetFloat(std::string_view name, float value, float dampTime, float deltaTime);
  void SetFloat(int id, float value, float dampTime, float deltaTime);
  [[nodiscard]] float GetFloat(std::string_view name) const;
  [[nodiscard]] float GetFloat(int id) const;
  void SetInteger(std::string_view name, int value);
  [[nodiscard]] int GetInteger(std::string_view name) const;
  void SetBool(std::string_view name, bool value);
  [[nodiscard]] bool GetBool(std::string_view name) const;
  void SetTrigger(std::string_view name);
  void ResetTrigger(std::string_view name);

  // During a cross-fade the current state is the one being left.
  [[nodiscard]] AnimatorStateInfo GetCurrentAnimatorStateInfo(int layer) const;
  [[nodiscard]] AnimatorStateInfo GetNextAnimatorStateInfo(int layer) const;
  [[nodiscard]] bool IsInTransition(int layer) const;
  // Jumps to a state at once.
  void Play(std::string_view state, int layer = 0, float normalizedTime = 0.0f);

  // Moves the root so that it reaches position (per-axis weights) by
  // targetNormalizedTime of the current state, starting at
  // startNormalizedTime. Ignored during a transition; a new request
  // replaces the running one.
  void MatchTarget(vec3 position, quat rotation, vec3 positionWeight, float rotationWeight,
                   float startNormalizedTime, float targetNormalizedTime);
  [[nodiscard]] bool isMatchingTarget() const { return match.active; }

  // The root motion of the last update, in world space.
  [[nodiscard]] vec3 deltaPosition() const { return lastDeltaPosition; }
  [[nodiscard]] float deltaYaw() const { return lastDeltaYaw; }

  // Finds the bone objects again (after the model tree was changed).
  void Rebind();
  // One update: transitions, time, pose, root motion. The animation stage
  // calls it; tests may call it directly.
  void Advance(float deltaTime);

 private:
  struct Value {
    float f = 0.0f;
    float velocity = 0.0f;  // of damped floats
  };
  struct LayerRun {
    int current = -1;
    float time = 0.0f;  // normalised
    int next = -1;
    float nextTime = 0.0f;
    float fade = 0.0f;  // seconds into the transition
    float fadeLength = 0.0f;
  };
  struct ClipUse {
    int clip;
    float from, to;  // clip seconds, unwrapped
    bool loop;
    float weight;
    const AnimatorState* state;
  };
  struct Match {
    bool active = false;
    int state = -1;
    vec3 position{0.0f};
    vec3 weight{0.0f};
    float start = 0.0f, target = 1.0f;
  };

  void Reset();
  void Bind();
  [[nodiscard]] const Value* Find(std::string_view name, ParameterType type) const;
  [[nodiscard]] float StateLength(const AnimatorState& s) const;
  void StateClips(const AnimatorState& s, float nt0, float nt1, float weight,
                  std::vector<ClipUse>& out) const;
  [[nodiscard]] bool ConditionsHold(const AnimatorTransition& t, const LayerRun& run, float prevTime,
                                    bool loops) const;
  void ConsumeTriggers(const AnimatorTransition& t);
  void StepLayer(int index, float dt, std::vector<ClipUse>& uses);
  void ApplyPose(const std::vector<std::vector<ClipUse>>& uses, float dt);

  std::shared_ptr<const AnimatorController> ctrl;
  std::vector<Value> values;
  std::vector<LayerRun> layers;
  std::vector<ObjectHandle> bones;  // by model node
  std::vector<int> curveParams;     // float parameters driven by clip curves
  int rootNode = -1;
  bool bound = false;
  Match match;
  float matchPrevTime = 0.0f;
  vec3 lastDeltaPosition{0.0f};
  float lastDeltaYaw = 0.0f;
  mutable std::vector<std::string> warned;  // parameter names already logged
};

// The animation stage: advances every active Animator in creation order.
class AnimationSystem final : public FrameStage {
 public:
  explicit AnimationSystem(Engine& engine) : engine(engine) {}
  ~AnimationSystem() override;
  AnimationSystem(const AnimationSystem&) = delete;
  AnimationSystem& operator=(const AnimationSystem&) = delete;
  void Step(float deltaTime) override;

 private:
  Engine& engine;
};

// Makes an animation stage the engine's animation and teaches
// engine.resources to load models (.glb, .gltf) and controllers
// (.controller.json); keep it alive while the engine runs.
[[nodiscard]] std::unique_ptr<AnimationSystem> InstallAnimation(Engine& engine);

}  // namespace platform

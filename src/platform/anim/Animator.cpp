/*
 * Plays an AnimatorController on a tree of bone objects. For each active animator
 * AnimationSystem::Step calls Advance, which binds the bones if needed, steps each layer's state
 * machine into a list of weighted clip uses and feeds curves back into parameters. ApplyPose then
 * blends those clips, moves the object by root motion, writes the bones and pulls towards a match
 * target. State times are normalised: 1 is one pass, and looping states run on past it. values,
 * layers and bones share indices with the controller's parameters, its layers and the model's
 * nodes, so a new controller has to go through Reset.
 */
#include "platform/anim/Animator.h"

#include "platform/Log.h"
#include "platform/physics/Physics.h"

#include <algorithm>
#include <cmath>
#include <filesystem>

namespace platform {
namespace {

// The floor for lengths that are divided by, so that an empty clip or a zero fade gives no
// division by zero.
constexpr float kMinLength = 1e-4f;

// Brings an angle into -180 up to but not including 180: 190 becomes -170, and -190 becomes 170.
// fmod keeps the sign of its input, hence the correction for negative results.
float WrapAngle(float deg) {
  deg = std::fmod(deg + 180.0f, 360.0f);
  if (deg < 0) deg += 360.0f;
  return deg - 180.0f;
}

// The turn of q about the vertical axis, in degrees.
float YawOf(quat q) { return glm::degrees(2.0f * std::atan2(q.y, q.w)); }
quat YawQuat(float deg) { return glm::angleAxis(glm::radians(deg), VEC_UP); }

// Builds translation * rotation * scale directly: scaling the columns of the rotation matrix
// applies the scale first.
mat4 Compose(vec3 t, quat r, vec3 s) {
  mat4 m = glm::mat4_cast(r);
  m[0] *= s.x;
  m[1] *= s.y;
  m[2] *= s.z;
  m[3] = vec4(t, 1.0f);
  return m;
}

// Gives one weight per child, adding up to 1. The tree needs at least one child, and a Simple1D
// tree needs its children in rising order of threshold.
std::vector<float> BlendWeights(const BlendTree& tree, float x, float y) {
  const size_t n = tree.children.size();
  std::vector<float> w(n, 0.0f);
  if (n == 1) {
    w[0] = 1.0f;
    return w;
  }
  if (tree.type == BlendTree::Type::Simple1D) {
    if (x <= tree.children.front().threshold) {
      w.front() = 1.0f;
    } else if (x >= tree.children.back().threshold) {
      w.back() = 1.0f;
    } else {
      for (size_t i = 0; i + 1 < n; ++i) {
        const float a = tree.children[i].threshold, b = tree.children[i + 1].threshold;
        if (x >= a && x <= b) {
          // With thresholds 0, 2 and 6, x = 3 lies a quarter of the way from 2 to 6, so those two
          // children get 0.75 and 0.25. Equal thresholds would divide by zero, so the first of the
          // pair takes everything.
          const float u = b > a ? (x - a) / (b - a) : 0.0f;
          w[i] = 1.0f - u;
          w[i + 1] = u;
          break;
        }
      }
    }
    return w;
  }
  // Freeform Cartesian: gradient bands between every pair of children.
  const vec2 p(x, y);
  float total = 0.0f;
  for (size_t i = 0; i < n; ++i) {
    const vec2 pi = tree.children[i].position;
    float wi = 1.0f;
    for (size_t j = 0; j < n; ++j) {
      if (i == j) continue;
      const vec2 pij = tree.children[j].position - pi;
      const float len2 = glm::dot(pij, pij);
      // Two children at the same place have no direction between them, and dividing by len2 would
      // fail.
      if (len2 < 1e-12f) continue;
      // Against one neighbour the weight falls from 1 at this child to 0 at the other, and the
      // smallest result over all neighbours counts. For children at (0,0), (1,0) and (0,1) and the
      // point (0.5,0.5) each gets 0.5, which the division by the total turns into a third.
      wi = std::min(wi, std::clamp(1.0f - glm::dot(p - pi, pij) / len2, 0.0f, 1.0f));
    }
    w[i] = wi;
    total += wi;
  }
  if (total <= 0.0f) {
    // Outside every band: the nearest child.
    size_t best = 0;
    for (size_t i = 1; i < n; ++i)
      if (glm::distance(p, tree.children[i].position) < glm::distance(p, tree.children[best].position))
        best = i;
    std::fill(w.begin(), w.end(), 0.0f);
    w[best] = 1.0f;
    return w;
  }
  for (float& v : w) v /= total;
  return w;
}

}  // namespace

// ------------------------------------------------------------- set-up

Animator::Animator(const Animator& o)
    : Behaviour(o),
      applyRootMotion(o.applyRootMotion),
      speed(o.speed),
      ctrl(o.ctrl),
      values(o.values),
      layers(o.layers),
      curveParams(o.curveParams) {}

void Animator::SetController(std::shared_ptr<const AnimatorController> controller) {
  ctrl = std::move(controller);
  Reset();
}

// Returns to the controller's defaults and drops running fades, parameter values and the match
// target. Clearing bound makes the next Advance look up the bones again, since another model may
// have other nodes.
void Animator::Reset() {
  values.clear();
  layers.clear();
  curveParams.clear();
  bound = false;
  match = {};
  if (!ctrl) return;
  for (const AnimatorParameter& p : ctrl->parameters) values.push_back(Value{p.defaultValue, 0.0f});
  for (const AnimatorLayer& l : ctrl->layers) {
    LayerRun run;
    run.current = l.defaultState;
    layers.push_back(run);
  }
  // Collects the float parameters that share a name with a curve in some clip. Advance overwrites
  // these in each update, so a value set by a script does not last.
  for (size_t i = 0; i < ctrl->parameters.size(); ++i) {
    if (ctrl->parameters[i].type != ParameterType::Float) continue;
    for (const ClipData& c : ctrl->model->clips)
      if (c.curves.count(ctrl->parameters[i].name)) {
        curveParams.push_back(static_cast<int>(i));
        break;
      }
  }
}

// For use after bone objects have been added, replaced or renamed; the lookup itself waits for the
// next Advance.
void Animator::Rebind() { bound = false; }

void Animator::Bind() {
  bound = true;
  bones.clear();
  rootNode = -1;
  if (!ctrl) return;
  const ModelData& m = *ctrl->model;
  GameObject& self = gameObject();
  bones.reserve(m.nodes.size());
  // A node with no matching child still gets an entry, because bones must keep the same indices as
  // the model's nodes. An empty path stands for this object itself.
  for (const NodeData& n : m.nodes) bones.emplace_back(n.path.empty() ? &self : self.FindChild(n.path));
  if (!ctrl->rootMotionBone.empty()) rootNode = m.FindNode(ctrl->rootMotionBone);
}

// ------------------------------------------------------------- parameters

int Animator::ParameterId(std::string_view name) const { return ctrl ? ctrl->FindParameter(name) : -1; }

// Returns the stored value, or null with a warning when the name is unknown or the type doesn't
// fit. Bool and Trigger stand in for each other; Float and Int do not.
const Animator::Value* Animator::Find(std::string_view name, ParameterType type) const {
  const int id = ParameterId(name);
  if (id < 0) {
    // Once per name: scripts set their parameters every frame.
    if (std::find(warned.begin(), warned.end(), name) == warned.end()) {
      warned.emplace_back(name);
      Log::Warningf("Animator: parameter '{}' does not exist", name);
    }
    return nullptr;
  }
  const ParameterType actual = ctrl->parameters[static_cast<size_t>(id)].type;
  const bool boolean = [](ParameterType t) {
    return t == ParameterType::Bool || t == ParameterType::Trigger;
  }(type);
  const bool actualBoolean = actual == ParameterType::Bool || actual == ParameterType::Trigger;
  if (boolean != actualBoolean || (!boolean && type != actual)) {
    Log::Warningf("Animator: parameter '{}' is not of the type asked for", name);
    return nullptr;
  }
  return &values[static_cast<size_t>(id)];
}

void Animator::SetFloat(std::string_view name, float value) {
  // The pointer's distance from the start of values is the parameter's id.
  if (const Value* v = Find(name, ParameterType::Float)) SetFloat(static_cast<int>(v - values.data()), value);
}

void Animator::SetFloat(int id, float value) {
  if (id < 0 || id >= static_cast<int>(values.size())) return;
  // Setting a value directly also clears the velocity, so a later damped call starts from rest.
  values[static_cast<size_t>(id)] = Value{value, 0.0f};
}

void Animator::SetFloat(std::string_view name, float value, float dampTime, float deltaTime) {
  if (const Value* v = Find(name, ParameterType::Float))
    SetFloat(static_cast<int>(v - values.data()), value, dampTime, deltaTime);
}

// Moves the value part of the way to target and keeps its velocity for the next call, so it is
// meant to be called once per frame with that frame's time. A dampTime of zero or less jumps
// straight to the target.
void Animator::SetFloat(int id, float target, float dampTime, float dt) {
  if (id < 0 || id >= static_cast<int>(values.size())) return;
  Value& v = values[static_cast<size_t>(id)];
  if (dampTime <= 0.0f) {
    v = Value{target, 0.0f};
    return;
  }
  if (dt <= 0.0f) return;
  // A critically damped spring that settles in about dampTime.
  const float omega = 2.0f / dampTime;
  const float x = omega * dt;
  const float decay = 1.0f / (1.0f + x + 0.48f * x * x + 0.235f * x * x * x);
  const float change = v.f - target;
  const float temp = (v.velocity + omega * change) * dt;
  v.velocity = (v.velocity - omega * temp) * decay;
  v.f = target + (change + temp) * decay;
}

float Animator::GetFloat(std::string_view name) const {
  const Value* v = Find(name, ParameterType::Float);
  return v ? v->f : 0.0f;
}

float Animator::GetFloat(int id) const {
  return id >= 0 && id < static_cast<int>(values.size()) ? values[static_cast<size_t>(id)].f : 0.0f;
}

void Animator::SetInteger(std::string_view name, int value) {
  if (const Value* v = Find(name, ParameterType::Int)) const_cast<Value*>(v)->f = static_cast<float>(value);
}

int Animator::GetInteger(std::string_view name) const {
  const Value* v = Find(name, ParameterType::Int);
  // Integers are stored as floats, so reading rounds to the nearest one instead of cutting off.
  return v ? static_cast<int>(std::lround(v->f)) : 0;
}

void Animator::SetBool(std::string_view name, bool value) {
  if (const Value* v = Find(name, ParameterType::Bool)) const_cast<Value*>(v)->f = value ? 1.0f : 0.0f;
}

bool Animator::GetBool(std::string_view name) const {
  const Value* v = Find(name, ParameterType::Bool);
  return v && v->f != 0.0f;
}

// The trigger stays set until a transition that tests it fires or ResetTrigger is called.
void Animator::SetTrigger(std::string_view name) { SetBool(name, true); }
void Animator::ResetTrigger(std::string_view name) { SetBool(name, false); }

// ------------------------------------------------------------- states

float Animator::StateLength(const AnimatorState& s) const {
  const auto& clips = ctrl->model->clips;
  if (s.clip >= 0) return std::max(kMinLength, clips[static_cast<size_t>(s.clip)].length);
  if (!s.blendTree) return 1.0f;
  const BlendTree& t = *s.blendTree;
  const std::vector<float> w =
      BlendWeights(t, GetFloat(t.parameterX), t.parameterY >= 0 ? GetFloat(t.parameterY) : 0.0f);
  float len = 0.0f;
  for (size_t i = 0; i < w.size(); ++i)
    len += w[i] * clips[static_cast<size_t>(t.children[i].clip)].length /
           std::max(kMinLength, t.children[i].timeScale);
  return std::max(kMinLength, len);
}

void Animator::StateClips(const AnimatorState& s, float nt0, float nt1, float weight,
                          std::vector<ClipUse>& out) const {
  if (weight <= 0.0f) return;
  const auto& clips = ctrl->model->clips;
  if (s.clip >= 0) {
    const float len = clips[static_cast<size_t>(s.clip)].length;
    out.push_back(ClipUse{s.clip, nt0 * len, nt1 * len, s.loop, weight, &s});
    return;
  }
  if (!s.blendTree) return;
  const BlendTree& t = *s.blendTree;
  const std::vector<float> w =
      BlendWeights(t, GetFloat(t.parameterX), t.parameterY >= 0 ? GetFloat(t.parameterY) : 0.0f);
  for (size_t i = 0; i < w.size(); ++i) {
    if (w[i] <= 0.0f) continue;
    const int c = t.children[i].clip;
    const float len = clips[static_cast<size_t>(c)].length;
    out.push_back(ClipUse{c, nt0 * len, nt1 * len, s.loop, weight * w[i], &s});
  }
}

bool Animator::ConditionsHold(const AnimatorTransition& t, const LayerRun& run, float prev,
                              bool loops) const {
  // Exit times apply only to transitions from a named state; one from any state goes by its
  // conditions alone.
  if (t.exitTime && t.from >= 0) {
    const float e = *t.exitTime;
    if (e < 1.0f && loops) {
      // Once in every loop, as the time passes the exit fraction.
      if (!(std::floor(run.time - e) > std::floor(prev - e) || (run.time >= e && prev <= 0.0f))) return false;
    } else if (run.time < e) {
      return false;
    }
  }
  // All conditions must hold; a transition without any depends on its exit time alone.
  for (const AnimatorCondition& c : t.conditions) {
    const float v = values[static_cast<size_t>(c.parameter)].f;
    switch (c.mode) {
      case ConditionMode::If:
        if (v == 0.0f) return false;
        break;
      case ConditionMode::IfNot:
        if (v != 0.0f) return false;
        break;
      case ConditionMode::Greater:
        if (!(v > c.threshold)) return false;
        break;
      case ConditionMode::Less:
        if (!(v < c.threshold)) return false;
        break;
      case ConditionMode::Equals:
        if (std::lround(v) != std::lround(c.threshold)) return false;
        break;
      case ConditionMode::NotEqual:
        if (std::lround(v) == std::lround(c.threshold)) return false;
        break;
    }
  }
  return true;
}

// Called only for the transition that fires, so a trigger tested in vain stays set. Layers share
// the values and are stepped in order, so a trigger used up by a lower layer is gone for those
// after it.
void Animator::ConsumeTriggers(const AnimatorTransition& t) {
  for (const AnimatorCondition& c : t.conditions)
    if (ctrl->parameters[static_cast<size_t>(c.parameter)].type == ParameterType::Trigger)
      values[static_cast<size_t>(c.parameter)].f = 0.0f;
}

// Advances one layer by dt, starts or ends a fade, and adds the clips now playing to uses. The
// times before the step are kept as prev and prevNext, because exit times and root motion work on
// the stretch covered and not on a single moment.
void Animator::StepLayer(int index, float dt, std::vector<ClipUse>& uses) {
  const AnimatorLayer& layer = ctrl->layers[static_cast<size_t>(index)];
  LayerRun& run = layers[static_cast<size_t>(index)];
  auto rate = [&](const AnimatorState& s) {
    float k = s.speed * speed;
    if (s.speedParameter >= 0) k *= GetFloat(s.speedParameter);
    // Turns seconds into a share of the state: 0.02 seconds of a state 0.8 long is 0.025. The
    // state's own speed, the animator's speed and the optional speed parameter all multiply it.
    return dt * k / StateLength(s);
  };
  if (run.current < 0 || run.current >= static_cast<int>(layer.states.size()))
    run.current = layer.defaultState;
  float prev = run.time;
  run.time += rate(layer.states[static_cast<size_t>(run.current)]);
  float prevNext = run.nextTime;
  if (run.next >= 0) {
    run.nextTime += rate(layer.states[static_cast<size_t>(run.next)]);
    run.fade += dt * speed;
  }
  // No transition is looked at while a fade is running, so a fade can't be interrupted by another.
  if (run.next < 0) {
    // Transitions from any state come first, then the current state's, each
    // in the order the asset lists them.
    for (int pass = 0; pass < 2 && run.next < 0; ++pass) {
      bool fired = false;
      for (const AnimatorTransition& t : layer.transitions) {
        if (pass == 0 ? t.from != -1 : t.from != run.current) continue;
        if (t.from == -1 && !t.canTransitionToSelf && t.to == run.current) continue;
        if (!ConditionsHold(t, run, prev, layer.states[static_cast<size_t>(run.current)].loop)) continue;
        ConsumeTriggers(t);
        // A match target belongs to the base layer's current state, so leaving that state ends it.
        if (index == 0) match.active = false;
        if (t.duration <= 0.0f) {
          // The new state plays this frame's time already.
          run.current = t.to;
          prev = t.offset;
          run.time = t.offset + rate(layer.states[static_cast<size_t>(t.to)]);
        } else {
          run.next = t.to;
          // The incoming state starts with weight 0 and first advances in the next step, so this
          // frame still shows the old state alone.
          run.nextTime = prevNext = t.offset;
          run.fade = 0.0f;
          run.fadeLength = t.duration;
        }
        fired = true;
        break;
      }
      // An instant transition leaves next at -1, so without this the second pass could leave the
      // new state again within the same frame.
      if (fired) break;
    }
  }
  if (run.next >= 0 && run.fade >= run.fadeLength) {
    run.current = run.next;
    run.time = run.nextTime;
    // The incoming state becomes the current one together with its own earlier time, so root
    // motion carries on without a jump.
    prev = prevNext;
    run.next = -1;
    run.fade = run.fadeLength = 0.0f;
  }
  const float w =
      run.next >= 0 ? std::clamp(run.fade / std::max(kMinLength, run.fadeLength), 0.0f, 1.0f) : 0.0f;
  StateClips(layer.states[static_cast<size_t>(run.current)], prev, run.time, 1.0f - w, uses);
  if (run.next >= 0) StateClips(layer.states[static_cast<size_t>(run.next)], prevNext, run.nextTime, w, uses);
  if (index == 0) matchPrevTime = prev;
}

// ------------------------------------------------------------- the update

void Animator::Advance(float dt) {
  if (!ctrl) return;
  // Bones are looked up on the first update after a reset and not when the controller is set.
  if (!bound) Bind();
  std::vector<std::vector<ClipUse>> uses(ctrl->layers.size());
  for (size_t i = 0; i < ctrl->layers.size(); ++i) StepLayer(static_cast<int>(i), dt, uses[i]);

  // Curves drive their float parameters.
  const auto& clips = ctrl->model->clips;
  // Runs after the layers have stepped, so transitions see these values in the next update, while
  // turn parameters read in ApplyPose see them already. Only the base layer's clips count, and one
  // without the curve adds nothing, which pulls the sum towards 0.
  for (int p : curveParams) {
    const std::string& name = ctrl->parameters[static_cast<size_t>(p)].name;
    float v = 0.0f;
    for (const ClipUse& u : uses[0]) {
      const ClipData& c = clips[static_cast<size_t>(u.clip)];
      auto it = c.curves.find(name);
      if (it == c.curves.end()) continue;
      const float len = std::max(kMinLength, c.length);
      const float t = u.loop ? u.to - std::floor(u.to / len) * len : std::min(u.to, len);
      v += u.weight * it->second.Evaluate(t);
    }
    values[static_cast<size_t>(p)] = Value{v, 0.0f};
  }
  ApplyPose(uses, dt);
}

// Blends in local space, starting from the bind pose. The order matters: root motion takes the
// root bone's travel out of the pose before the bones are written, and target matching comes last
// so that it corrects the position root motion has produced.
void Animator::ApplyPose(const std::vector<std::vector<ClipUse>>& uses, float dt) {
  const ModelData& m = *ctrl->model;
  const size_t n = m.nodes.size();
  struct Acc {
    vec3 t{0.0f}, s{0.0f};
    vec4 r{0.0f};
    float wt = 0, wr = 0, ws = 0;
  };
  std::vector<vec3> poseT(n), poseS(n);
  std::vector<quat> poseR(n);
  std::vector<char> touched(n, 0);
  for (size_t i = 0; i < n; ++i) {
    poseT[i] = m.nodes[i].translation;
    poseR[i] = m.nodes[i].rotation;
    poseS[i] = m.nodes[i].scale;
  }
  auto clipTime = [](const ClipUse& u, float len) {
    len = std::max(kMinLength, len);
    // A looping clip wraps, so 4.2 seconds into a two-second clip reads 0.2; others hold their
    // first or last frame.
    return u.loop ? u.to - std::floor(u.to / len) * len : std::clamp(u.to, 0.0f, len);
  };

  for (size_t li = 0; li < uses.size(); ++li) {
    const AnimatorLayer& layer = ctrl->layers[li];
    // The base layer counts in full whatever weight it is given; its mask is not applied either.
    const float lw = li == 0 ? 1.0f : std::clamp(layer.weight, 0.0f, 1.0f);
    if (lw <= 0.0f || uses[li].empty()) continue;
    std::vector<Acc> acc(n);
    std::vector<char> mine(n, 0);
    float total = 0.0f;
    for (const ClipUse& u : uses[li]) {
      total += u.weight;
      const ClipData& c = m.clips[static_cast<size_t>(u.clip)];
      const float t = clipTime(u, c.length);
      for (const ChannelData& ch : c.channels) {
        const size_t node = static_cast<size_t>(ch.node);
        if (node >= n) continue;
        if (li > 0 && !layer.mask.empty()) {
          const std::string& path = m.nodes[node].path;
          const bool in = std::any_of(layer.mask.begin(), layer.mask.end(), [&](const std::string& p) {
            return path == p ||
                   (path.size() > p.size() && path.compare(0, p.size(), p) == 0 && path[p.size()] == '/');
          });
          if (!in) continue;
        }
        mine[node] = 1;
        const vec4 v = ch.Sample(t);
        Acc& a = acc[node];
        switch (ch.path) {
          case ChannelPath::Translation:
            a.t += vec3(v) * u.weight;
            a.wt += u.weight;
            break;
          case ChannelPath::Scale:
            a.s += vec3(v) * u.weight;
            a.ws += u.weight;
            break;
          case ChannelPath::Rotation: {
            const quat b = m.nodes[node].rotation;
            const vec4 bv(b.x, b.y, b.z, b.w);
            // A quaternion and its negative are the same rotation. Turning each sample to the bind
            // pose's side keeps two nearly equal ones from cancelling out in the sum.
            a.r += (glm::dot(v, bv) < 0 ? -v : v) * u.weight;
            a.wr += u.weight;
            break;
          }
        }
      }
    }
    if (total <= 0.0f) continue;
    for (size_t i = 0; i < n; ++i) {
      if (!mine[i]) continue;
      const NodeData& nd = m.nodes[i];
      const Acc& a = acc[i];
      // Clips without a channel for this node hold it at its bind pose.
      const vec3 t = (a.t + nd.translation * (total - a.wt)) / total;
      const vec3 s = (a.s + nd.scale * (total - a.ws)) / total;
      const vec4 bv(nd.rotation.x, nd.rotation.y, nd.rotation.z, nd.rotation.w);
      vec4 r = a.r + bv * (total - a.wr);
      // The weighted sum of quaternions is no longer of unit length. If it has almost vanished it
      // has no usable direction, and the bind rotation is used.
      r = glm::length(r) > 1e-8f ? glm::normalize(r) : bv;
      const quat q(r.w, r.x, r.y, r.z);
      if (li == 0 || !touched[i]) {
        poseT[i] = li == 0 ? t : glm::mix(poseT[i], t, lw);
        poseS[i] = li == 0 ? s : glm::mix(poseS[i], s, lw);
        poseR[i] = li == 0 ? q : glm::slerp(poseR[i], q, lw);
      } else {
        // Upper layers pull the pose below them towards their own by their weight; they replace
        // and do not add.
        poseT[i] = glm::mix(poseT[i], t, lw);
        poseS[i] = glm::mix(poseS[i], s, lw);
        poseR[i] = glm::slerp(poseR[i], q, lw);
      }
      touched[i] = 1;
    }
  }

  // Root motion: the root bone's travel and turn between the last update
  // and this one move the whole object; the bone itself keeps its place.
  lastDeltaPosition = vec3(0.0f);
  lastDeltaYaw = 0.0f;
  if (applyRootMotion && rootNode >= 0 && !uses.empty()) {
    const size_t rn = static_cast<size_t>(rootNode);
    const NodeData& rootData = m.nodes[rn];
    // The bind pose of the bones between the object and the root bone.
    mat4 chain(1.0f);
    {
      std::vector<int> up;
      // Walks up from the root bone's parent and stops at the node with an empty path, the object
      // itself. The list runs upwards, so it is multiplied in reverse, outermost bone first.
      for (int p = rootData.parent; p >= 0 && !m.nodes[static_cast<size_t>(p)].path.empty();
           p = m.nodes[static_cast<size_t>(p)].parent)
        up.push_back(p);
      for (auto it = up.rbegin(); it != up.rend(); ++it) {
        const NodeData& a = m.nodes[static_cast<size_t>(*it)];
        chain = chain * Compose(a.translation, a.rotation, a.scale);
      }
    }
    const quat chainR = glm::quat_cast(glm::mat3(chain));
    // Yaw is measured against this bind orientation, so a root bone that rests at a tilt doesn't
    // count as turned.
    const quat bindQ = chainR * rootData.rotation;
    struct RootPose {
      vec3 p;
      float yaw;
    };
    auto sample = [&](const ClipData& c, float t) {
      vec3 lt = rootData.translation;
      quat lr = rootData.rotation;
      for (const ChannelData& ch : c.channels) {
        if (ch.node != rootNode) continue;
        const vec4 v = ch.Sample(t);
        if (ch.path == ChannelPath::Translation)
          lt = vec3(v);
        else if (ch.path == ChannelPath::Rotation)
          lr = quat(v.w, v.x, v.y, v.z);
      }
      const vec3 p = vec3(chain * vec4(lt, 1.0f));
      const quat q = chainR * lr;
      return RootPose{p, YawOf(q * glm::inverse(bindQ))};
    };
    vec3 move(0.0f);
    float turn = 0.0f;
    for (const ClipUse& u : uses[0]) {
      const ClipData& c = m.clips[static_cast<size_t>(u.clip)];
      const float len = std::max(kMinLength, c.length);
      float t0, t1, loops = 0;
      if (u.loop) {
        // For a two-second clip going from 1.9 to 2.1, loops is 1, t0 is 1.9 and t1 is 0.1. At a
        // steady 3 units per pass, the difference 0.15 - 2.85 plus one whole pass of 3 gives the
        // true travel of 0.3.
        loops = std::floor(u.to / len) - std::floor(u.from / len);
        t0 = u.from - std::floor(u.from / len) * len;
        t1 = u.to - std::floor(u.to / len) * len;
      } else {
        t0 = std::clamp(u.from, 0.0f, len);
        t1 = std::clamp(u.to, 0.0f, len);
      }
      const RootPose a = sample(c, t0), b = sample(c, t1);
      vec3 d = b.p - a.p;
      float yaw = WrapAngle(b.yaw - a.yaw);
      if (loops != 0) {
        const RootPose s = sample(c, 0.0f), e = sample(c, len);
        d += (e.p - s.p) * loops;
        yaw += WrapAngle(e.yaw - s.yaw) * loops;
      }
      // Height is left to the bone, so jumps and bobbing in a clip don't lift the object.
      d.y = 0.0f;
      // Undoes the yaw the clip had at the start of the step, which leaves the travel relative to
      // the way the character faces. The object's own rotation is applied further down.
      move += (glm::inverse(YawQuat(a.yaw)) * d) * u.weight;
      if (u.state->rootRotation) turn += yaw * u.weight;
    }
    // Turning that states add from a parameter.
    const LayerRun& run = layers[0];
    const AnimatorLayer& layer0 = ctrl->layers[0];
    auto addTurn = [&](int state, float w) {
      if (state < 0) return;
      const AnimatorState& s = layer0.states[static_cast<size_t>(state)];
      // A parameter at 0.5 with 180 degrees per unit over 0.02 seconds adds 1.8 degrees at normal
      // speed and full weight. The fade weights below share this between the outgoing and the
      // incoming state.
      if (s.turnParameter >= 0) turn += GetFloat(s.turnParameter) * s.turnDegreesPerUnit * dt * speed * w;
    };
    const float fw =
        run.next >= 0 ? std::clamp(run.fade / std::max(kMinLength, run.fadeLength), 0.0f, 1.0f) : 0.0f;
    addTurn(run.current, 1.0f - fw);
    addTurn(run.next, fw);

    if (touched[rn]) {
      // Hold the bone over the object's origin and facing its way.
      const mat4 inv = glm::inverse(chain);
      // The bone is held in the object's space and taken back through inv. x and z go to their
      // bind values, while y keeps its animated height.
      vec3 p = vec3(chain * vec4(poseT[rn], 1.0f));
      const vec3 bindP = vec3(chain * vec4(rootData.translation, 1.0f));
      p.x = bindP.x;
      p.z = bindP.z;
      poseT[rn] = vec3(inv * vec4(p, 1.0f));
      const quat q = chainR * poseR[rn];
      const float yawNow = YawOf(q * glm::inverse(bindQ));
      // Removes only the yaw, so the bone still leans and tilts as animated. Without this the turn
      // would show twice, once on the bone and once on the object.
      poseR[rn] = glm::normalize(glm::inverse(chainR) * (glm::inverse(YawQuat(yawNow)) * q));
    }

    Transform& self = transform();
    const vec3 scale = self.LossyScale();
    // Uses the rotation from before this step's turn is applied, so travel and turn must stay in
    // this order.
    const vec3 world = self.Rotation() * (move * scale);
    lastDeltaPosition = world;
    lastDeltaYaw = turn;
    if (glm::dot(world, world) > 0.0f) {
      CharacterController* cc = GetComponent<CharacterController>();
      // An active controller carries out the move itself; without one the position is set
      // directly.
      if (cc && cc->IsActiveAndEnabled())
        cc->Move(world);
      else
        self.SetPosition(self.Position() + world);
    }
    // Multiplied from the left, so the turn is about the world's vertical axis even when the
    // object leans.
    if (turn != 0.0f) self.SetRotation(YawQuat(turn) * self.Rotation());
  }

  // Write the pose to the bone objects.
  for (size_t i = 0; i < n; ++i) {
    // Bones that no playing clip drives are left alone, so whatever else poses them keeps its
    // effect.
    if (!touched[i] || i >= bones.size()) continue;
    GameObject* b = bones[i].get();
    // Writing a node's local pose to the object itself would overwrite its place in the scene.
    if (!b || b == &gameObject()) continue;
    b->transform.SetLocalPosition(poseT[i]);
    b->transform.SetLocalRotation(poseR[i]);
    b->transform.SetLocalScale(poseS[i]);
  }

  // Target matching moves the object itself.
  if (match.active) {
    const LayerRun& run = layers[0];
    // Also ends a match whose state was left without passing through the transition code.
    if (run.next >= 0 || run.current != match.state) {
      match.active = false;
    } else if (run.time >= match.start) {
      const float from = std::max(matchPrevTime, match.start);
      const float f =
          run.time >= match.target
              ? 1.0f
              : std::clamp((run.time - from) / std::max(kMinLength, match.target - from), 0.0f, 1.0f);
      Transform& self = transform();
      const vec3 pos = self.Position();
      // The weight works on each axis separately, and an axis with weight 0 is not moved.
      self.SetPosition(pos + (match.position - pos) * match.weight * f);
      if (run.time >= match.target) match.active = false;
    }
  }
}

// ------------------------------------------------------------- queries

AnimatorStateInfo Animator::GetCurrentAnimatorStateInfo(int layer) const {
  if (!ctrl || layer < 0 || layer >= static_cast<int>(layers.size())) return {};
  const LayerRun& run = layers[static_cast<size_t>(layer)];
  const auto& states = ctrl->layers[static_cast<size_t>(layer)].states;
  if (run.current < 0 || run.current >= static_cast<int>(states.size())) return {};
  const AnimatorState& s = states[static_cast<size_t>(run.current)];
  // Holds a pointer into the controller, so the result must not outlive it. The length is worked
  // out from the parameters as they are now.
  return AnimatorStateInfo{&s, run.time, StateLength(s)};
}

AnimatorStateInfo Animator::GetNextAnimatorStateInfo(int layer) const {
  if (!ctrl || layer < 0 || layer >= static_cast<int>(layers.size())) return {};
  const LayerRun& run = layers[static_cast<size_t>(layer)];
  if (run.next < 0) return {};
  const AnimatorState& s = ctrl->layers[static_cast<size_t>(layer)].states[static_cast<size_t>(run.next)];
  return AnimatorStateInfo{&s, run.nextTime, StateLength(s)};
}

bool Animator::IsInTransition(int layer) const {
  return layer >= 0 && layer < static_cast<int>(layers.size()) &&
         layers[static_cast<size_t>(layer)].next >= 0;
}

void Animator::Play(std::string_view state, int layer, float normalizedTime) {
  if (!ctrl || layer < 0 || layer >= static_cast<int>(layers.size())) return;
  const int s = ctrl->layers[static_cast<size_t>(layer)].FindState(state);
  if (s < 0) {
    Log::Warningf("Animator.Play: no state '{}'", state);
    return;
  }
  LayerRun& run = layers[static_cast<size_t>(layer)];
  // Starting from a fresh LayerRun drops any fade in progress. Parameters and set triggers are
  // kept, and an unknown state name leaves the layer running as it was.
  run = LayerRun{};
  run.current = s;
  run.time = normalizedTime;
  if (layer == 0) match.active = false;
}

void Animator::MatchTarget(vec3 position, quat /*rotation*/, vec3 positionWeight, float /*rotationWeight*/,
                           float startNormalizedTime, float targetNormalizedTime) {
  // Refused during a fade, because the match is tied to a single current state. A new call
  // replaces an earlier match.
  if (!ctrl || layers.empty() || IsInTransition(0)) return;
  match.active = true;
  match.state = layers[0].current;
  match.position = position;
  match.weight = positionWeight;
  match.start = startNormalizedTime;
  // An end before the start would give a negative span; raised to the start, the match is
  // completed in one step.
  match.target = std::max(startNormalizedTime, targetNormalizedTime);
}

// ------------------------------------------------------------- the stage

AnimationSystem::~AnimationSystem() {
  // Clears the engine's pointer only if it still refers to this system, since another may have
  // been installed after it.
  if (engine.animation == this) engine.animation = nullptr;
}

void AnimationSystem::Step(float deltaTime) {
  for (Animator* a : engine.world.FindObjectsOfType<Animator>())
    if (a->IsActiveAndEnabled()) a->Advance(deltaTime);
}

std::unique_ptr<AnimationSystem> InstallAnimation(Engine& engine) {
  auto system = std::make_unique<AnimationSystem>(engine);
  // The engine gets a bare pointer while the caller owns the system, so the caller must keep the
  // result for as long as animation should run.
  engine.animation = system.get();
  engine.resources.RegisterLoader<ModelData>({".glb", ".gltf"}, [](const std::filesystem::path& file) {
    // The casts only fit the loader's type. The models and controllers come as shared const data,
    // so they should not be changed through these pointers.
    return std::const_pointer_cast<ModelData>(LoadModelShared(file.string()));
  });
  engine.resources.RegisterLoader<AnimatorController>(
      {".controller.json"}, [](const std::filesystem::path& file) {
        return std::const_pointer_cast<AnimatorController>(LoadAnimatorController(file.string()));
      });
  return system;
}

}  // namespace platform

/*
 * Runs timed changes of an object's transform or colour, or of a plain number. The request methods
 * pack their arguments into one vec4 and pass it to Add, which drops, replaces or stores the
 * request. Update advances the stored tweens: once the delay has passed, Begin fixes the start and
 * end, Apply writes the eased value, and Complete makes the calls at the end of a way. While
 * Update runs, new requests go to a second list and stopped entries are only flagged, so
 * references into the main list stay valid during callbacks; both lists are settled after the
 * loop.
 */
#include "platform/Tween.h"

#include "platform/Log.h"

#include <tweeny/easing.h>

#include <algorithm>
#include <array>
#include <cmath>

namespace platform {
namespace {

using E = tweeny::easing;

struct EaseEntry {
  Ease ease;
  std::string_view name;
  float (*run)(float);
};

template <typename Curve>
float Run(float t) {
  // Running the library curve from 0 to 1 leaves a bare progress factor, which Apply scales to the
  // tween's own range.
  return Curve::run(t, 0.0f, 1.0f);
}

// Entry indexes this table by the enum value, so the rows must stay in the order of Ease, with
// none left out. A new ease needs its row at the same position.
constexpr std::array kEases{
    EaseEntry{Ease::Linear, "linear", &Run<E::linearEasing>},
    EaseEntry{Ease::EaseInQuad, "easeInQuad", &Run<E::quadraticInEasing>},
    EaseEntry{Ease::EaseOutQuad, "easeOutQuad", &Run<E::quadraticOutEasing>},
    EaseEntry{Ease::EaseInOutQuad, "easeInOutQuad", &Run<E::quadraticInOutEasing>},
    EaseEntry{Ease::EaseInCubic, "easeInCubic", &Run<E::cubicInEasing>},
    EaseEntry{Ease::EaseOutCubic, "easeOutCubic", &Run<E::cubicOutEasing>},
    EaseEntry{Ease::EaseInOutCubic, "easeInOutCubic", &Run<E::cubicInOutEasing>},
    EaseEntry{Ease::EaseInQuart, "easeInQuart", &Run<E::quarticInEasing>},
    EaseEntry{Ease::EaseOutQuart, "easeOutQuart", &Run<E::quarticOutEasing>},
    EaseEntry{Ease::EaseInOutQuart, "easeInOutQuart", &Run<E::quarticInOutEasing>},
    EaseEntry{Ease::EaseInQuint, "easeInQuint", &Run<E::quinticInEasing>},
    EaseEntry{Ease::EaseOutQuint, "easeOutQuint", &Run<E::quinticOutEasing>},
    EaseEntry{Ease::EaseInOutQuint, "easeInOutQuint", &Run<E::quinticInOutEasing>},
    EaseEntry{Ease::EaseInSine, "easeInSine", &Run<E::sinusoidalInEasing>},
    EaseEntry{Ease::EaseOutSine, "easeOutSine", &Run<E::sinusoidalOutEasing>},
    EaseEntry{Ease::EaseInOutSine, "easeInOutSine", &Run<E::sinusoidalInOutEasing>},
    EaseEntry{Ease::EaseInExpo, "easeInExpo", &Run<E::exponentialInEasing>},
    EaseEntry{Ease::EaseOutExpo, "easeOutExpo", &Run<E::exponentialOutEasing>},
    EaseEntry{Ease::EaseInOutExpo, "easeInOutExpo", &Run<E::exponentialInOutEasing>},
    EaseEntry{Ease::EaseInCirc, "easeInCirc", &Run<E::circularInEasing>},
    EaseEntry{Ease::EaseOutCirc, "easeOutCirc", &Run<E::circularOutEasing>},
    EaseEntry{Ease::EaseInOutCirc, "easeInOutCirc", &Run<E::circularInOutEasing>},
    EaseEntry{Ease::EaseInBounce, "easeInBounce", &Run<E::bounceInEasing>},
    EaseEntry{Ease::EaseOutBounce, "easeOutBounce", &Run<E::bounceOutEasing>},
    EaseEntry{Ease::EaseInOutBounce, "easeInOutBounce", &Run<E::bounceInOutEasing>},
    EaseEntry{Ease::EaseInBack, "easeInBack", &Run<E::backInEasing>},
    EaseEntry{Ease::EaseOutBack, "easeOutBack", &Run<E::backOutEasing>},
    EaseEntry{Ease::EaseInOutBack, "easeInOutBack", &Run<E::backInOutEasing>},
    EaseEntry{Ease::EaseInElastic, "easeInElastic", &Run<E::elasticInEasing>},
    EaseEntry{Ease::EaseOutElastic, "easeOutElastic", &Run<E::elasticOutEasing>},
    EaseEntry{Ease::EaseInOutElastic, "easeInOutElastic", &Run<E::elasticInOutEasing>},
};

const EaseEntry& Entry(Ease ease) { return kEases[static_cast<size_t>(ease)]; }

// std::function objects cannot be compared with each other, so a request carrying a C++ callback
// counts as different and restarts the tween. Requests repeated every frame should use the named
// calls instead.
bool SameOptions(const TweenOptions& a, const TweenOptions& b) {
  return a.time == b.time && a.delay == b.delay && a.ease == b.ease && a.loop == b.loop &&
         a.isLocal == b.isLocal && a.ignoreTimeScale == b.ignoreTimeScale && a.onComplete == b.onComplete &&
         a.onCompleteTarget == b.onCompleteTarget && a.onCompleteParam == b.onCompleteParam &&
         a.onUpdate == b.onUpdate && a.onUpdateTarget == b.onUpdateTarget && !a.onUpdateFn && !b.onUpdateFn &&
         !a.onCompleteFn && !b.onCompleteFn;
}

vec4 ColorOf(const GameObject& o) {
  for (const auto& c : o.Components())
    if (const auto* col = dynamic_cast<const Colorable*>(c.get())) return col->GetColor();
  for (const GameObject* child : o.Children())
    if (child) return ColorOf(*child);
  // White stands in when the object has neither a Colorable component nor a child to ask.
  return vec4(1.0f);
}

// Who receives a named call: the object the tween was told (nobody, once
// that object is gone), else the tweened object itself.
GameObject* CallTarget(const ObjectHandle& chosen, GameObject& tweened) {
  return chosen == ObjectHandle() ? &tweened : chosen.get();
}

void SetColorOf(GameObject& o, vec4 color, bool children) {
  for (const auto& c : o.Components())
    if (auto* col = dynamic_cast<Colorable*>(c.get())) col->SetColor(color);
  if (children)
    for (GameObject* child : o.Children()) SetColorOf(*child, color, true);
}

}  // namespace

float Evaluate(Ease ease, float t) {
  // The ends bypass the curve, so a finished way gets exactly 0 or 1 whatever rounding the curve
  // has.
  if (t <= 0.0f) return 0.0f;
  if (t >= 1.0f) return 1.0f;
  return Entry(ease).run(t);
}

std::optional<Ease> EaseFromName(std::string_view name) {
  for (const auto& e : kEases)
    if (e.name == name) return e.ease;
  return std::nullopt;
}

std::string_view EaseName(Ease ease) { return Entry(ease).name; }

// Nothing moves at the time of the request: the start position is read in Begin, after the delay.
void TweenManager::MoveTo(GameObject& o, vec3 p, TweenOptions opt) {
  Add(o, TweenKind::Move, Mode::To, vec4(p, 0), std::move(opt));
}
// The object stays where it is during the delay, then jumps to p and travels back to the place it
// had when the tween began.
void TweenManager::MoveFrom(GameObject& o, vec3 p, TweenOptions opt) {
  Add(o, TweenKind::Move, Mode::From, vec4(p, 0), std::move(opt));
}
void TweenManager::MoveBy(GameObject& o, vec3 d, TweenOptions opt) {
  Add(o, TweenKind::Move, Mode::By, vec4(d, 0), std::move(opt));
}
void TweenManager::ScaleTo(GameObject& o, vec3 s, TweenOptions opt) {
  Add(o, TweenKind::Scale, Mode::To, vec4(s, 0), std::move(opt));
}
void TweenManager::ScaleFrom(GameObject& o, vec3 s, TweenOptions opt) {
  Add(o, TweenKind::Scale, Mode::From, vec4(s, 0), std::move(opt));
}
void TweenManager::ScaleBy(GameObject& o, vec3 f, TweenOptions opt) {
  Add(o, TweenKind::Scale, Mode::By, vec4(f, 0), std::move(opt));
}
void TweenManager::RotateTo(GameObject& o, vec3 e, TweenOptions opt) {
  Add(o, TweenKind::Rotate, Mode::To, vec4(e, 0), std::move(opt));
}
void TweenManager::RotateBy(GameObject& o, vec3 e, TweenOptions opt) {
  Add(o, TweenKind::Rotate, Mode::By, vec4(e, 0), std::move(opt));
}
// The mode has no effect on shakes, as Begin returns before looking at it; the value is kept as
// the largest offset per axis.
void TweenManager::ShakePosition(GameObject& o, vec3 a, TweenOptions opt) {
  Add(o, TweenKind::ShakePosition, Mode::By, vec4(a, 0), std::move(opt));
}
void TweenManager::ShakeScale(GameObject& o, vec3 a, TweenOptions opt) {
  Add(o, TweenKind::ShakeScale, Mode::By, vec4(a, 0), std::move(opt));
}
void TweenManager::ShakeRotation(GameObject& o, vec3 a, TweenOptions opt) {
  Add(o, TweenKind::ShakeRotation, Mode::By, vec4(a, 0), std::move(opt));
}
void TweenManager::ColorTo(GameObject& o, vec4 c, TweenOptions opt) {
  Add(o, TweenKind::Color, Mode::To, c, std::move(opt));
}
// Both ends travel in one vec4, x for the start and y for the end, so SameRequest compares the two
// together.
void TweenManager::ValueTo(GameObject& o, float from, float to, TweenOptions opt) {
  Add(o, TweenKind::Value, Mode::To, vec4(from, to, 0, 0), std::move(opt));
}

void TweenManager::FadeTo(GameObject& o, float alpha, TweenOptions opt) {
  // A fade changes alpha only: the colour itself is read when the fade begins.
  Add(o, TweenKind::Color, Mode::By, vec4(0, 0, 0, alpha), std::move(opt));
}

bool TweenManager::SameRequest(const Tween& a, TweenKind kind, Mode mode, vec4 value,
                               const TweenOptions& opt) {
  return a.kind == kind && a.mode == mode && a.value == value && SameOptions(a.opt, opt);
}

// Maps only the curves that leave the 0..1 range or bounce; in, out and in-out keep their
// direction, and the rest pass through unchanged.
Ease TweenManager::PlainEase(Ease ease) {
  switch (ease) {
    case Ease::EaseInBounce:
    case Ease::EaseInBack:
    case Ease::EaseInElastic:
      return Ease::EaseInCubic;
    case Ease::EaseOutBounce:
    case Ease::EaseOutBack:
    case Ease::EaseOutElastic:
      return Ease::EaseOutCubic;
    case Ease::EaseInOutBounce:
    case Ease::EaseInOutBack:
    case Ease::EaseInOutElastic:
      return Ease::EaseInOutCubic;
    default:
      return ease;
  }
}

// Covers both lists, so requests made during Update show up before they are merged. The amount is
// the requested value, not the current one.
std::vector<TweenManager::RunningTween> TweenManager::Snapshot() const {
  std::vector<RunningTween> out;
  for (const auto* list : {&tweens, &added})
    for (const Tween& t : *list)
      if (!t.stopped) out.push_back({t.target, t.kind, t.opt.ease, t.value});
  return out;
}

void TweenManager::Add(GameObject& o, TweenKind kind, Mode mode, vec4 value, TweenOptions opt) {
  // Time, ease and shake amount are settled before the comparison below, because the stored tween
  // holds the settled values. Otherwise a repeated request under reduced motion would never match
  // and would restart every time.
  if (opt.time < 0) opt.time = 0;
  if (reducedMotion) {
    opt.ease = PlainEase(opt.ease);
    if (kind == TweenKind::ShakePosition || kind == TweenKind::ShakeScale || kind == TweenKind::ShakeRotation)
      value = vec4(0.0f);
  }
  const ObjectHandle h(&o);
  for (auto* list : {&tweens, &added}) {
    for (Tween& t : *list) {
      // Keeps the rule that an object has at most one live tween of a kind across both lists.
      // Stopped entries are skipped, so they cannot cause a new request to be dropped.
      if (t.stopped || t.target != h || t.kind != kind) continue;
      if (SameRequest(t, kind, mode, value, opt)) return;  // already running: keep it
      // The replaced tween makes no completion call, and the new one starts from wherever the
      // object has got to.
      t.stopped = true;                                    // a new request replaces it
    }
  }
  // Growing the main list during Update could move its entries while the loop or a callback still
  // refers to one.
  Tween t{h, kind, mode, value, std::move(opt)};
  (updating ? added : tweens).push_back(std::move(t));
}

// Must read in the same space that Apply writes, or the tween would start with a jump. Scale is
// local whatever isLocal says.
vec4 TweenManager::Read(const Tween& t, const GameObject& o) const {
  const Transform& tr = o.transform;
  switch (t.kind) {
    case TweenKind::Move:
    case TweenKind::ShakePosition:
      return vec4(t.opt.isLocal ? tr.LocalPosition() : tr.Position(), 0);
    case TweenKind::Scale:
    case TweenKind::ShakeScale:
      return vec4(tr.LocalScale(), 0);
    case TweenKind::Rotate:
    case TweenKind::ShakeRotation:
      return vec4(t.opt.isLocal ? tr.LocalEulerAngles() : tr.EulerAngles(), 0);
    case TweenKind::Color:
      return ColorOf(o);
    case TweenKind::Value:
      return vec4(t.value.x, 0, 0, 0);
  }
  return vec4(0);
}

// Runs once per tween, at the end of its delay. Loops reuse the ends fixed here, so a looping
// MoveBy repeats the same stretch instead of wandering further off.
void TweenManager::Begin(Tween& t, GameObject& o) {
  t.begun = true;
  const vec4 current = Read(t, o);
  switch (t.kind) {
    case TweenKind::Value:
      t.from = vec4(t.value.x, 0, 0, 0);
      t.to = vec4(t.value.y, 0, 0, 0);
      return;
    case TweenKind::ShakePosition:
    case TweenKind::ShakeScale:
    case TweenKind::ShakeRotation:
      t.from = current;  // the rest position
      t.to = current;
      return;
    case TweenKind::Color:
      t.from = current;
      // By marks a fade: red, green and blue stay as read and only the alpha is a target.
      t.to = t.mode == Mode::By ? vec4(vec3(current), t.value.a) : t.value;
      return;
    default:
      break;
  }
  switch (t.mode) {
    case Mode::To:
      t.from = current;
      t.to = t.value;
      break;
    case Mode::From:
      t.from = t.value;
      t.to = current;
      break;
    case Mode::By:
      t.from = current;
      // Scale amounts are factors: a scale of 2 with a factor of 1.5 ends at 3, where a move or
      // rotation would add.
      t.to = t.kind == TweenKind::Scale ? current * t.value : current + t.value;
      break;
  }
  if (t.kind == TweenKind::Rotate && t.mode == Mode::To) {
    // Turn the short way round on each axis.
    for (int i = 0; i < 3; ++i) {
      // From 350 to 10 the difference is -340, which becomes 20, so the end is set to 370 and the
      // object turns 20 degrees forward.
      float d = std::fmod(t.to[i] - t.from[i], 360.0f);
      if (d > 180.0f) d -= 360.0f;
      if (d < -180.0f) d += 360.0f;
      t.to[i] = t.from[i] + d;
    }
  }
}

void TweenManager::Apply(Tween& t, GameObject& o, float eased, float linear) {
  Transform& tr = o.transform;
  const bool local = t.opt.isLocal;
  auto setPos = [&](vec3 p) { local ? tr.SetLocalPosition(p) : tr.SetPosition(p); };
  auto setRot = [&](vec3 e) { local ? tr.SetLocalEulerAngles(e) : tr.SetEulerAngles(e); };
  // An eased factor outside 0..1 is not clamped, which lets back and elastic curves pass the end
  // and return.
  const vec4 v = t.from + (t.to - t.from) * eased;
  switch (t.kind) {
    case TweenKind::Move:
      setPos(vec3(v));
      break;
    case TweenKind::Scale:
      tr.SetLocalScale(vec3(v));
      break;
    case TweenKind::Rotate:
      setRot(vec3(v));
      break;
    case TweenKind::Color:
      SetColorOf(o, v, t.opt.includeChildren);
      break;
    case TweenKind::Value: {
      if (t.opt.onUpdateFn) t.opt.onUpdateFn(v.x);
      if (!t.opt.onUpdate.empty()) {
        GameObject* target = CallTarget(t.opt.onUpdateTarget, o);
        if (target) target->SendMessage(t.opt.onUpdate, v.x);
      }
      break;
    }
    case TweenKind::ShakePosition:
    case TweenKind::ShakeScale:
    case TweenKind::ShakeRotation: {
      // At linear 1 the strength is 0 and the offset stays zero, so the last step puts the object
      // exactly at rest.
      const float strength = 1.0f - linear;
      vec3 offset(0.0f);
      if (strength > 0.0f)
        for (int i = 0; i < 3; ++i) {
          const float a = t.value[i] * strength;
          // An axis with no amount takes no random draw.
          offset[i] = a == 0.0f ? 0.0f : random.Range(-a, a);
        }
      // Offsets are added to the stored rest pose, not to the current one, so they do not build up
      // from step to step.
      const vec3 rest = vec3(t.from);
      if (t.kind == TweenKind::ShakePosition)
        setPos(rest + offset);
      else if (t.kind == TweenKind::ShakeScale)
        tr.SetLocalScale(rest + offset);
      else
        setRot(rest + offset);
      break;
    }
  }
}

// The C++ callback runs before the named call, and both may be set on one tween.
void TweenManager::Complete(Tween& t, GameObject& o) {
  if (t.opt.onCompleteFn) t.opt.onCompleteFn();
  if (!t.opt.onComplete.empty()) {
    GameObject* target = CallTarget(t.opt.onCompleteTarget, o);
    if (target) target->SendMessage(t.opt.onComplete, t.opt.onCompleteParam);
  }
}

void TweenManager::StopAll() {
  // During Update the entries stay (the loop and a running callback hold
  // them) and are swept at its end.
  if (!updating) {
    // Outside Update nothing refers to the entries, so they can go at once, without completion
    // calls.
    tweens.clear();
    added.clear();
    return;
  }
  for (auto* list : {&tweens, &added})
    for (Tween& t : *list) t.stopped = true;
}

void TweenManager::Update(float deltaTime, float unscaledDeltaTime) {
  updating = true;
  for (size_t i = 0; i < tweens.size(); ++i) {
    // Completion calls may add or stop tweens; work on the entry by index.
    if (tweens[i].stopped) continue;
    // A tween whose object is gone ends silently, with no completion call.
    GameObject* o = tweens[i].target.get();
    if (!o) {
      tweens[i].stopped = true;
      continue;
    }
    // This reference survives the callbacks below, because Add does not touch the size of this
    // list while updating is set and StopAll only flags.
    Tween& t = tweens[i];
    // With a time scale of 0 only tweens with ignoreTimeScale advance, and that holds for their
    // delay too.
    t.elapsed += t.opt.ignoreTimeScale ? unscaledDeltaTime : deltaTime;
    if (t.elapsed < t.opt.delay) continue;
    if (!t.begun) Begin(t, *o);
    // Time past the delay already counts: with a delay of 0.5 and 0.6 elapsed, the first step
    // shows 0.1 seconds of the way.
    float run = t.elapsed - t.opt.delay;
    const float duration = t.opt.time;
    const bool wayDone = run >= duration;
    // A zero duration goes straight to the end and avoids a division by zero.
    float linear = duration <= 0 ? 1.0f : std::min(run / duration, 1.0f);
    const float shown = t.forward ? linear : 1.0f - linear;
    const bool shake = t.kind == TweenKind::ShakePosition || t.kind == TweenKind::ShakeScale ||
                       t.kind == TweenKind::ShakeRotation;
    // Shakes get raw progress without ease or direction, so under ping-pong they still die away on
    // each way rather than growing on the way back.
    Apply(t, *o, shake ? linear : Evaluate(t.opt.ease, shown), shake ? linear : shown);
    if (!wayDone || t.stopped) continue;  // a tween its own step stopped does not complete

    const LoopType loop = tweens[i].opt.loop;
    if (loop == LoopType::None) {
      // Marked before the call, so a completion handler can ask for the very same tween again
      // without Add dropping it as already running.
      tweens[i].stopped = true;
      Complete(tweens[i], *o);
      continue;
    }
    // Carry the overshoot into the next way so that loops keep their rhythm.
    Tween& again = tweens[i];
    // Restarting at the delay value means the delay is waited out only once. With delay 0.5, time
    // 1 and run 1.2, elapsed becomes 0.7, which is 0.2 into the next way.
    again.elapsed = again.opt.delay + (duration > 0 ? std::fmod(run, duration) : 0.0f);
    if (loop == LoopType::PingPong) again.forward = !again.forward;
    // The next way is set up before this call, so a handler that stops the tween has the last
    // word.
    Complete(tweens[i], *o);
  }
  updating = false;
  // Stopped entries leave only now, when no index or reference into the list is in use. The
  // requests held back then join and take their first step in the next Update.
  std::erase_if(tweens, [](const Tween& t) { return t.stopped; });
  for (auto& t : added)
    if (!t.stopped) tweens.push_back(std::move(t));
  added.clear();
}

// Only flags the entries, which makes it callable from within a callback. The object keeps its
// current pose and no completion call is made.
void TweenManager::Stop(const GameObject& o) {
  const ObjectHandle h(&o);
  for (auto* list : {&tweens, &added})
    for (Tween& t : *list)
      if (t.target == h) t.stopped = true;
}

void TweenManager::Stop(const GameObject& o, TweenKind kind) {
  const ObjectHandle h(&o);
  for (auto* list : {&tweens, &added})
    for (Tween& t : *list)
      if (t.target == h && t.kind == kind) t.stopped = true;
}

// Works on the hierarchy as it is now; an object moved out of the subtree earlier keeps its
// tweens.
void TweenManager::StopInChildren(const GameObject& o) {
  Stop(o);
  for (const GameObject* child : o.Children()) StopInChildren(*child);
}

// Tweens still waiting out their delay count too, as do requests held back during Update.
int TweenManager::Count(const GameObject& o) const {
  const ObjectHandle h(&o);
  int n = 0;
  for (const auto* list : {&tweens, &added})
    for (const Tween& t : *list)
      if (!t.stopped && t.target == h) ++n;
  return n;
}

// Gives 0 or 1, since Add keeps a single live tween per object and kind.
int TweenManager::Count(const GameObject& o, TweenKind kind) const {
  const ObjectHandle h(&o);
  int n = 0;
  for (const auto* list : {&tweens, &added})
    for (const Tween& t : *list)
      if (!t.stopped && t.target == h && t.kind == kind) ++n;
  return n;
}

}  // namespace platform

#pragma once
// Tweens: position, scale, rotation, shakes, colour and plain values eased
// over time, with delays, loops, ping-pong and completion calls by method
// name. A request identical to a tween of the same kind already running on
// the same object is dropped (so a component may ask for its looping tween
// every frame); a different request of the same kind replaces the old one.

#include "platform/Object.h"
#include "platform/Random.h"

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace platform {

enum class Ease {
  Linear,
  EaseInQuad,
  EaseOutQuad,
  EaseInOutQuad,
  EaseInCubic,
  EaseOutCubic,
  EaseInOutCubic,
  EaseInQuart,
  EaseOutQuart,
  EaseInOutQuart,
  EaseInQuint,
  EaseOutQuint,
  EaseInOutQuint,
  EaseInSine,
  EaseOutSine,
  EaseInOutSine,
  EaseInExpo,
  EaseOutExpo,
  EaseInOutExpo,
  EaseInCirc,
  EaseOutCirc,
  EaseInOutCirc,
  EaseInBounce,
  EaseOutBounce,
  EaseInOutBounce,
  EaseInBack,
  EaseOutBack,
  EaseInOutBack,
  EaseInElastic,
  EaseOutElastic,
  EaseInOutElastic,
};

// The curve at t in 0..1 (0 gives 0, 1 gives 1; back and elastic overshoot).
[[nodiscard]] float Evaluate(Ease ease, float t);
// "linear", "easeInOutQuad", "easeOutBack", ... as the scene set-up names them.
[[nodiscard]] std::optional<Ease> EaseFromName(std::string_view name);
[[nodiscard]] std::string_view EaseName(Ease ease);

enum class LoopType { None, Loop, PingPong };

// Anything whose colour a tween can change (renderers, images, texts).
class Colorable {
 public:
  virtual ~Colorable() = default;
  [[nodiscard]] virtual vec4 GetColor() const = 0;
  virtual void SetColor(vec4 color) = 0;
};

inline constexpr float TWEEN_DEFAULT_TIME = 1.0f;

struct TweenOptions {
  float time = TWEEN_DEFAULT_TIME;  // seconds per way
  float delay = 0.0f;
  Ease ease = Ease::EaseOutExpo;
  LoopType loop = LoopType::None;
  bool isLocal = false;          // local position/rotation instead of world
  bool ignoreTimeScale = false;  // run on real time
  bool includeChildren = true;   // colour tweens: the whole subtree
  // Called by name on onCompleteTarget (the tweened object when empty) at the
  // end of the tween; a looping tween calls it at the end of every way.
  std::string onComplete;
  ObjectHandle onCompleteTarget;
  CallArg onCompleteParam;
  // Value tweens: called by name with the current value every step.
  std::string onUpdate;
  ObjectHandle onUpdateTarget;
  // The same as C++ callbacks.
  std::function<void(float)> onUpdateFn;
  std::function<void()> onCompleteFn;
};

enum class TweenKind { Move, Scale, Rotate, ShakePosition, ShakeScale, ShakeRotation, Color, Value };

class TweenManager {
 public:
  explicit TweenManager(Random& random) : random(random) {}

  void MoveTo(GameObject& o, vec3 position, TweenOptions opt = {});
  void MoveFrom(GameObject& o, vec3 position, TweenOptions opt = {});
  // Moves by amount (in the parent's space when isLocal, else in world space).
  void MoveBy(GameObject& o, vec3 amount, TweenOptions opt = {});
  void ScaleTo(GameObject& o, vec3 scale, TweenOptions opt = {});
  void ScaleFrom(GameObject& o, vec3 scale, TweenOptions opt = {});
  void ScaleBy(GameObject& o, vec3 factor, TweenOptions opt = {});
  // Euler degrees; RotateBy adds degrees.
  void RotateTo(GameObject& o, vec3 eulerDegrees, TweenOptions opt = {});
  void RotateBy(GameObject& o, vec3 eulerDegrees, TweenOptions opt = {});
  // Random offsets of up to amount that die away over the tween; the object
  // ends where it started.
  void ShakePosition(GameObject& o, vec3 amount, TweenOptions opt = {});
  void ShakeScale(GameObject& o, vec3 amount, TweenOptions opt = {});
  void ShakeRotation(GameObject& o, vec3 eulerAmount, TweenOptions opt = {});
  void ColorTo(GameObject& o, vec4 color, TweenOptions opt = {});
  void FadeTo(GameObject& o, float alpha, TweenOptions opt = {});
  void ValueTo(GameObject& o, float from, float to, TweenOptions opt = {});

  void Stop(const GameObject& o);
  void Stop(const GameObject& o, TweenKind kind);
  // The tweens of o and of its whole subtree.
  void StopInChildren(const GameObject& o);
  void StopAll();
  [[nodiscard]] int Count(const GameObject& o) const;
  [[nodiscard]] int Count(const GameObject& o, TweenKind kind) const;
  [[nodiscard]] size_t Running() const { return tweens.size(); }
  // The ease and kind of every tween running or about to run (for checks).
  struct RunningTween {
    ObjectHandle target;
    TweenKind kind;
    Ease ease;
    vec4 amount;
  };
  [[nodiscard]] std::vector<RunningTween> Snapshot() const;

  // Reduced motion: from the next request on, the overshooting eases
  // (back, elastic, bounce) run as the plain cubic of the same direction and
  // shakes keep their time and completion but do not move. Off by default.
  bool reducedMotion = false;
  [[nodiscard]] static Ease PlainEase(Ease ease);

  void Update(float deltaTime, float unscaledDeltaTime);

 private:
  enum class Mode { To, From, By };
  struct Tween {
    ObjectHandle target;
    TweenKind kind;
    Mode mode;
    vec4 value{0.0f};  // the requested end (or start for From, amount for By)
    TweenOptions opt;
    float elapsed = 0;
    bool begun = false;
    bool forward = true;  // ping-pong direction
    vec4 from{0.0f}, to{0.0f};
    bool stopped = false;
  };
  void Add(GameObject& o, TweenKind kind, Mode mode, vec4 value, TweenOptions opt);
  [[nodiscard]] static bool SameRequest(const Tween& a, TweenKind kind, Mode mode, vec4 value,
                                        const TweenOptions& opt);
  void Begin(Tween& t, GameObject& o);
  void Apply(Tween& t, GameObject& o, float eased, float linear);
  [[nodiscard]] vec4 Read(const Tween& t, const GameObject& o) const;
  void Complete(Tween& t, GameObject& o);

  Random& random;
  std::vector<Tween> tweens;
  std::vector<Tween> added;  // requests made during Update start next frame
  bool updating = false;
};

}  // namespace platform

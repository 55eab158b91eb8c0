// Tweens: easing, delays, loops, relative moves, completion calls, and the
// dropping of identical requests that looping effects rely on.

#include "EngineFixture.h"

#include <tuple>

using namespace platform;

namespace {

// Stands in for a component that tweens call by method name. The -1 in lastValue lies outside the
// 0 to 1 range used here, so a value that was never delivered is told apart from a delivered 0.
class Done : public Behaviour<Done> {
  WUMBLES_COMPONENT(Done)

 public:
  int completions = 0;
  float lastValue = -1;
  void Finished() { ++completions; }
  void SetValue(float v) { lastValue = v; }
  // The options give callbacks as strings, so a method without an entry here cannot be reached by
  // a tween.
  static void RegisterMethods(MethodTable<Done>& t) {
    t.Add("Finished", &Done::Finished);
    t.Add("SetValue", &Done::SetValue);
  }
};

// The least a fade needs: a colour to read and write. It starts opaque white, so a change to any
// channel but alpha would show.
class Tint : public Behaviour<Tint>, public Colorable {
  WUMBLES_COMPONENT(Tint)

 public:
  vec4 color{1, 1, 1, 1};
  [[nodiscard]] vec4 GetColor() const override { return color; }
  void SetColor(vec4 c) override { color = c; }
};

class Tweens : public EngineTest {
 protected:
  Tweens() : o(world().CreateObject("o")), done(o.AddComponent<Done>()) {}
  TweenOptions Opt(float time, Ease ease = Ease::Linear) {
    TweenOptions t;
    t.time = time;
    t.ease = ease;
    return t;
  }
  // Must stay declared above done: members are initialised in this order, and done is made by
  // adding a component to o.
  GameObject& o;
  Done& done;
};

}  // namespace

TEST(Easing, CurvesStartAtZeroAndEndAtOne) {
  // Walks the enum by number, so it relies on values that run from 0 without gaps and on
  // EaseInOutElastic being the last one. A curve added after that would go untested.
  for (int e = 0; e <= static_cast<int>(Ease::EaseInOutElastic); ++e) {
    const auto ease = static_cast<Ease>(e);
    EXPECT_FLOAT_EQ(Evaluate(ease, 0.0f), 0.0f) << EaseName(ease);
    EXPECT_NEAR(Evaluate(ease, 1.0f), 1.0f, 1e-5f) << EaseName(ease);
    EXPECT_EQ(EaseFromName(EaseName(ease)), ease);
  }
  EXPECT_FLOAT_EQ(Evaluate(Ease::EaseInOutQuad, 0.5f), 0.5f);
  EXPECT_FLOAT_EQ(Evaluate(Ease::EaseInQuad, 0.5f), 0.25f);
  EXPECT_GT(Evaluate(Ease::EaseOutBack, 0.7f), 1.0f);  // overshoots
  // An unknown name gives an empty result, not some default curve.
  EXPECT_FALSE(EaseFromName("easeSideways"));
}

TEST_F(Tweens, MoveToReachesItsTargetAndCallsBack) {
  auto opt = Opt(1.0f);
  opt.onComplete = "Finished";
  engine->tweens.MoveTo(o, {6, 0, 0}, opt);
  // Thirty frames of 1/60 s are half the time, so a linear move stands at 3 of 6. One frame covers
  // 0.1, and the tolerance lets it be one frame out.
  Step(30);
  EXPECT_NEAR(o.transform.Position().x, 3.0f, 0.11f);
  // Makes 61 frames, one more than the second needs, so that rounding in the summed frame times
  // cannot leave the tween a hair short of its end.
  Step(31);
  EXPECT_FLOAT_EQ(o.transform.Position().x, 6.0f);
  EXPECT_EQ(done.completions, 1);
  EXPECT_EQ(engine->tweens.Count(o), 0);
}

TEST_F(Tweens, DelayAndTimeScaleAndUnscaledTime) {
  auto opt = Opt(1.0f);
  opt.delay = 0.5f;
  engine->tweens.ScaleTo(o, {3, 3, 3}, opt);
  engine->time.timeScale = 0.5f;
  Step(60);  // 0.5 s of game time: still waiting
  EXPECT_FLOAT_EQ(o.transform.LocalScale().x, 1.0f);
  // Now 1 s of game time has passed: 0.5 s of delay and 0.5 s of tween, half way from 1 to 3.
  Step(60);
  EXPECT_NEAR(o.transform.LocalScale().x, 2.0f, 0.05f);

  auto& other = world().CreateObject("real");
  auto real = Opt(1.0f);
  real.ignoreTimeScale = true;
  engine->tweens.MoveTo(other, {0, 1, 0}, real);
  // The time scale is still 0.5. A tween that followed it would be only about half way after these
  // 61 frames.
  Step(61);
  EXPECT_FLOAT_EQ(other.transform.Position().y, 1.0f);
}

TEST_F(Tweens, PingPongGoesThereAndBackForever) {
  auto opt = Opt(1.0f, Ease::EaseInOutQuad);
  opt.loop = LoopType::PingPong;
  opt.isLocal = true;
  engine->tweens.MoveBy(o, {0, 0.1f, 0}, opt);
  // One leg lasts 60 frames. The curve is flat at both ends, so being a frame out there hardly
  // changes the position, which allows the tight tolerance.
  Step(60);
  EXPECT_NEAR(o.transform.LocalPosition().y, 0.1f, 1e-3f);
  Step(60);
  EXPECT_NEAR(o.transform.LocalPosition().y, 0.0f, 1e-3f);
  // Half way through the third leg, going out again: 0.1 times the curve's 0.5 is 0.05.
  Step(30);
  EXPECT_NEAR(o.transform.LocalPosition().y, 0.05f, 2e-3f);
  EXPECT_EQ(engine->tweens.Count(o), 1);
}

TEST_F(Tweens, AnIdenticalRequestIsDroppedAndADifferentOneReplaces) {
  auto opt = Opt(2.0f, Ease::EaseInOutQuad);
  opt.loop = LoopType::PingPong;
  // A component asking every frame for the same float keeps one tween going.
  for (int i = 0; i < 90; ++i) {
    // The offset is relative, so restarting on each request would begin again from wherever the
    // object is, at the slow start of the curve. Dropped requests leave the first tween at 90 of
    // 120 frames, the 0.75 checked below.
    engine->tweens.MoveBy(o, {0, 0.1f, 0}, opt);
    Step();
  }
  EXPECT_EQ(engine->tweens.Count(o), 1);
  EXPECT_NEAR(o.transform.Position().y, 0.1f * Evaluate(Ease::EaseInOutQuad, 0.75f), 2e-3f);

  engine->tweens.MoveTo(o, {0, 5, 0}, Opt(1.0f));  // another move replaces it
  // MoveBy and MoveTo count as the same kind, which is why the endless float gives way to this
  // move.
  EXPECT_EQ(engine->tweens.Count(o, TweenKind::Move), 1);
  engine->tweens.ScaleTo(o, {2, 2, 2}, Opt(1.0f));  // another kind runs beside it
  EXPECT_EQ(engine->tweens.Count(o), 2);
  engine->tweens.Stop(o);
  EXPECT_EQ(engine->tweens.Count(o), 0);
}

TEST_F(Tweens, ShakesDieAwayAndEndAtRest) {
  o.transform.SetLocalScale({1, 1, 1});
  engine->tweens.ShakeScale(o, {1, 1, 1}, Opt(1.0f));
  Step(10);
  EXPECT_NE(o.transform.LocalScale(), vec3(1, 1, 1));
  Step(60);
  // Compared exactly: the end of a shake must put back the scale it started from, not a value
  // close to it.
  EXPECT_EQ(o.transform.LocalScale(), vec3(1, 1, 1));
}

TEST_F(Tweens, ValueAndColourTweensCallTheirSteps) {
  auto opt = Opt(1.0f);
  opt.onUpdate = "SetValue";
  opt.loop = LoopType::PingPong;
  engine->tweens.ValueTo(o, 0.0f, 1.0f, opt);
  Step(30);
  EXPECT_NEAR(done.lastValue, 0.5f, 0.02f);

  auto& tinted = world().CreateObject("tinted");
  auto& tint = tinted.AddComponent<Tint>();
  // The child has its own Tint, and the fade below is asked for on the parent only, so it has to
  // go down the tree.
  auto& child = world().CreateObject("child", &tinted).AddComponent<Tint>();
  engine->tweens.FadeTo(tinted, 0.0f, Opt(0.5f));
  Step(31);
  EXPECT_FLOAT_EQ(tint.color.a, 0.0f);
  EXPECT_FLOAT_EQ(child.color.a, 0.0f);
  EXPECT_FLOAT_EQ(tint.color.r, 1.0f);
}

TEST_F(Tweens, ATweenOfADestroyedObjectEndsQuietly) {
  auto opt = Opt(1.0f);
  opt.onComplete = "Finished";
  engine->tweens.MoveTo(o, {1, 1, 1}, opt);
  // Destroyed before the first frame, while the tween still waits to run. The 90 frames then go
  // past the time its completion was due.
  Destroy(o);
  Step(90);
  EXPECT_EQ(engine->tweens.Running(), 0u);
  EXPECT_FALSE(log.Contains("SendMessage Finished has no receiver! (o)"));
}

TEST_F(Tweens, CompletionChainsStartTheNextStep) {
  // The hand of the tutorial moves in steps, each started by the last one's end.
  struct Chain {
    // Each call raises the stage and starts one move whose end calls Next again. Stages 1, 2 and 3
    // move by 1 each; the fourth call only raises the stage to 4 and returns, hence x = 3.
    static void Next(TweenManager& t, GameObject& o, int& stage) {
      if (++stage > 3) return;
      TweenOptions opt;
      opt.time = 0.25f;
      opt.ease = Ease::EaseInOutQuad;
      opt.isLocal = true;
      // Runs while the tweens are being stepped and asks for the same move once more. If the
      // finished tween still counted as running, the new one could be dropped as identical and the
      // chain would stop.
      opt.onCompleteFn = [&t, &o, &stage] { Next(t, o, stage); };
      t.MoveBy(o, {1, 0, 0}, opt);
    }
  };
  int stage = 0;
  Chain::Next(engine->tweens, o, stage);
  // Three steps of 0.25 s need 45 frames; the other 15 allow for frames lost between one step and
  // the next.
  Step(60);
  EXPECT_EQ(stage, 4);
  EXPECT_NEAR(o.transform.LocalPosition().x, 3.0f, 1e-4f);
}

TEST_F(Tweens, ACompletionForAnObjectThatIsGoneIsDropped) {
  // The call was meant for another object; it must not reach the tweened one.
  auto& receiver = world().CreateObject("receiver");
  receiver.AddComponent<Done>();
  auto opt = Opt(0.5f);
  opt.onComplete = "Finished";
  opt.onCompleteTarget = &receiver;
  opt.onUpdate = "SetValue";
  opt.onUpdateTarget = &receiver;
  engine->tweens.MoveTo(o, {1, 0, 0}, opt);
  engine->tweens.ValueTo(o, 0.0f, 1.0f, opt);
  // The tweened object o has a Done of its own with the same method names, so a call that fell
  // back to it would show in done.
  Destroy(receiver);
  Step(40);
  EXPECT_EQ(done.completions, 0);
  EXPECT_EQ(done.lastValue, -1.0f);
  EXPECT_FALSE(log.Contains("SendMessage Finished has no receiver! (o)"));
}

TEST_F(Tweens, StoppingEveryTweenFromACallbackIsSafe) {
  // A scene change may stop every tween from inside a completion or a step.
  auto& other = world().CreateObject("other");
  int stops = 0;
  std::string last;
  auto stopOnEnd = Opt(0.25f);
  stopOnEnd.onCompleteFn = [this, &stops, &last] {
    // Stops the very tween whose callback is running. The lines after it still use the captured
    // references, so the callback must stay alive until it returns.
    engine->tweens.StopAll();
    ++stops;  // the callback goes on after the stop
    last = "completion";
  };
  auto stopOnStep = Opt(1.0f);
  stopOnStep.onUpdateFn = [this, &stops, &last](float v) {
    // Lets the tween get past its middle first, so that the stop comes from a step well before the
    // end.
    if (v <= 0.5f) return;
    engine->tweens.StopAll();
    ++stops;
    last = "step";
  };
  for (const bool fromCompletion : {true, false}) {
    SCOPED_TRACE(fromCompletion ? "completion" : "step");
    if (fromCompletion)
      engine->tweens.MoveTo(o, {1, 0, 0}, stopOnEnd);
    else
      engine->tweens.ValueTo(o, 0.0f, 1.0f, stopOnStep);
    other.transform.SetLocalScale({1, 1, 1});
    // Lasts 120 frames, so at the 40th it is still under way unless the stop has reached it.
    engine->tweens.ScaleTo(other, {9, 9, 9}, Opt(2.0f));
    Step(40);
    EXPECT_EQ(engine->tweens.Running(), 0u);
    const vec3 scale = other.transform.LocalScale();
    EXPECT_LT(scale.x, 9.0f);
    Step(60);
    EXPECT_EQ(other.transform.LocalScale(), scale);  // nothing moves after the stop
    EXPECT_EQ(last, fromCompletion ? "completion" : "step");
  }
  // One stop in each round; a tween that went on calling back after StopAll would raise the count.
  EXPECT_EQ(stops, 2);
}

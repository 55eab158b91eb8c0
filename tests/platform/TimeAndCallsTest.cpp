// Frame time and the time scale, delayed calls by name, and timed sequences.

#include "EngineFixture.h"

#include <string>
#include <vector>

using namespace platform;

namespace {

// Components and sequences leave traces in strings, counters and flags owned by each test, which
// then steps the engine a known number of frames and compares. A default step is a sixtieth of a
// second, so waits and delays turn into frame counts. Caller serves both as the target of calls by
// name and as the owner of sequences. Starting a sequence runs it up to its first wait, and later
// steps resume it. The later tests cancel or hide things from inside the very code being run.
class Caller : public Behaviour<Caller> {
  WUMBLES_COMPONENT(Caller)

 public:
  std::vector<std::string> calls;
  std::vector<double> at;
  void Ping() { Note("Ping"); }
  void Pong() { Note("Pong"); }
  // Invoke finds a method by its string in this table; a name that is not here, such as "Nope"
  // below, ends in a logged error.
  static void RegisterMethods(MethodTable<Caller>& t) {
    t.Add("Ping", &Caller::Ping);
    t.Add("Pong", &Caller::Pong);
  }

 private:
  void Note(const char* what) {
    calls.emplace_back(what);
    at.push_back(Engine::Get().time.time);
  }
};

Task Steps(std::vector<std::string>& log, Future<int> reply) {
  log.push_back("begin");
  co_await NextFrame{};
  log.push_back("frame " + std::to_string(Engine::Get().time.frameCount));
  co_await WaitSeconds{1.0f};
  log.push_back("second");
  const int value = co_await reply;
  log.push_back("reply " + std::to_string(value));
}

Task Inner(std::vector<std::string>& log) {
  co_await WaitSeconds{0.5f};
  log.push_back("inner");
}

Task Outer(std::vector<std::string>& log) {
  co_await Inner(log);
  log.push_back("outer");
}

// A sequence's locals are destroyed when it finishes and also when it is dropped at a wait, so a
// Guard inside one shows the moment its state is freed.
struct Guard {
  bool* flag;
  ~Guard() { *flag = true; }
};

Task Forever(bool* destroyed, int* ticks) {
  Guard g{destroyed};
  for (;;) {
    // Counted before the wait, so the start itself gives 1 and each resumed frame adds one.
    ++*ticks;
    co_await NextFrame{};
  }
}

}  // namespace

using FrameTime = EngineTest;

TEST_F(FrameTime, ScaledAndUnscaledTimeFollowTheTimeScale) {
  Step(60);
  EXPECT_NEAR(engine->time.time, 1.0, 1e-5);
  // The scale applies only to frames stepped after it is set: 1 s at normal speed plus 1 s tripled
  // gives 4 s of game time, against 2 s unscaled.
  engine->time.timeScale = 3.0f;
  Step(60);
  EXPECT_NEAR(engine->time.time, 4.0, 1e-4);
  EXPECT_NEAR(engine->time.unscaledTime, 2.0, 1e-5);
  EXPECT_EQ(engine->time.frameCount, 120);
  // A stall is not replayed as a burst of game time.
  Step(1, 10.0);
  EXPECT_NEAR(engine->time.unscaledDeltaTime, engine->time.maximumDeltaTime, 1e-6);
  // The device clock follows real frame time, not the scale.
  EXPECT_EQ(clockPtr->UtcNowTicks() - kStartTicks,
            std::llround((2.0 + double{engine->time.maximumDeltaTime}) * TICKS_PER_SECOND));
}

TEST_F(FrameTime, DelayedCallsRunInGameTimeAndCanBeCancelled) {
  auto& c = world().CreateObject("o").AddComponent<Caller>();
  engine->time.timeScale = 2.0f;
  c.Invoke("Ping", 1.0f);
  c.Invoke("Pong", 0.5f);
  EXPECT_TRUE(c.IsInvoking("Ping"));
  Step(14);  // 0.47 s of game time
  EXPECT_TRUE(c.calls.empty());
  // At double speed a frame is a thirtieth of a second, so 16 frames make 0.53 s. Pong is due at
  // 0.5 s and runs first although Ping was asked for earlier.
  Step(2);
  EXPECT_EQ(c.calls, (std::vector<std::string>{"Pong"}));
  c.CancelInvoke("Ping");
  EXPECT_FALSE(c.IsInvoking("Ping"));
  // Two more seconds of game time, well past the moment Ping was due.
  Step(60);
  EXPECT_EQ(c.calls, (std::vector<std::string>{"Pong"}));

  c.Invoke("Nope", 0.0f);
  Step();
  EXPECT_TRUE(log.Contains(LogLevel::Error, "Trying to Invoke method: Caller.Nope couldn't be called."));
}

TEST_F(FrameTime, DelayedCallsOfADestroyedComponentNeverRun) {
  auto& o = world().CreateObject("o");
  auto& c = o.AddComponent<Caller>();
  c.Invoke("Ping", 0.1f);
  Destroy(o);
  // Half a second, past the delay of 0.1 s. The component may no longer exist by then, so the test
  // asks the log and does not read c.calls.
  Step(30);
  EXPECT_FALSE(log.Contains("Trying to Invoke method: Caller.Ping couldn't be called."));
}

TEST_F(FrameTime, SequencesWaitForFramesSecondsAndResults) {
  auto& c = world().CreateObject("o").AddComponent<Caller>();
  std::vector<std::string> steps;
  Promise<int> promise;
  c.StartCoroutine(Steps(steps, promise.GetFuture()));
  EXPECT_EQ(steps, (std::vector<std::string>{"begin"}));  // runs to its first wait at once
  Step();
  EXPECT_EQ(steps.back(), "frame 1");
  // The second counts from frame 1, where that wait began: 59 more frames fall one short and the
  // sixtieth completes it.
  Step(59);
  EXPECT_EQ(steps.size(), 2u);
  Step(1);
  EXPECT_EQ(steps.back(), "second");
  // The promise has no value yet, so the sequence stays at its wait however many frames pass.
  Step(10);
  EXPECT_EQ(steps.size(), 3u);
  promise.Set(42);
  Step();
  EXPECT_EQ(steps.back(), "reply 42");
  EXPECT_EQ(engine->scheduler.RunningCount(), 0u);
}

TEST_F(FrameTime, NestedSequencesResumeTheirParent) {
  auto& c = world().CreateObject("o").AddComponent<Caller>();
  std::vector<std::string> steps;
  c.StartCoroutine(Outer(steps));
  // Half a second is 30 frames, so 29 are too few. The two after that leave one frame to spare for
  // rounding and for the parent to resume.
  Step(29);
  EXPECT_TRUE(steps.empty());
  Step(2);
  EXPECT_EQ(steps, (std::vector<std::string>{"inner", "outer"}));
}

TEST_F(FrameTime, SequencesEndWithTheirOwner) {
  auto& o = world().CreateObject("o");
  auto& c = o.AddComponent<Caller>();
  bool destroyed = false;
  int ticks = 0;
  c.StartCoroutine(Forever(&destroyed, &ticks));
  Step(5);
  // One count from the start and one from each of the five frames.
  EXPECT_EQ(ticks, 6);
  Destroy(o);
  Step(3);
  EXPECT_TRUE(destroyed);  // its locals were destroyed with it
  EXPECT_EQ(ticks, 7);     // it ran in the frame of the request, not after

  auto& d = world().CreateObject("d").AddComponent<Caller>();
  bool stopped = false;
  d.StartCoroutine(Forever(&stopped, &ticks));
  d.StopAllCoroutines();
  // No step comes between the stop and this check: a sequence resting at a wait is destroyed at
  // once, unlike one that stops itself while running.
  EXPECT_TRUE(stopped);

  // A hidden object runs no sequences: switching it off ends them.
  auto& parent = world().CreateObject("panel");
  auto& e = world().CreateObject("blinker", &parent).AddComponent<Caller>();
  bool hidden = false;
  e.StartCoroutine(Forever(&hidden, &ticks));
  // Only the parent is switched off, so the end has to reach sequences owned by its children,
  // again without a step.
  parent.SetActive(false);
  EXPECT_TRUE(hidden);
  // Disabling the component alone does not.
  bool disabled = false;
  auto& f = world().CreateObject("f").AddComponent<Caller>();
  f.StartCoroutine(Forever(&disabled, &ticks));
  f.SetEnabled(false);
  Step();
  EXPECT_FALSE(disabled);
}

TEST_F(FrameTime, WaitUntilChecksEachFrame) {
  auto& c = world().CreateObject("o").AddComponent<Caller>();
  bool open = false;
  bool passed = false;
  // The lambda captures nothing and takes its references as parameters. It is a temporary that
  // dies with this statement while the sequence lives on, so anything captured would be read after
  // its end.
  c.StartCoroutine([](bool& open, bool& passed) -> Task {
    co_await WaitUntil{[&open] { return open; }};
    passed = true;
  }(open, passed));
  Step(10);
  EXPECT_FALSE(passed);
  open = true;
  Step();
  EXPECT_TRUE(passed);
}

namespace {

// Hides its own object (which stops its sequences) from inside a sequence.
Task HideSelf(GameObject& self, bool wait, bool* destroyed, std::vector<std::string>& log) {
  Guard g{destroyed};
  // Chooses who is running the sequence when it hides itself: the StartCoroutine call, or the
  // scheduler during a frame.
  if (wait) co_await NextFrame{};
  self.SetActive(false);
  // The sequence ends at its next wait; what it does up to there still runs
  // with its locals alive.
  log.push_back(*destroyed ? "locals gone" : "still whole");
  co_await NextFrame{};
  log.push_back("resumed after hiding");
}

// Stops every sequence of its component, itself included.
Task StopSelf(Component& self, bool* destroyed, std::vector<std::string>& log) {
  Guard g{destroyed};
  co_await NextFrame{};
  // The stop comes from a nested sequence while its parent waits for it, so freeing the parent at
  // once would take away state still in use. The inner one then finishes without another wait, and
  // the parent must still not be resumed.
  co_await [](Component& self, bool* destroyed, std::vector<std::string>& log) -> Task {
    self.StopAllCoroutines();
    log.push_back(*destroyed ? "locals gone" : "still whole");
    co_return;
  }(self, destroyed, log);
  log.push_back("parent went on");
}

class Canceller : public Behaviour<Canceller> {
  WUMBLES_COMPONENT(Canceller)

 public:
  std::vector<std::string> calls;
  void First() {
    calls.emplace_back("First");
    // Second is already due when this runs, so the engine has to notice a cancellation between two
    // calls of the same frame.
    CancelInvoke("Second");
  }
  void Second() { calls.emplace_back("Second"); }
  static void RegisterMethods(MethodTable<Canceller>& t) {
    t.Add("First", &Canceller::First);
    t.Add("Second", &Canceller::Second);
  }
};

}  // namespace

TEST_F(FrameTime, ASequenceThatHidesItsOwnObjectEndsAtItsNextWait) {
  for (const bool wait : {false, true}) {
    SCOPED_TRACE(wait ? "from the frame" : "when started");
    auto& o = world().CreateObject("panel");
    auto& c = o.AddComponent<Caller>();
    bool destroyed = false;
    std::vector<std::string> steps;
    c.StartCoroutine(HideSelf(o, wait, &destroyed, steps));
    Step(3);
    // A single entry proves both halves: the locals were alive after hiding, and nothing ran past
    // the following wait.
    EXPECT_EQ(steps, (std::vector<std::string>{"still whole"}));
    EXPECT_TRUE(destroyed);
    EXPECT_EQ(engine->scheduler.RunningCount(), 0u);
  }
}

TEST_F(FrameTime, ASequenceThatStopsItsOwnComponentEndsAtItsNextWait) {
  auto& c = world().CreateObject("o").AddComponent<Caller>();
  bool destroyed = false;
  std::vector<std::string> steps;
  c.StartCoroutine(StopSelf(c, &destroyed, steps));
  Step(3);
  EXPECT_EQ(steps, (std::vector<std::string>{"still whole"}));
  EXPECT_TRUE(destroyed);
  EXPECT_EQ(engine->scheduler.RunningCount(), 0u);
}

TEST_F(FrameTime, ADelayedCallCancelledByAnotherDueInTheSameFrameDoesNotRun) {
  auto& c = world().CreateObject("o").AddComponent<Canceller>();
  c.Invoke("First", 0.1f);
  c.Invoke("Second", 0.1f);
  // Ten frames are 0.17 s, past both delays. With equal due times the calls run in the order they
  // were asked for, so First can still cancel Second.
  Step(10);
  EXPECT_EQ(c.calls, (std::vector<std::string>{"First"}));
  EXPECT_FALSE(c.IsInvoking());
}

TEST_F(FrameTime, AHiddenObjectStartsNoSequence) {
  auto& panel = world().CreateObject("panel");
  auto& c = panel.AddComponent<Caller>();
  panel.SetActive(false);
  bool destroyed = false;
  int ticks = 0;
  c.StartCoroutine(Forever(&destroyed, &ticks));
  Step(3);
  // Calling Forever only creates the sequence; its body waits for StartCoroutine, which refuses
  // here. Had it begun, the count would be 1.
  EXPECT_EQ(ticks, 0);
  EXPECT_FALSE(destroyed);  // it never began, so it had no locals
  EXPECT_EQ(engine->scheduler.RunningCount(), 0u);
  EXPECT_TRUE(log.Contains(LogLevel::Error,
                           "Coroutine couldn't be started because the the game object 'panel' is inactive!"));
}

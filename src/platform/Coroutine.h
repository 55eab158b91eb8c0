#pragma once
// Timed sequences: C++20 coroutines owned by a component. A sequence runs
// until its first wait when it is started, then resumes on the frame its wait
// is over (after the frame's updates). It ends, destroying its locals, when
// its owner is destroyed or stops it.
//
//   Task Blink(GameObject& o) {
//     for (;;) { o.SetActive(!o.ActiveSelf()); co_await WaitSeconds(0.5f); }
//   }
//   component.StartCoroutine(Blink(target));

#include "platform/Object.h"

#include <coroutine>
#include <functional>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

namespace platform {

class Scheduler;

class Task {
 public:
  struct promise_type;
  using Handle = std::coroutine_handle<promise_type>;

  // What a suspended sequence waits for.
  struct Wait {
    enum class Kind { None, Seconds, RealSeconds, Frame, Until, Child } kind = Kind::None;
    double until = 0;             // game or real time to reach
    int64_t frame = 0;            // frame count to pass
    std::function<bool()> ready;  // condition
  };

  struct promise_type {
    Wait wait;
    Ref<Component> owner;
    std::shared_ptr<bool> finished = std::make_shared<bool>(false);
    // The sequence waiting for this one, resumed the moment this one ends.
    std::coroutine_handle<promise_type> parent;
    // Stopped while it was running: it ends at its next wait.
    bool stopped = false;

    Task get_return_object() { return Task(Handle::from_promise(*this)); }
    std::suspend_always initial_suspend() noexcept { return {}; }
    std::suspend_always final_suspend() noexcept {
      *finished = true;
      return {};
    }
    void return_void() {}
    void unhandled_exception();
  };

  Task() = default;
  Task(Task&& other) noexcept : handle(std::exchange(other.handle, {})) {}
  Task& operator=(Task&& other) noexcept {
    if (this != &other) {
      if (handle) handle.destroy();
      handle = std::exchange(other.handle, {});
    }
    return *this;
  }
  Task(const Task&) = delete;
  Task& operator=(const Task&) = delete;
  ~Task() {
    if (handle) handle.destroy();
  }

  [[nodiscard]] Handle Release() { return std::exchange(handle, {}); }
  [[nodiscard]] bool Valid() const { return static_cast<bool>(handle); }

  // Awaiting a Task runs it as a nested sequence and resumes when it is over.
  struct Awaiter;
  Awaiter operator co_await() &&;

 private:
  explicit Task(Handle h) : handle(h) {}
  Handle handle;
  friend struct Awaiter;
};

struct Task::Awaiter {
  Task task;
  bool await_ready() const noexcept { return !task.Valid(); }
  template <typename P>
  bool await_suspend(std::coroutine_handle<P> parent);
  void await_resume() const noexcept {}
};

inline Task::Awaiter Task::operator co_await() && { return Awaiter{std::move(*this)}; }

// Runs every timed sequence and delayed call of the game.
class Scheduler {
 public:
  Scheduler() = default;
  ~Scheduler();
  Scheduler(const Scheduler&) = delete;
  Scheduler& operator=(const Scheduler&) = delete;

  // Starts task for owner (it runs to its first wait now); returns the flag
  // that turns true when it is over.
  std::shared_ptr<bool> Start(Task task, Ref<Component> owner);
  void StopAll(const Component* owner);

  void Invoke(Ref<Component> target, std::string method, double dueTime);
  void CancelInvoke(const Component* target, const std::string* method);
  [[nodiscard]] bool IsInvoking(const Component* target, const std::string* method) const;

  // Resumes every sequence whose wait is over and runs the delayed calls
  // that are due; the frame's times are read from the engine.
  void Run(double gameTime, double realTime, int64_t frame);
  [[nodiscard]] size_t RunningCount() const { return running.size(); }

  // The times the awaiters read.
  double gameTime = 0;
  double realTime = 0;
  int64_t frame = 0;

 private:
  struct Running {
    Task::Handle handle;
    Ref<Component> owner;
  };
  struct Delayed {
    Ref<Component> target;
    std::string method;
    double due;
    uint64_t serial;
  };
  // Resumes a sequence; when it ends, destroys it and resumes the sequence
  // that waited for it. Returns false when h has ended.
  bool Resume(Task::Handle h);
  // Runs h to its next wait; when it was stopped meanwhile, destroys it and
  // returns true.
  bool RunUntilWait(Task::Handle h);
  void Forget(Task::Handle h);

  std::vector<Running> running;
  std::vector<Delayed> delayed;
  // Sequences whose code is running now, innermost last: they cannot be
  // destroyed under their own feet, so a stop only marks them.
  std::vector<Task::Handle> executing;
  std::vector<std::pair<double, uint64_t>> dueCalls;
  uint64_t nextSerial = 0;
};

Scheduler& CurrentScheduler();

// ---- awaitables

struct WaitSeconds {
  float seconds;
  bool await_ready() const noexcept { return seconds <= 0; }
  template <typename P>
  void await_suspend(std::coroutine_handle<P> h) const {
    auto& w = h.promise().wait;
    w.kind = Task::Wait::Kind::Seconds;
    w.until = CurrentScheduler().gameTime + seconds;
  }
  void await_resume() const noexcept {}
};

struct WaitSecondsRealtime {
  float seconds;
  bool await_ready() const noexcept { return seconds <= 0; }
  template <typename P>
  void await_suspend(std::coroutine_handle<P> h) const {
    auto& w = h.promise().wait;
    w.kind = Task::Wait::Kind::RealSeconds;
    w.until = CurrentScheduler().realTime + seconds;
  }
  void await_resume() const noexcept {}
};

// Resumes in the next frame.
struct NextFrame {
  bool await_ready() const noexcept { return false; }
  template <typename P>
  void await_suspend(std::coroutine_handle<P> h) const {
    auto& w = h.promise().wait;
    w.kind = Task::Wait::Kind::Frame;
    w.frame = CurrentScheduler().frame + 1;
  }
  void await_resume() const noexcept {}
};

// Resumes on the first frame (after this one's) at which condition holds.
struct WaitUntil {
  std::function<bool()> condition;
  bool await_ready() const { return false; }
  template <typename P>
  void await_suspend(std::coroutine_handle<P> h) {
    auto& w = h.promise().wait;
    w.kind = Task::Wait::Kind::Until;
    w.ready = std::move(condition);
  }
  void await_resume() const noexcept {}
};

// A result that arrives later (an HTTP reply, an advert event).
template <typename T>
class Future {
 public:
  struct State {
    std::optional<T> value;
  };
  Future() : state(std::make_shared<State>()) {}
  explicit Future(std::shared_ptr<State> s) : state(std::move(s)) {}
  [[nodiscard]] bool Ready() const { return state->value.has_value(); }
  [[nodiscard]] const T& Value() const { return *state->value; }

  bool await_ready() const noexcept { return Ready(); }
  template <typename P>
  void await_suspend(std::coroutine_handle<P> h) const {
    auto& w = h.promise().wait;
    w.kind = Task::Wait::Kind::Until;
    w.ready = [s = state] { return s->value.has_value(); };
  }
  T await_resume() const { return *state->value; }

 private:
  std::shared_ptr<State> state;
};

template <typename T>
class Promise {
 public:
  Promise() : state(std::make_shared<typename Future<T>::State>()) {}
  void Set(T value) { state->value = std::move(value); }
  [[nodiscard]] Future<T> GetFuture() const { return Future<T>(state); }

 private:
  std::shared_ptr<typename Future<T>::State> state;
};

template <typename P>
bool Task::Awaiter::await_suspend(std::coroutine_handle<P> parent) {
  static_assert(std::is_same_v<P, Task::promise_type>);
  auto child = task.handle;
  child.promise().parent = parent;
  parent.promise().wait.kind = Wait::Kind::Child;
  auto finished = CurrentScheduler().Start(std::move(task), parent.promise().owner);
  // A child that ran to its end at once lets the parent go straight on,
  // unless the parent was stopped meanwhile: then it ends here.
  return !*finished || parent.promise().stopped;
}

}  // namespace platform

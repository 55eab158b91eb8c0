#include "platform/Coroutine.h"

#include "platform/Log.h"

#include <algorithm>
#include <cassert>
#include <exception>

namespace platform {
namespace {
Scheduler* gCurrent = nullptr;
}

Scheduler& CurrentScheduler() {
  assert(gCurrent && "no scheduler: timed sequences need a running engine");
  return *gCurrent;
}

void Task::promise_type::unhandled_exception() {
  try {
    throw;
  } catch (const std::exception& e) {
    Log::Errorf("A timed sequence stopped on an exception: {}", e.what());
  } catch (...) {
    Log::Error("A timed sequence stopped on an unknown exception");
  }
}

Scheduler::~Scheduler() {
  for (auto& r : running)
    if (r.handle) r.handle.destroy();
  if (gCurrent == this) gCurrent = nullptr;
}

std::shared_ptr<bool> Scheduler::Start(Task task, Ref<Component> owner) {
  gCurrent = this;
  Task::Handle h = task.Release();
  if (!h) return std::make_shared<bool>(true);
  h.promise().owner = owner;
  auto finished = h.promise().finished;
  running.push_back({h, owner});
  // Run to the first wait now. A child started from its parent's await must
  // not resume the parent from here: the parent has not finished suspending.
  const auto parent = std::exchange(h.promise().parent, {});
  h.promise().wait = Task::Wait{};
  if (RunUntilWait(h)) return finished;
  if (h.done()) {
    Forget(h);
    h.destroy();
  } else {
    h.promise().parent = parent;
  }
  return finished;
}

void Scheduler::Forget(Task::Handle h) {
  // Leave the entry for Run to sweep: Run may be walking the list by index.
  for (auto& r : running)
    if (r.handle == h) r.handle = {};
}

bool Scheduler::RunUntilWait(Task::Handle h) {
  executing.push_back(h);
  h.resume();
  executing.pop_back();
  if (!h.promise().stopped) return false;
  Forget(h);
  h.destroy();
  return true;
}

bool Scheduler::Resume(Task::Handle h) {
  h.promise().wait = Task::Wait{};
  if (RunUntilWait(h)) return false;
  if (!h.done()) return true;
  const Task::Handle parent = h.promise().parent;
  Forget(h);
  h.destroy();
  // The parent waits only for us; it goes on in the same frame.
  if (parent && std::any_of(running.begin(), running.end(),
                            [parent](const Running& r) { return r.handle == parent && r.owner; }))
    Resume(parent);
  return false;
}

void Scheduler::StopAll(const Component* owner) {
  for (auto& r : running) {
    if (r.handle && r.owner.get() == owner) {
      // A sequence stopping itself (say by hiding its own object) goes on to
      // its next wait; RunUntilWait destroys it there.
      if (std::find(executing.begin(), executing.end(), r.handle) != executing.end())
        r.handle.promise().stopped = true;
      else
        r.handle.destroy();
      r.handle = {};
    }
  }
}

void Scheduler::Run(double game, double real, int64_t frameNow) {
  gCurrent = this;
  gameTime = game;
  realTime = real;
  frame = frameNow;

  // Sequences started while we run are resumed from the next frame on.
  const size_t count = running.size();
  for (size_t i = 0; i < count; ++i) {
    Task::Handle h = running[i].handle;
    if (!h) continue;
    if (!running[i].owner) {  // the owner is gone: the sequence ends with it
      h.destroy();
      running[i].handle = {};
      continue;
    }
    const Task::Wait& w = h.promise().wait;
    bool go = false;
    switch (w.kind) {
      case Task::Wait::Kind::Child:
        go = false;
        break;
      case Task::Wait::Kind::None:
        go = true;
        break;
      case Task::Wait::Kind::Seconds:
        go = gameTime >= w.until;
        break;
      case Task::Wait::Kind::RealSeconds:
        go = realTime >= w.until;
        break;
      case Task::Wait::Kind::Frame:
        go = frame >= w.frame;
        break;
      case Task::Wait::Kind::Until:
        go = !w.ready || w.ready();
        break;
    }
    // The condition may have stopped it.
    if (go && running[i].handle) Resume(h);
  }
  std::erase_if(running, [](const Running& r) { return !r.handle; });

  // Delayed calls that are due, earliest first; each runs once. A call may
  // cancel or add others, so each one is looked up again before it runs.
  if (!delayed.empty()) {
    dueCalls.clear();
    std::erase_if(delayed, [](const Delayed& d) { return !d.target; });
    for (const Delayed& d : delayed)
      if (d.due <= gameTime) dueCalls.emplace_back(d.due, d.serial);
    std::sort(dueCalls.begin(), dueCalls.end());
    for (const auto& [due, serial] : dueCalls) {
      auto it = std::find_if(delayed.begin(), delayed.end(),
                             [s = serial](const Delayed& d) { return d.serial == s; });
      if (it == delayed.end()) continue;  // cancelled by an earlier call
      const Delayed d = std::move(*it);
      delayed.erase(it);
      Component* c = d.target.get();
      if (!c) continue;
      if (!c->CallMethod(d.method, {}))
        Log::Errorf("Trying to Invoke method: {}.{} couldn't be called.", c->TypeName(), d.method);
    }
  }
}

void Scheduler::Invoke(Ref<Component> target, std::string method, double dueTime) {
  delayed.push_back({target, std::move(method), dueTime, nextSerial++});
}

void Scheduler::CancelInvoke(const Component* target, const std::string* method) {
  std::erase_if(delayed, [&](const Delayed& d) {
    return d.target.get() == target && (!method || d.method == *method);
  });
}

bool Scheduler::IsInvoking(const Component* target, const std::string* method) const {
  return std::any_of(delayed.begin(), delayed.end(), [&](const Delayed& d) {
    return d.target.get() == target && (!method || d.method == *method);
  });
}

}  // namespace platform

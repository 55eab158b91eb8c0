#pragma once
// Typed signals: a fact that one part of the game announces and any number
// of others hear, without the announcer knowing who listens. A fact is a
// plain struct (struct LevelRaised { int level; }); Events keeps one signal
// per fact type and lives with the engine (Events::For), so every listener of
// a run hears the same announcements and a new engine starts with none.
//
// Listeners are called in the order they connected. A Connection ends its
// listening when it is destroyed, so a component that keeps its connection
// as a field stops hearing when it goes. A listener connected during an
// announcement hears the next one, not this one; one disconnected during an
// announcement is not called again, not even later in the same announcement.

#include "platform/Engine.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <typeindex>
#include <unordered_map>
#include <utility>
#include <vector>

namespace platform {

template <typename Fact>
class Signal {
 public:
  using Listener = std::function<void(const Fact&)>;

 private:
  struct Slot {
    uint64_t id;
    Listener listener;
  };

 public:
  // Ends its listener's listening when destroyed or reset. A copy (of a
  // component that is cloned, say) starts unconnected.
  class Connection {
   public:
    Connection() = default;
    Connection(Connection&& other) noexcept { *this = std::move(other); }
    Connection& operator=(Connection&& other) noexcept {
      if (this != &other) {
        Reset();
        slots = std::move(other.slots);
        id = other.id;
        other.id = 0;
      }
      return *this;
    }
    Connection(const Connection&) {}
    Connection& operator=(const Connection& other) {
      if (this != &other) Reset();
      return *this;
    }
    ~Connection() { Reset(); }

    void Reset() {
      if (auto s = slots.lock())
        for (Slot& slot : *s)
          if (slot.id == id) slot.listener = nullptr;
      slots.reset();
      id = 0;
    }
    [[nodiscard]] bool Connected() const {
      if (auto s = slots.lock())
        for (const Slot& slot : *s)
          if (slot.id == id && slot.listener) return true;
      return false;
    }

   private:
    friend class Signal;
    std::weak_ptr<std::vector<Slot>> slots;
    uint64_t id = 0;
  };

  [[nodiscard]] Connection Connect(Listener listener) {
    Connection c;
    c.id = ++lastId;
    c.slots = slots;
    slots->push_back(Slot{c.id, std::move(listener)});
    return c;
  }

  void Emit(const Fact& fact) {
    // Only those connected before the announcement; indices stay valid while
    // listeners connect (push_back) or disconnect (emptied, not erased).
    const size_t count = slots->size();
    ++emitting;
    for (size_t i = 0; i < count; ++i) {
      Listener listener = (*slots)[i].listener;  // a copy: it may disconnect itself
      if (listener) listener(fact);
    }
    if (--emitting == 0) std::erase_if(*slots, [](const Slot& s) { return !s.listener; });
  }

  [[nodiscard]] size_t ListenerCount() const {
    size_t n = 0;
    for (const Slot& s : *slots) n += s.listener ? 1 : 0;
    return n;
  }

 private:
  std::shared_ptr<std::vector<Slot>> slots = std::make_shared<std::vector<Slot>>();
  uint64_t lastId = 0;
  int emitting = 0;
};

// One signal per fact type, kept by the engine.
class Events {
 public:
  [[nodiscard]] static Events& For(Engine& engine) {
    if (Events* events = engine.Service<Events>()) return *events;
    engine.SetService(std::make_shared<Events>());
    return *engine.Service<Events>();
  }
  [[nodiscard]] static Events& Get() { return For(Engine::Get()); }

  template <typename Fact>
  [[nodiscard]] Signal<Fact>& Of() {
    auto& entry = signals[std::type_index(typeid(Fact))];
    if (!entry) entry = std::make_shared<Signal<Fact>>();
    return *static_cast<Signal<Fact>*>(entry.get());
  }
  template <typename Fact>
  [[nodiscard]] typename Signal<Fact>::Connection Connect(typename Signal<Fact>::Listener listener) {
    return Of<Fact>().Connect(std::move(listener));
  }
  template <typename Fact>
  void Emit(const Fact& fact) {
    Of<Fact>().Emit(fact);
  }

 private:
  std::unordered_map<std::type_index, std::shared_ptr<void>> signals;
};

}  // namespace platform

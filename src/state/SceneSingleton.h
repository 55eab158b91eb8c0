#pragma once
// The lookup through which managers find one another. Instance() finds the
// one active component of type T in the loaded scenes the first time it is
// asked, keeps it, and searches again only once the kept one is destroyed.

#include "platform/Engine.h"
#include "platform/Log.h"

#include <cstdint>
#include <memory>
#include <string>

// A token that identifies one running engine. A kept manager belongs to the
// engine it was found in; after that engine is gone (tests start a new one)
// the kept reference is dropped unread, since its world no longer exists.
struct SceneSingletonEpoch {
  uint64_t id;
  [[nodiscard]] static uint64_t Current() {
    platform::Engine& engine = platform::Engine::Get();
    auto* epoch = engine.Service<SceneSingletonEpoch>();
    if (!epoch) {
      static uint64_t counter = 0;
      engine.SetService(std::make_shared<SceneSingletonEpoch>(SceneSingletonEpoch{++counter}));
      epoch = engine.Service<SceneSingletonEpoch>();
    }
    return epoch->id;
  }
};

template <typename T>
class SceneSingleton : public platform::Behaviour<T> {
 public:
  // The manager, or null (logged as "<Type>is nothing") when no loaded scene has one.
  [[nodiscard]] static T* Instance() {
    const uint64_t epoch = SceneSingletonEpoch::Current();
    if (epoch != instanceEpoch) {
      instance = {};
      instanceEpoch = epoch;
    }
    T* kept = instance.get();
    if (!kept) {
      kept = platform::Engine::Get().world.FindObjectOfType<T>();
      instance = platform::Ref<T>(kept);
      if (!kept) platform::Log::Error(std::string(T::kTypeName) + "is nothing");
    }
    return kept;
  }

 private:
  static inline platform::Ref<T> instance;
  static inline uint64_t instanceEpoch = 0;
};

#pragma once
// The lookup through which managers find one another. Instance() finds the
// one active component of type T in the loaded scenes the first time it is
// asked, keeps it, and searches again only once the kept one is destroyed.

#include "platform/Engine.h"
#include "platform/Log.h"

#include <string>

template <typename T>
class SceneSingleton : public platform::Behaviour<T> {
 public:
  // The manager, or null (logged as "<Type>is nothing") when no loaded scene has one.
  [[nodiscard]] static T* Instance() {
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
};

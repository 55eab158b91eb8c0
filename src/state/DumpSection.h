#pragma once
// Sections of the automation state dump that a manager adds for its own
// state. The section reads the manager through a handle, so a manager that
// is gone dumps as null until its successor replaces the section.

#include "platform/Engine.h"

#include <nlohmann/json.hpp>

#include <string>

namespace platform {
class GameObject;
}

template <typename T>
void AddDumpSection(T& self, const std::string& name, nlohmann::json (*fill)(const T&)) {
  const platform::Ref<T> ref(&self);
  platform::Engine::Get().AddDumpSection(name, [ref, fill]() -> nlohmann::json {
    if (const T* t = ref.get()) return fill(*t);
    return nullptr;
  });
}

// Name, run-wide id, world position and screen position (null when off
// screen) of an object.
[[nodiscard]] nlohmann::json DumpPlacement(const platform::GameObject& object);
[[nodiscard]] nlohmann::json DumpVec(platform::vec3 v);
// Whether the object behind a handle is shown (false when it is gone).
[[nodiscard]] bool DumpShown(const platform::ObjectHandle& h);

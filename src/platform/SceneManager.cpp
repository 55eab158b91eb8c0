/*
 * Keeps named scene builders and defers each requested load until the pending one is processed,
 * when the world is unloaded and the builder fills it again.
 */
#include "platform/SceneManager.h"

#include "platform/Log.h"
#include "platform/World.h"

#include <utility>

namespace platform {

void SceneManager::Register(const std::string& name, Builder builder) { builders[name] = std::move(builder); }

std::vector<std::string> SceneManager::Names() const {
  std::vector<std::string> names;
  for (const auto& [name, builder] : builders) names.push_back(name);
  return names;
}

bool SceneManager::LoadScene(const std::string& name) {
  if (!Has(name)) {
    Log::Errorf("Scene '{}' couldn't be loaded because it has not been added to the build", name);
    return false;
  }
  pending = name;
  return true;
}

void SceneManager::ProcessPendingLoad(World& world) {
  if (pending.empty()) return;
  // Emptied before the builder runs, so a load requested by the builder itself stays pending for
  // the next call.
  const std::string name = std::exchange(pending, {});
  world.UnloadScene();
  active = name;
  ++loads;
  world.BeginBuild();
  builders.at(name)(world);
  world.EndBuild();
}

}  // namespace platform

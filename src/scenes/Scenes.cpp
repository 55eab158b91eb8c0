/*
 * Gives the scene manager a builder for each scene name, with the comfort settings applied ahead
 * of nearly every build, and starts early reads of two shared models.
 */
#include "scenes/Scenes.h"

#include "platform/Engine.h"
#include "platform/anim/Model.h"
#include "scenes/MainScene.h"
#include "scenes/SandboxScene.h"
#include "scenes/ShopScene.h"
#include "scenes/TitleScene.h"
#include "scenes/TutorialScene.h"
#include "scenes/ZukanScene.h"
#include "state/ComfortSettings.h"

namespace scenes {

void RegisterScenes(platform::SceneManager& manager) {
  // Every scene is built with the player's comfort settings in force.
  const auto withComfort = [](platform::SceneManager::Builder build) {
    // The returned builder owns its copy of build and applies the settings anew at each build,
    // before the scene's first object exists.
    return [build = std::move(build)](platform::World& world) {
      ComfortSettings::Apply(platform::Engine::Get());
      build(world);
    };
  };
  // Registered bare: the comfort settings are not applied for this one.
  manager.Register("Sandbox", BuildSandbox);
  manager.Register(FIRST_SCENE, withComfort(BuildFirst));
  manager.Register("Title", withComfort(BuildTitle));
  manager.Register("Tutorial", withComfort(BuildTutorial));
  manager.Register("Main", withComfort(BuildMain));
  manager.Register("Shop", withComfort(BuildShop));
  manager.Register("Zukan", withComfort(BuildZukan));
}

void PrefetchStartModels(platform::Engine& engine) {
  for (const char* model : {"Room", "Wumble"}) engine.resources.Prefetch<platform::ModelData>(model);
}

}  // namespace scenes

#include "scenes/Scenes.h"

#include "platform/Engine.h"
#include "platform/anim/Model.h"
#include "scenes/MainScene.h"
#include "scenes/SandboxScene.h"
#include "scenes/ShopScene.h"
#include "scenes/TitleScene.h"
#include "scenes/TutorialScene.h"
#include "scenes/ZukanScene.h"

namespace scenes {

void RegisterScenes(platform::SceneManager& manager) {
  manager.Register("Sandbox", BuildSandbox);
  manager.Register(FIRST_SCENE, BuildFirst);
  manager.Register("Title", BuildTitle);
  manager.Register("Tutorial", BuildTutorial);
  manager.Register("Main", BuildMain);
  manager.Register("Shop", BuildShop);
  manager.Register("Zukan", BuildZukan);
}

void PrefetchStartModels(platform::Engine& engine) {
  for (const char* model : {"Room", "Wumble"}) engine.resources.Prefetch<platform::ModelData>(model);
}

}  // namespace scenes

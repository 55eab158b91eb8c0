#include "scenes/Scenes.h"

#include "platform/Engine.h"
#include "scenes/MainScene.h"
#include "scenes/SandboxScene.h"

namespace scenes {

void RegisterScenes(platform::SceneManager& manager) {
  manager.Register("Sandbox", BuildSandbox);
  manager.Register("Main", BuildMain);
}

}  // namespace scenes

#include "scenes/Scenes.h"

#include "platform/Engine.h"

namespace scenes {
namespace {

// Turns its object slowly about the vertical axis.
class Turntable : public platform::Behaviour<Turntable> {
  WUMBLES_COMPONENT(Turntable)

 public:
  float degreesPerSecond = 30.0f;
  void Update() override {
    transform().Rotate({0.0f, degreesPerSecond * platform::Engine::Get().time.deltaTime, 0.0f});
  }
};

// A small scene for trying the engine by hand: a camera looking at a turning object.
void BuildSandbox(platform::World& world) {
  auto& camera = world.CreateObject("Main Camera");
  camera.tag = "MainCamera";
  camera.transform.SetPosition({0.0f, 1.5f, -6.0f});
  camera.transform.SetEulerAngles({10.0f, 0.0f, 0.0f});
  camera.AddComponent<platform::Camera>();

  auto& turntable = world.CreateObject("Turntable");
  turntable.AddComponent<Turntable>();
}

}  // namespace

void RegisterScenes(platform::SceneManager& manager) {
  manager.Register("Sandbox", BuildSandbox);
}

}  // namespace scenes

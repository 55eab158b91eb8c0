#pragma once
// A headless engine with the game's real content and scenes, physics,
// animation and (silent) audio, and the automation player that drives it
// as a player would (taps, drags, holds).

#include "EngineFixture.h"
#include "debug/DebugManager.h"
#include "online/AdManager.h"
#include "platform/Automation.h"
#include "platform/Camera.h"
#include "platform/anim/Animator.h"
#include "platform/audio/Audio.h"
#include "platform/physics/Physics.h"
#include "platform/render/Mesh.h"
#include "platform/render/Renderers.h"
#include "scenes/Content.h"
#include "scenes/Scenes.h"
#include "state/DataManager.h"

#include <algorithm>
#include <functional>
#include <limits>
#include <memory>
#include <string>
#include <variant>

// Where an object shows through a camera, in the screen's pixels: the box
// round the vertices it draws, skinned ones where the skeleton puts them
// (empty when it draws none).
inline platform::Rect ProjectedBox(const platform::GameObject& o, const platform::Camera& camera,
                                   const platform::Screen& screen) {
  using namespace platform;
  vec2 lo(std::numeric_limits<float>::infinity()), hi(-lo);
  auto add = [&](vec3 p) {
    const vec2 s(camera.WorldToScreenPoint(p, screen));
    lo = glm::min(lo, s);
    hi = glm::max(hi, s);
  };
  std::vector<MeshRenderer*> renderers;
  o.GetComponentsInChildren<MeshRenderer>(renderers);
  for (const MeshRenderer* r : renderers) {
    if (!r->mesh || !r->gameObject().ActiveInHierarchy()) continue;
    const Mesh& mesh = *r->mesh;
    if (const auto* skinned = dynamic_cast<const SkinnedMeshRenderer*>(r); skinned && mesh.IsSkinned()) {
      const std::vector<mat4> joints = skinned->JointMatrices();
      for (size_t i = 0; i < mesh.positions.size(); ++i) {
        mat4 m(0.0f);
        for (int k = 0; k < 4; ++k)
          if (mesh.joints[i][k] < joints.size()) m += joints[mesh.joints[i][k]] * mesh.weights[i][k];
        add(vec3(m * vec4(mesh.positions[i], 1.0f)));
      }
    } else {
      const mat4& toWorld = r->gameObject().transform.LocalToWorld();
      for (const vec3& p : mesh.positions) add(vec3(toWorld * vec4(p, 1.0f)));
    }
  }
  return hi.x > lo.x && hi.y > lo.y ? Rect{lo.x, lo.y, hi.x - lo.x, hi.y - lo.y} : Rect{};
}

class SceneTest : public EngineTest {
 protected:
  SceneTest()
      : player(
            *engine, [this] { engine->Step(kFrame); }, kFrame) {
    DataManager::created = false;
    AdManager::created = false;
    DebugManager::created = false;
    engine->headless = true;
    engine->screen.Resize(720, 1280);
    engine->resources.SetRoot(std::string(WUMBLES_SOURCE_DIR) + "/assets");
    platform::RegisterRenderResources(engine->resources);
    physics = platform::InstallPhysics(*engine);
    animation = platform::InstallAnimation(*engine);
    audio = platform::InstallAudio(*engine);
    std::string error;
    EXPECT_TRUE(scenes::LoadContent(*engine, error)) << error;
    scenes::RegisterScenes(engine->scenes);
  }

  // Loads a scene and runs a few frames.
  void Load(const std::string& scene, int frames = 5) {
    ASSERT_TRUE(engine->scenes.LoadScene(scene)) << scene;
    player.Frames(frames);
  }

  // Any object of the scene by name, shown or hidden.
  platform::GameObject* Named(const std::string& name) {
    platform::GameObject* found = nullptr;
    std::function<void(platform::GameObject*)> visit = [&](platform::GameObject* o) {
      if (found) return;
      if (o->name == name) {
        found = o;
        return;
      }
      for (platform::GameObject* c : o->Children()) visit(c);
    };
    for (platform::GameObject* root : world().Roots(true)) visit(root);
    return found;
  }

  // Plays automation lines ("tap-object TapArea", "wait 1.2", ...).
  void Play(const std::string& lines) {
    auto parsed = platform::ParseScript(lines, "test");
    ASSERT_TRUE(std::holds_alternative<platform::Script>(parsed))
        << std::get<platform::ScriptError>(parsed).message;
    auto error = player.Run(std::get<platform::Script>(parsed));
    ASSERT_FALSE(error) << error->message;
  }

  platform::ScriptPlayer player;
  std::unique_ptr<platform::PhysicsWorld> physics;
  std::unique_ptr<platform::AnimationSystem> animation;
  std::unique_ptr<platform::AudioSystem> audio;
};

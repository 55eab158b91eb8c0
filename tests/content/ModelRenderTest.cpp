// The game's models through the renderer: the wumble draws skinned with its
// own texture, copies share one mesh, and the room fills the view.

#include "RenderFixture.h"
#include "platform/Camera.h"
#include "platform/Window.h"
#include "platform/anim/ModelData.h"
#include "platform/render/ModelRendering.h"
#include "platform/render/Renderer.h"
#include "platform/render/Renderers.h"

using namespace platform;

namespace {

const std::string kModels = std::string(WUMBLES_SOURCE_DIR) + "/assets/models/";

class ModelRender : public RenderTest {
 protected:
  void AddCamera(vec3 position, vec3 euler) {
    GameObject& o = world().CreateObject("Main Camera");
    o.tag = "MainCamera";
    o.transform.SetPosition(position);
    o.transform.SetEulerAngles(euler);
    o.AddComponent<Camera>().backgroundColor = {0, 0, 1, 1};
  }
  // Share of the frame's pixels that are not the pure blue background.
  float Covered() {
    Step();
    std::vector<uint8_t> px;
    int w = 0, h = 0;
    EXPECT_TRUE(renderer->ReadPixels(px, w, h));
    int covered = 0;
    for (size_t i = 0; i + 3 < px.size(); i += 4)
      if (!(px[i] < 10 && px[i + 1] < 10 && px[i + 2] > 245)) ++covered;
    return static_cast<float>(covered) / static_cast<float>(w * h);
  }
};

}  // namespace

TEST_F(ModelRender, TheWumbleDrawsSkinnedAndCopiesShareTheirMesh) {
  std::string error;
  auto model = LoadModel(kModels + "Wumble.glb", &error);
  ASSERT_TRUE(model) << error;
  GameObject& a = InstantiateModel(world(), model, nullptr, RenderedModelOptions());
  GameObject& b = InstantiateModel(world(), model, nullptr, RenderedModelOptions());
  b.transform.SetPosition({5, 0, 0});  // out of view
  GameObject* body = a.FindChild("BODY");
  ASSERT_NE(body, nullptr);
  auto* skinned = body->GetComponent<SkinnedMeshRenderer>();
  ASSERT_NE(skinned, nullptr);
  EXPECT_FALSE(skinned->bones.empty());
  ASSERT_NE(b.FindChild("BODY")->GetComponent<SkinnedMeshRenderer>(), nullptr);
  EXPECT_EQ(skinned->mesh, b.FindChild("BODY")->GetComponent<SkinnedMeshRenderer>()->mesh);
  EXPECT_NE(skinned->sharedMaterial, nullptr);

  // Looking at the creature from just in front of it, it fills a good part of the view.
  AddCamera({0, 0.13f, 0.45f}, {0, 180, 0});
  const float covered = Covered();
  EXPECT_GT(covered, 0.1f);
  EXPECT_LT(covered, 0.95f);
}

TEST_F(ModelRender, TheRoomFillsTheViewFromAFixedViewpoint) {
  std::string error;
  auto model = LoadModel(kModels + "Room.glb", &error);
  ASSERT_TRUE(model) << error;
  InstantiateModel(world(), model, nullptr, RenderedModelOptions());
  AddCamera({0, 4.5f, -9.5f}, {15, 0, 0});
  EXPECT_GT(Covered(), 0.99f);  // walls, floor and furniture everywhere
  // For a look by eye: WUMBLES_SHOT_DIR=/tmp keeps a phone-sized picture.
  if (const char* dir = std::getenv("WUMBLES_SHOT_DIR")) {
    engine->screen.Resize(405, 720);
    GameObject& sun = world().CreateObject("Sun");
    sun.transform.SetEulerAngles({50, 30, 0});
    auto& light = sun.AddComponent<Light>();
    light.type = LightType::Directional;
    Step();
    EXPECT_TRUE(renderer->SaveScreenshot(std::string(dir) + "/room_preview.png"));
  }
}

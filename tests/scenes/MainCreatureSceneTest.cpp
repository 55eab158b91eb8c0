// Wumbles in the real room: they arrive on the floor, wander about it
// through their controller's root motion, and answer taps.

#include "SceneFixture.h"
#include "creatures/CharacterMotion.h"
#include "creatures/WumbleManager.h"
#include "debug/DebugManager.h"
#include "online/AdManager.h"
#include "platform/Camera.h"
#include "platform/Layers.h"
#include "platform/anim/Animator.h"
#include "platform/audio/Audio.h"
#include "platform/physics/Physics.h"
#include "platform/render/Renderers.h"
#include "scenes/Content.h"
#include "scenes/Scenes.h"
#include "state/DataManager.h"

#include <cmath>
#include <string>
#include <vector>

namespace {

using namespace platform;

class MainCreatureSceneTest : public SceneTest {
 protected:
  // A returning player at level, with room for max wumbles and the clock
  // full, so that they arrive in the first frames.
  void LoadRoom(int level, int max) {
    SettingsStore& store = engine->store();
    store.SetInt(DataManager::KEY_PLAY_COUNT, 5);
    store.SetInt(DataManager::KEY_LEVEL, level);
    store.SetInt(DataManager::KEY_MAX_WUMBLE, max);
    ASSERT_TRUE(engine->scenes.LoadScene("Main"));
    Step(2);
    ASSERT_NE(WumbleManager::Instance(), nullptr);
    WumbleManager::Instance()->countUp = 60.0f * static_cast<float>(max);
    Step(max + 1);
  }

  std::vector<CharacterMotion*> Wumbles() {
    std::vector<CharacterMotion*> out;
    if (WumbleManager* m = WumbleManager::Instance())
      for (const ObjectHandle& h : m->activeWumbleList)
        if (GameObject* w = h.get())
          if (auto* motion = w->GetComponent<CharacterMotion>()) out.push_back(motion);
    return out;
  }
};

// Room bounds inside the walls, under the ceiling.
bool InsideRoom(vec3 p) {
  return p.x > -7.25f && p.x < 7.25f && p.z > -10.25f && p.z < 10.25f && p.y > -0.05f && p.y < 9.0f;
}

TEST_F(MainCreatureSceneTest, WumblesWanderAboutTheRoom) {
  LoadRoom(2, 3);
  std::vector<CharacterMotion*> wumbles = Wumbles();
  ASSERT_EQ(wumbles.size(), 3u);
  std::vector<vec3> last;
  std::vector<float> walked(wumbles.size(), 0.0f);
  for (CharacterMotion* m : wumbles) {
    const vec3 p = m->transform().Position();
    // Arrived near the middle, standing on the floor or on what is there.
    EXPECT_LE(std::abs(p.x), 3.0f);
    EXPECT_LE(std::abs(p.z), 3.0f);
    const auto ground = Physics::Raycast(p + vec3(0.0f, 0.05f, 0.0f), vec3(0.0f, -1.0f, 0.0f), 0.2f,
                                         ALL_LAYERS & ~(1u << LAYER_WUMBLE));
    EXPECT_TRUE(ground.has_value()) << p.x << " " << p.y << " " << p.z;
    last.push_back(p);
  }
  bool sawWalking = false;
  for (int second = 0; second < 40; ++second) {
    Step(60);
    for (size_t i = 0; i < wumbles.size(); ++i) {
      const vec3 p = wumbles[i]->transform().Position();
      EXPECT_TRUE(InsideRoom(p)) << "wumble " << i << " at " << p.x << " " << p.y << " " << p.z;
      walked[i] += glm::length(vec2(p.x - last[i].x, p.z - last[i].z));
      last[i] = p;
      sawWalking = sawWalking || wumbles[i]->CurrentState().IsName("Locomotion.WalkRun");
      // Below level 6 nothing lasting: no sitting, dozing, crawling, climbing.
      EXPECT_FALSE(wumbles[i]->Sit || wumbles[i]->Sleep || wumbles[i]->Prone || wumbles[i]->Climb);
    }
  }
  EXPECT_TRUE(sawWalking);
  for (size_t i = 0; i < walked.size(); ++i) EXPECT_GT(walked[i], 1.0f) << "wumble " << i;
}

TEST_F(MainCreatureSceneTest, AWumbleNoticesSpraysAndPopsOnTheSixthTap) {
  LoadRoom(2, 1);
  std::vector<CharacterMotion*> wumbles = Wumbles();
  ASSERT_EQ(wumbles.size(), 1u);
  CharacterMotion& m = *wumbles[0];
  const ObjectHandle wumble = &m.gameObject();
  const int no = m.myWumbleNo;
  const int hearts = m.myWumbleHeart;
  const int found = DataManager::Instance()->wumbleFoundCount[no];
  ASSERT_GT(hearts, 0);

  // Stand it in view of the room camera, on whatever is there.
  Camera* camera = Camera::Main(world());
  ASSERT_NE(camera, nullptr);
  const auto spot = physics->RaycastFromScreen(*camera, vec2(360.0f, 420.0f), 100.0f,
                                               ALL_LAYERS & ~((1u << LAYER_WUMBLE) | (1u << LAYER_CAMERA)));
  ASSERT_TRUE(spot.has_value());
  m.transform().SetPosition(spot->point);
  physics->SyncTransforms();

  // A tap at the middle of its body, wherever the camera is now.
  auto tap = [&] {
    GameObject* w = wumble.get();
    ASSERT_NE(w, nullptr);
    const vec3 body = w->transform.Position() + vec3(0.0f, 0.125f, 0.0f) * w->transform.LossyScale().y;
    const vec3 screen = Camera::Main(world())->WorldToScreenPoint(body, engine->screen);
    engine->input.PushPointerDown(vec2(screen));
    Step();
    engine->input.PushPointerUp(vec2(screen));
    Step();
  };

  tap();
  EXPECT_TRUE(m.isTouching);  // noticed
  EXPECT_EQ(m.touchCount, 0);
  Step(30);
  bool sprayed = false;
  for (int i = 1; i <= 4; ++i) {
    tap();
    EXPECT_EQ(m.touchCount, i);
    for (int f = 0; f < 90 && !sprayed; ++f) {
      sprayed = m.CurrentState().IsTag("spray");
      Step();
    }
    Step(30);
  }
  EXPECT_TRUE(sprayed);  // at least one spray reaction played
  tap();
  Step();
  EXPECT_FALSE(wumble.get());  // popped
  EXPECT_EQ(WumbleManager::Instance()->wumbleValueNow, 0);
  EXPECT_EQ(DataManager::Instance()->wumbleFoundCount[no], found + 1);
}

}  // namespace

// Food on the floor: it turns, and a tap or the camera collects it once,
// popping its hearts.

#include "../room/TouchFixture.h"
#include "platform/render/Renderers.h"
#include "world/Food.h"

namespace {

using namespace platform;

class FoodTest : public TouchTest {
 protected:
  Food& AddFood(int hearts, vec3 at = kAhead) {
    auto& food = world().CreateObject("Food2");
    food.tag = "Food";
    food.transform.SetPosition(at);
    auto& sphere = food.AddComponent<SphereCollider>();
    sphere.radius = 0.16f;
    sphere.isTrigger = true;
    world().CreateObject("BODY", &food).AddComponent<MeshRenderer>();
    auto& f = food.AddComponent<Food>();
    f.thisFoodPoint = hearts;
    PhysicsWorld::Find()->SyncTransforms();
    return f;
  }
};

TEST_F(FoodTest, FoodTurnsAtItsOwnSpeeds) {
  Food& food = AddFood(1);
  Step();
  for (float r : {food.rotX, food.rotY, food.rotZ}) {
    EXPECT_GE(r, 0.0f);
    EXPECT_LE(r, 60.0f);
  }
  food.rotX = food.rotZ = 0.0f;
  food.rotY = 30.0f;
  food.transform().SetEulerAngles(vec3(0.0f));
  StepSeconds(1.0);
  EXPECT_NEAR(food.transform().EulerAngles().y, 30.0f, 0.6f);
}

TEST_F(FoodTest, ATapCollectsFoodIntoItsHearts) {
  Food& food = AddFood(3);
  const ObjectHandle handle(&food.gameObject());
  Tap();
  EXPECT_EQ(Hearts().size(), 3u);
  EXPECT_FALSE(food.GetComponent<SphereCollider>()->Enabled());
  EXPECT_FALSE(food.gameObject().FindChild("BODY")->GetComponent<MeshRenderer>()->Enabled());
  EXPECT_EQ(OneShotsPlaying(), std::vector<std::string>{"SE_get"});
  EXPECT_EQ(devicePtr->vibrations.size(), 1u);
  StepSeconds(0.9);
  EXPECT_TRUE(handle);
  StepSeconds(0.2);
  EXPECT_FALSE(handle);
}

TEST_F(FoodTest, TappedFoodCannotBeCollectedAgain) {
  Food& food = AddFood(4);
  Tap();
  ASSERT_EQ(Hearts().size(), 4u);
  // Another tap finds nothing there; the camera running into it reaches a
  // collider that is already off.
  Tap();
  EXPECT_FALSE(touch().selectedObject);
  food.GetFood();
  Step();
  EXPECT_EQ(Hearts().size(), 4u);
}

}  // namespace

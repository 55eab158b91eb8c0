// Hearts on screen: out of reach for their first half second, collected by
// a press or by sliding on after pressing a heart, each worth 10 points
// 0.8 s later, once.

#include "TouchFixture.h"

namespace {

using namespace platform;

class HeartTest : public TouchTest {
 protected:
  // n hearts in a row across the middle of the screen, 60 units apart.
  std::vector<GameObject*> RowOfHearts(int n) {
    std::vector<GameObject*> out;
    const vec2 size = touch().HeartBox->GetComponent<ui::RectTransform>()->Size();
    for (int i = 0; i < n; ++i) {
      GameObject& heart = world().Instantiate(*touch().Heart_template, touch().HeartBox.get());
      heart.transform.SetLocalPosition(vec3(40.0f + 60.0f * static_cast<float>(i), -size.y / 2.0f, 0.0f));
      out.push_back(&heart);
    }
    return out;
  }
  static bool Swiped(GameObject* heart) { return heart->GetComponent<HeartScript>()->isSwiped; }
};

TEST_F(HeartTest, AHeartCannotBeCollectedInItsFirstHalfSecond) {
  auto hearts = RowOfHearts(1);
  Step();
  StepSeconds(0.3);
  Tap(ScreenOf(*hearts[0]));
  EXPECT_FALSE(Swiped(hearts[0]));
  StepSeconds(0.3);
  Tap(ScreenOf(*hearts[0]));
  EXPECT_TRUE(Swiped(hearts[0]));
}

TEST_F(HeartTest, ACollectedHeartAddsTenPointsLaterAndOnlyOnce) {
  auto hearts = RowOfHearts(1);
  StepSeconds(0.6);
  const int before = data().nowPoint;
  auto* heart = hearts[0]->GetComponent<HeartScript>();
  heart->DeleteHeart();
  heart->DeleteHeart();
  StepSeconds(0.7);
  EXPECT_EQ(data().nowPoint, before) << "not yet";
  StepSeconds(0.2);
  EXPECT_EQ(data().nowPoint, before + 10);
  EXPECT_EQ(devicePtr->vibrations.size(), 1u);
  StepSeconds(1.0);
  EXPECT_EQ(data().nowPoint, before + 10);
  EXPECT_FALSE(ObjectHandle(hearts[0])) << "gone a second after it was collected";
}

TEST_F(HeartTest, SlidingFromAHeartCollectsEveryHeartItCrosses) {
  auto hearts = RowOfHearts(6);
  StepSeconds(0.6);
  const int before = data().nowPoint;
  const vec2 start = ScreenOf(*hearts[0]);
  std::vector<vec2> path;
  for (GameObject* h : hearts) path.push_back(ScreenOf(*h) - start);
  Touch(start, path);
  for (GameObject* h : hearts) EXPECT_TRUE(Swiped(h));
  EXPECT_EQ(devicePtr->vibrations.size(), 6u);
  StepSeconds(0.9);
  EXPECT_EQ(data().nowPoint, before + 60);
}

TEST_F(HeartTest, SlidingFromTheRoomCollectsNothing) {
  auto hearts = RowOfHearts(3);
  StepSeconds(0.6);
  const vec2 start = ScreenOf(*hearts[0]) + vec2(0.0f, 120.0f);
  std::vector<vec2> path{{0.0f, 60.0f}};
  for (GameObject* h : hearts) path.push_back(ScreenOf(*h) - start);
  Touch(start, path);
  for (GameObject* h : hearts) EXPECT_FALSE(Swiped(h));
  EXPECT_TRUE(devicePtr->vibrations.empty());
}

// A swipe ends with its touch, wherever the finger lifts: the next touch
// that starts in the room (a camera slide) collects nothing on its way.
TEST_F(HeartTest, ASwipeEndsWithItsTouch) {
  const struct {
    const char* what;
    bool overInterface;  // a panel lies under the release point
  } cases[] = {{"released over the room", false}, {"released over the interface", true}};
  GameObject* panel = world().Find("Canvas2D")->FindChild("Panel");
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    for (GameObject* h : Hearts()) Destroy(*h);
    Step();
    auto hearts = RowOfHearts(4);
    StepSeconds(0.6);
    const vec2 start = ScreenOf(*hearts[0]);
    const vec2 room = start + vec2(0.0f, 150.0f);  // above the row, clear of every heart
    engine->input.PushPointerDown(start);
    Step();
    ASSERT_TRUE(Swiped(hearts[0]));
    ASSERT_TRUE(touch().canSwipe);
    engine->input.PushPointerMove(room);
    Step();
    panel->SetActive(c.overInterface);
    engine->input.PushPointerUp(room);
    Step();
    panel->SetActive(false);
    EXPECT_FALSE(touch().canSwipe);

    // A slide from the room across the other hearts.
    std::vector<vec2> path;
    for (size_t i = 1; i < hearts.size(); ++i) path.push_back(ScreenOf(*hearts[i]) - room);
    Touch(room, path);
    for (size_t i = 1; i < hearts.size(); ++i) EXPECT_FALSE(Swiped(hearts[i])) << "heart " << i;
  }
}

TEST_F(HeartTest, AHeartBobsOnceItHasLanded) {
  auto hearts = RowOfHearts(1);
  const float y0 = hearts[0]->transform.LocalPosition().y;
  float highest = y0;
  for (int i = 0; i < 150; ++i) {
    Step();
    highest = std::max(highest, hearts[0]->transform.LocalPosition().y);
  }
  EXPECT_GT(highest, y0 + 1.0f);
}

}  // namespace

namespace {

using namespace platform;

class TutorialHeartTest : public RoomTest {};

TEST_F(TutorialHeartTest, TheTutorialGoesOnOnceItsNinthHeartIsCollected) {
  Load("Tutorial");
  TutorialScript* tutorial = TutorialScript::Instance();
  ASSERT_NE(tutorial, nullptr);
  auto& aim = world().CreateObject("AimingMark").AddComponent<ui::Image>();
  tutorial->AinimgMark = &aim.gameObject();
  for (int i = 1; i <= 9; ++i) {
    SCOPED_TRACE(i);
    auto& heart = world().CreateObject("Heart");
    heart.AddComponent<ui::RectTransform>();
    heart.AddComponent<ui::Image>();
    heart.AddComponent<HeartScript>().DeleteHeart();
    EXPECT_EQ(tutorial->GetHeartCount, i);
    EXPECT_EQ(aim.Enabled(), i < 9) << "the aiming mark goes with the last heart";
  }
}

}  // namespace

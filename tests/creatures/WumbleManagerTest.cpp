// The wumble population: the arrival clock and its side-bar widget,
// placement, the new wumble, special numbers and taking a popped wumble out.

#include "state/RoomFixture.h"

#include "creatures/GodFloatSky.h"
#include "platform/Layers.h"
#include "platform/physics/Physics.h"

#include <set>

using namespace platform;

namespace {

// Steps a loaded room frame by frame and checks who arrives, where and in what shape, what the
// side-bar widget shows and what a find writes to the save. Tests that seed the store do so before
// Load, and set manager fields such as countUp, maxWumble or isActiveNewWumble after it. Arrive()
// moves the clock to the next due time, takes one Step and hands back the wumble at the end of the
// list, while OnlyFound() fixes which number that is. A pop is played by hand: the wumble leaves
// activeWumbleList first and then goes to deleteCharacter.
class WumbleManagerTest : public RoomTest {
 protected:
  WumbleManagerTest() {
    // One interval is 60 s throughout, so three places give a cap of 3 * 60 = 180. The hook sets
    // it before the room's objects wake, so the room starts out with it.
    beforeWake = [](World& w) { w.FindObjectOfType<WumbleManager>()->nextApperTime = 60; };
  }
  // Only wumble `no` is found, so every found arrival is that number.
  void OnlyFound(int no) {
    // A positive count makes a number a found one, 0 would make it a candidate for the new wumble,
    // and -100 keeps it out of both.
    for (int n = 1; n <= 40; ++n) data().wumbleFoundCount[n] = n == no ? 1 : -100;
  }
  GameObject* Arrive() {
    // Wumble n is due at 60 * n seconds: with two in the room the clock is set to 180. There must
    // be a free place, or the clock lies past the cap and nobody comes.
    wumbles().countUp = static_cast<float>(60 * (wumbles().wumbleValueNow + 1));
    Step();
    // The pointer stays usable after its list entry is gone; several tests clear the list and then
    // pass the same wumble to deleteCharacter.
    return wumbles().activeWumbleList.empty() ? nullptr : wumbles().activeWumbleList.back().get();
  }
  CharacterMotion& Motion(GameObject& w) { return *w.GetComponent<CharacterMotion>(); }
  float Fill() { return wumbles().timeBarImage->fillAmount; }
};

TEST_F(WumbleManagerTest, TheCountdownShowsSecondsAndBarUntilTheArrival) {
  store().SetInt("KEY_MAX_WUMBLE", 2);
  Load("Main");
  wumbles().countUp = 0.0f;
  Step();
  EXPECT_EQ(TextOf("timerText"), "60");
  EXPECT_NEAR(Fill(), 1.0f, 1e-5f);
  EXPECT_TRUE(wumbles().timerMark->ActiveSelf());
  EXPECT_FALSE(wumbles().apperMark->ActiveSelf());
  EXPECT_NEAR(wumbles().sideBaseImage->color.g, 239.0f / 255.0f, 1e-5f);
  // The Step adds 1/60 s, so the widget is drawn at 59.5 s. The 0.5 s left is rounded up to "1",
  // and the bar follows that shown second: 1/60, not 0.5/60.
  wumbles().countUp = 59.5f - 1.0f / 60.0f;
  Step();
  EXPECT_EQ(TextOf("timerText"), "1");
  EXPECT_NEAR(Fill(), 1.0f / 60.0f, 1e-5f);
  EXPECT_EQ(wumbles().wumbleValueNow, 0);
  // The arrival comes in the frame where the clock reaches 60.
  wumbles().countUp = 60.0f - 1.0f / 60.0f - 1e-4f;
  // This Step brings the clock to about 59.9999, and the next one to about 60.017 with the wumble
  // in the same frame. The 1e-4 keeps float rounding from tipping the first Step over 60.
  Step();
  EXPECT_EQ(wumbles().wumbleValueNow, 0);
  Step();
  EXPECT_EQ(wumbles().wumbleValueNow, 1);
  EXPECT_EQ(wumbles().activeWumbleList.size(), 1u);
  // Count mode once the room holds a wumble.
  Step();
  EXPECT_TRUE(wumbles().apperMark->ActiveSelf());
  EXPECT_FALSE(wumbles().timerMark->ActiveSelf());
  EXPECT_EQ(TextOf("count"), "1/2");
  EXPECT_NEAR(wumbles().sideBaseImage->color.g, 208.0f / 255.0f, 1e-5f);
}

TEST_F(WumbleManagerTest, AtFullCapacityTheClockStopsAtItsCapAndTheArrivalFollows) {
  Load("Main");  // one wumble allowed: the cap is 60
  wumbles().countUp = 59.99f;
  // At the cap the order differs from a room with places left: this Step takes the clock from
  // 59.99 to about 60.007 with nobody there, and the next one sets it back to exactly 60 and
  // brings the wumble.
  Step();
  EXPECT_GT(wumbles().countUp, 60.0f);
  EXPECT_EQ(wumbles().wumbleValueNow, 0);
  Step();
  EXPECT_EQ(wumbles().countUp, 60.0f);
  EXPECT_EQ(wumbles().wumbleValueNow, 1);
  Step(5);
  EXPECT_EQ(wumbles().countUp, 60.0f);
  EXPECT_EQ(wumbles().wumbleValueNow, 1);
}

TEST_F(WumbleManagerTest, TheCutButtonNeedsTenSecondsAndAReadyVideo) {
  Load("Main");
  wumbles().countUp = 10.5f;
  Step();
  EXPECT_FALSE(wumbles().btnCut60s->ActiveSelf());  // no video ready
  // The button is looked at again when the shown second changes. Both 10.52 s and the next frame's
  // 10.53 s show 50, so the video that became ready in between goes unnoticed until 11.5 s shows
  // 49.
  AdManager::Instance()->isLoadedReward = true;
  Step();  // the shown second has not changed
  EXPECT_FALSE(wumbles().btnCut60s->ActiveSelf());
  wumbles().countUp = 11.5f;
  Step();
  EXPECT_TRUE(wumbles().btnCut60s->ActiveSelf());
  // Pressing it asks for a video for the reward Time and hides the button.
  wumbles().Cut50Sec();
  EXPECT_FALSE(wumbles().btnCut60s->ActiveSelf());
  EXPECT_EQ(AdManager::Instance()->rewardType, RewardType::Time);
  // Back at 10 s or less the button hides.
  wumbles().btnCut60s->SetActive(true);
  // Cut50Sec had already hidden the button, so it was switched on by hand to make the check below
  // mean something. At 5 s the shown second becomes 55, which makes the widget look again.
  wumbles().countUp = 5.0f;
  Step();
  EXPECT_FALSE(wumbles().btnCut60s->ActiveSelf());
}

TEST_F(WumbleManagerTest, ASavedClockBeyondTheCapFillsTheRoomOnePerFrame) {
  store().SetInt("KEY_MAX_WUMBLE", 3);
  Load("Main");
  // The clock is cut to 3 * 60 = 180, which is past the due times 60, 120 and 180 at once, yet
  // each Step brings a single wumble.
  wumbles().countUp = 5000.0f;
  Step();
  EXPECT_EQ(wumbles().countUp, 180.0f);
  EXPECT_EQ(wumbles().wumbleValueNow, 1);
  Step();
  EXPECT_EQ(wumbles().wumbleValueNow, 2);
  Step();
  EXPECT_EQ(wumbles().wumbleValueNow, 3);
  Step(10);
  EXPECT_EQ(wumbles().wumbleValueNow, 3);
  EXPECT_EQ(wumbles().activeWumbleList.size(), 3u);
  EXPECT_EQ(wumbles().wumbleFolder->Children().size(), 3u);
}

TEST_F(WumbleManagerTest, PoppingCarriesTheClockOverAndTheLastOneShowsTheBanner) {
  store().SetInt("KEY_MAX_WUMBLE", 3);
  Load("Main");
  wumbles().countUp = 180.0f;
  Step(3);
  ASSERT_EQ(wumbles().wumbleValueNow, 3);
  GameObject* popped = wumbles().activeWumbleList.front().get();
  const int no = Motion(*popped).myWumbleNo;
  const int before = data().wumbleFoundCount[no];
  wumbles().activeWumbleList.erase(wumbles().activeWumbleList.begin());
  // Moving the wall clock on makes the moment of the pop differ from any earlier save, so the
  // lastTimeData check below can only pass with a stamp written by this pop.
  clockPtr->Jump(3);
  wumbles().deleteCharacter(*popped);
  // One pop from the full clock leaves 60 * 2 = 120. The third wumble is due at 180, so the freed
  // place stays empty for a whole interval.
  EXPECT_EQ(wumbles().countUp, 120.0f);
  EXPECT_EQ(wumbles().wumbleValueNow, 2);
  EXPECT_EQ(data().wumbleFoundCount[no], before + 1);
  EXPECT_EQ(store().GetInt("KEY_WUMBLE_" + std::to_string(no)), before + 1);
  EXPECT_EQ(store().GetString("lastTimeData"), FormatTicks(clockPtr->UtcNowTicks()));
  EXPECT_EQ(TextOf("count"), "2/3");
  Step();
  EXPECT_EQ(wumbles().wumbleValueNow, 2);  // the third comes 60 s later
  // Take the other two out: the clock goes to 0 and the banner follows 2 s later.
  while (!wumbles().activeWumbleList.empty()) {
    GameObject* w = wumbles().activeWumbleList.back().get();
    wumbles().activeWumbleList.pop_back();
    wumbles().deleteCharacter(*w);
  }
  // A frame has run since the clock stood at 120, so taking off 60 twice would leave about 0.017;
  // the emptied room must start from exactly 0.
  EXPECT_EQ(wumbles().countUp, 0.0f);
  // 110 frames are 1.83 s, still short of the 2 s wait, and 15 more make 2.08 s. The 95 frames
  // after that give the banner time to load.
  Step(110);
  EXPECT_EQ(provider().bannerView, nullptr);
  Step(15);
  ASSERT_NE(provider().bannerView, nullptr);  // asked for, loading
  Step(95);
  EXPECT_TRUE(BannerVisible());
}

TEST_F(WumbleManagerTest, FoundWumblesStandWithinTheAreaOfTheirLevel) {
  // Levels 3 and 4 lie on either side of the step from the small area to the large one.
  const struct {
    int level;
    float xMax, zMin, zMax;
  } cases[] = {{1, 3.0f, -3.0f, 3.0f}, {3, 3.0f, -3.0f, 3.0f}, {4, 7.0f, -8.5f, 7.5f}};
  Load("Main");
  for (const auto& c : cases) {
    SCOPED_TRACE(c.level);
    data().level = c.level;
    float widest = 0.0f;
    for (int i = 0; i < 80; ++i) {
      wumbles().isActiveNewWumble = true;  // no new wumble in the way
      // Putting the count back to 0 with one place makes Arrive() set the clock to 60, which is
      // the cap, so every round gets its wumble in one Step. Clearing the list at the end stands
      // in for a pop without touching the found counts.
      wumbles().wumbleValueNow = 0;
      wumbles().maxWumble = 1;
      GameObject* w = Arrive();
      ASSERT_NE(w, nullptr);
      const vec3 p = w->transform.Position();
      EXPECT_LE(std::abs(p.x), c.xMax);
      EXPECT_GE(p.z, c.zMin);
      EXPECT_LE(p.z, c.zMax);
      EXPECT_FLOAT_EQ(p.y, 4.5f);  // no floor under it in this room
      widest = std::max(widest, std::abs(p.x));
      wumbles().activeWumbleList.clear();
    }
    // Guards against places bunched in the middle. For level 4 the limit is 7 * 0.6 = 4.2, which
    // the small area with its 3.0 could not reach.
    EXPECT_GT(widest, c.xMax * 0.6f);
  }
}

TEST_F(WumbleManagerTest, AFoundWumbleLandsOnTheFloorBelowIt) {
  auto physics = InstallPhysics(*engine);
  Load("Main");
  auto& floor = world().CreateObject("FLOOR");
  // A box 1 high centred at -0.5 has its top at y = 0, the height expected of the wumble.
  floor.transform.SetPosition(vec3(0.0f, -0.5f, 0.0f));
  floor.AddComponent<BoxCollider>().size = vec3(40.0f, 1.0f, 40.0f);
  // Another wumble's body under the ray is not ground.
  auto& other = world().CreateObject("wumble1");
  // The layer is what tells this box from ground. Its top is at 1.5, so a ray that stopped on it
  // would leave the arrival there instead of at 0.
  other.layer = LAYER_WUMBLE;
  other.transform.SetPosition(vec3(0.0f, 1.0f, 0.0f));
  other.AddComponent<BoxCollider>().size = vec3(40.0f, 1.0f, 40.0f);
  // The colliders were made after Load, so their positions have to reach the physics world before
  // the arrival casts its ray.
  physics->SyncTransforms();
  wumbles().isActiveNewWumble = true;
  GameObject* w = Arrive();
  ASSERT_NE(w, nullptr);
  EXPECT_NEAR(w->transform.Position().y, 0.0f, 1e-3f);
}

TEST_F(WumbleManagerTest, HeartsFollowTheSizeMagicAtArrival) {
  // Hearts grow by whole factors and not by the scale itself: doubled at 5, tripled at 20, and not
  // lowered at 0.4.
  const struct {
    float scale;
    int factor;
  } cases[] = {{1.0f, 1}, {0.4f, 1}, {5.0f, 2}, {20.0f, 3}};
  Load("Main");
  OnlyFound(4);
  for (const auto& c : cases) {
    wumbles().wumbleScale = c.scale;
    wumbles().isActiveNewWumble = true;
    // Only the count is reset and the list keeps the earlier wumbles, so it matters that Arrive()
    // takes the last entry.
    wumbles().wumbleValueNow = 0;
    GameObject* w = Arrive();
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(Motion(*w).myWumbleNo, 4);
    EXPECT_EQ(Motion(*w).myWumbleHeart, HeartsOf(4) * c.factor) << c.scale;
    EXPECT_EQ(w->transform.LocalScale(), vec3(c.scale));
    EXPECT_EQ(w->name, "wumble4");
  }
}

TEST_F(WumbleManagerTest, WumbleThirtyIsLargeAndStandsAtItsPlace) {
  // Three times the size magic, except at 20, where the result is 40 and not 60.
  const struct {
    float scale;
    float expected;
  } cases[] = {{1.0f, 3.0f}, {5.0f, 15.0f}, {20.0f, 40.0f}, {0.4f, 1.2f}};
  Load("Main");
  OnlyFound(30);
  for (const auto& c : cases) {
    wumbles().wumbleScale = c.scale;
    wumbles().isActiveNewWumble = true;
    wumbles().wumbleValueNow = 0;
    GameObject* w = Arrive();
    ASSERT_NE(w, nullptr);
    EXPECT_NEAR(w->transform.LocalScale().x, c.expected, 1e-4f) << c.scale;
    EXPECT_EQ(w->transform.Position(), WumbleManager::NewWumblePos(30));
  }
}

TEST_F(WumbleManagerTest, TheKingBringsHisHouseOnlyOnce) {
  Load("Main");
  OnlyFound(35);
  // The second king needs a place of his own. He comes as an ordinary wumble with his motion on,
  // while the first stands still at his fixed place.
  wumbles().maxWumble = 2;
  wumbles().isActiveNewWumble = true;
  GameObject* first = Arrive();
  ASSERT_NE(first, nullptr);
  EXPECT_EQ(first->transform.Position(), WumbleManager::NewWumblePos(35));
  EXPECT_FALSE(first->GetComponent<CharacterMotion>()->Enabled());
  Arrive();
  size_t houses = 0;
  // A template of the same name may be among the roots, so only real copies are counted.
  for (GameObject* root : world().Roots()) houses += root->name == "KingHouse" && !root->IsTemplate();
  EXPECT_EQ(houses, 1u);
  EXPECT_TRUE(wumbles().activeWumbleList.back()->GetComponent<CharacterMotion>()->Enabled());
}

TEST_F(WumbleManagerTest, WumbleSixArrivesAsleep) {
  Load("Main");
  OnlyFound(6);
  wumbles().isActiveNewWumble = true;
  GameObject* w = Arrive();
  ASSERT_NE(w, nullptr);
  // Sleep is a state of a running motion, unlike the new wumble, whose motion component is
  // switched off.
  EXPECT_TRUE(Motion(*w).Sleep);
  EXPECT_TRUE(Motion(*w).Enabled());
}

TEST_F(WumbleManagerTest, TheNewWumbleStandsAtItsPlaceUntilFound) {
  Load("Main");
  data().wumbleFoundCount[12] = 0;
  data().wumbleFoundCount[9] = 0;
  GameObject* w = Arrive();
  ASSERT_NE(w, nullptr);
  EXPECT_EQ(Motion(*w).myWumbleNo, 9);  // the smallest new number
  EXPECT_EQ(w->transform.Position(), WumbleManager::NewWumblePos(9));
  EXPECT_NEAR(w->transform.EulerAngles().y, 90.0f, 1e-3f);
  EXPECT_FALSE(Motion(*w).Enabled());
  EXPECT_TRUE(wumbles().isActiveNewWumble);
  EXPECT_TRUE(wumbles().NewWumbleInfo->ActiveSelf());
  // Found: the notice hides and the next arrival may be the other new one.
  wumbles().activeWumbleList.clear();
  // The find raises the count from 0 to 1 and releases isActiveNewWumble. While that flag is set
  // no other new wumble is chosen, so number 12 has to wait for this call.
  wumbles().deleteCharacter(*w);
  EXPECT_EQ(data().wumbleFoundCount[9], 1);
  EXPECT_FALSE(wumbles().isActiveNewWumble);
  EXPECT_FALSE(wumbles().NewWumbleInfo->ActiveSelf());
  GameObject* next = Arrive();
  ASSERT_NE(next, nullptr);
  EXPECT_EQ(Motion(*next).myWumbleNo, 12);
}

TEST_F(WumbleManagerTest, TheGodAsTheNewWumbleClearsTheRoom) {
  store().SetInt("KEY_MAX_WUMBLE", 3);
  Load("Main");
  // With the flag set the first two arrivals are found wumbles. Clearing it later, together with a
  // count of 0 for number 36, lets the god come as the new one.
  wumbles().isActiveNewWumble = true;
  Arrive();
  Arrive();
  ASSERT_EQ(wumbles().activeWumbleList.size(), 2u);
  data().wumbleFoundCount[36] = 0;
  wumbles().isActiveNewWumble = false;
  GameObject* god = Arrive();
  ASSERT_NE(god, nullptr);
  EXPECT_EQ(god->name, "wumble36");
  EXPECT_EQ(wumbles().activeWumbleList.size(), 1u);
  EXPECT_EQ(god->transform.LocalScale(), vec3(WumbleManager::GOD_FORM_SCALE));
  EXPECT_EQ(god->transform.Position(), WumbleManager::NewWumblePos(36));
  EXPECT_FALSE(wumbles().Enabled());
  // The wumbles sent away are off the list at once, but the folder is counted only after one more
  // frame, when their objects are gone too.
  Step();
  EXPECT_EQ(wumbles().wumbleFolder->Children().size(), 1u);
}

TEST_F(WumbleManagerTest, ComingBackFromTheEndingTheGodArrivesFirst) {
  Load("Main");
  wumbles().isReturnEnding = true;
  // The god ignores the size magic: at 5 an ordinary arrival would get doubled hearts and scale 5,
  // but he keeps HeartsOf(36) and GOD_FORM_SCALE.
  wumbles().wumbleScale = 5.0f;
  wumbles().countUp = 60.0f;
  Step();
  // On this path the god is not put into activeWumbleList, so he is looked up by name instead of
  // through Arrive().
  GameObject* god = world().Find("wumble36");
  ASSERT_NE(god, nullptr);
  EXPECT_EQ(Motion(*god).myWumbleHeart, HeartsOf(36));
  EXPECT_FALSE(Motion(*god).Enabled());
  EXPECT_EQ(god->transform.LocalScale(), vec3(WumbleManager::GOD_FORM_SCALE));
  ASSERT_NE(god->GetComponent<GodFloatSky>(), nullptr);
  EXPECT_FLOAT_EQ(god->GetComponent<GodFloatSky>()->floatValue, 0.1f);
  EXPECT_TRUE(wumbles().activeWumbleList.empty());
  // It floats up by 0.1 over 2 s and back.
  const float y0 = god->transform.Position().y;
  Step(120);
  EXPECT_NEAR(god->transform.Position().y, y0 + 0.1f, 0.01f);
  Step(120);
  EXPECT_NEAR(god->transform.Position().y, y0, 0.01f);
  EXPECT_FALSE(wumbles().Enabled());
}

TEST_F(WumbleManagerTest, PlacesOutsideTheTableAreHighInTheMiddle) {
  // 0 and 41 are the nearest numbers outside 1 to 40. The functions are static, so no room is
  // loaded.
  EXPECT_EQ(WumbleManager::NewWumblePos(0), vec3(0.0f, 6.0f, 0.0f));
  EXPECT_EQ(WumbleManager::NewWumblePos(41), vec3(0.0f, 6.0f, 0.0f));
  EXPECT_EQ(WumbleManager::NewWumbleAngle(-1), vec3(0.0f));
  EXPECT_EQ(WumbleManager::NewWumblePos(13), vec3(6.2f, 3.56f, 9.1f));
  EXPECT_EQ(WumbleManager::NewWumbleAngle(13), vec3(0.0f, -150.0f, 0.0f));
}

TEST_F(WumbleManagerTest, SizeMagicRegroundsTheRoomAndRaisesHearts) {
  Load("Main");
  OnlyFound(4);
  wumbles().isActiveNewWumble = true;
  GameObject* w = Arrive();
  ASSERT_NE(w, nullptr);
  w->transform.SetPosition(vec3(9.0f, 1.0f, -9.0f));
  auto* items = ItemManager::Instance();
  items->MagicScale(5.0f);
  // The wumble is pulled in to the limits of the large area, x from 9 to 7 and z from -9 to -8.5,
  // and set to 4.5 because there is no floor below it.
  EXPECT_EQ(w->transform.Position(), vec3(7.0f, 4.5f, -8.5f));
  EXPECT_EQ(w->transform.LocalScale(), vec3(5.0f));
  EXPECT_EQ(Motion(*w).myWumbleHeart, HeartsOf(4) * 2);
  items->MagicScale(1.0f);
  EXPECT_EQ(Motion(*w).myWumbleHeart, HeartsOf(4) * 2);  // raised hearts stay raised
  EXPECT_EQ(wumbles().wumbleScale, 1.0f);
}

// The first-found day is written at the find that sees none, in the local
// calendar, and stays through later finds; a wumble found in a save from
// before the records gets its day at its next find.
TEST_F(WumbleManagerTest, AFindWritesTheFirstFoundDayOnceAndKeepsIt) {
  store().SetInt("KEY_MAX_WUMBLE", 1);
  store().SetInt("KEY_WUMBLE_1", 3);  // found before the records were kept
  Load("Main");
  // Loading a save with a count of 3 does not make up a day; only a find writes one.
  EXPECT_FALSE(store().HasKey("KEY_FIRST_FOUND_1"));
  const auto popFirst = [&] {
    wumbles().countUp = 60.0f;
    Step(2);
    ASSERT_EQ(wumbles().wumbleValueNow, 1);
    GameObject* w = wumbles().activeWumbleList.front().get();
    ASSERT_EQ(Motion(*w).myWumbleNo, 1);
    wumbles().activeWumbleList.clear();
    wumbles().deleteCharacter(*w);
  };
  popFirst();
  EXPECT_EQ(store().GetInt("KEY_WUMBLE_1"), 4);
  EXPECT_EQ(store().GetInt("KEY_FIRST_FOUND_1"), 20261223);
  // Two days on, a find that wrote the day again would store 20261225.
  clockPtr->Jump(2 * 86400.0);
  popFirst();
  EXPECT_EQ(store().GetInt("KEY_WUMBLE_1"), 5);
  EXPECT_EQ(store().GetInt("KEY_FIRST_FOUND_1"), 20261223);
  EXPECT_FALSE(store().HasKey("KEY_FIRST_FOUND_2"));
}

}  // namespace

// The room under load for a long stretch of game time: thousands of hearts
// on screen, a hundred food on the floor, seven wumbles, and the pointer
// busy every frame (swipes across the hearts, taps on the wumbles and the
// food). Hearts and food are topped up every second as the player takes
// them. Nothing may pile up inside the game: the live objects, components,
// tweens and timed sequences late in the run stay within what they were in
// its first minute. The mean cost of a frame in the first and the last
// minute is printed (measured, not checked).
//
// WUMBLES_STRESS_MINUTES sets the length in game minutes (tools/stress.sh
// runs an hour under the sanitizers).

#include "creatures/WumbleManager.h"
#include "platform/ui/EventSystem.h"
#include "platform/ui/RectTransform.h"
#include "room/TouchManager.h"
#include "scenes/SceneFixture.h"
#include "world/TimeManager.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>

namespace {

using namespace platform;

constexpr int kHearts = 2000;
constexpr int kFood = 100;
constexpr int kDefaultMinutes = 3;
constexpr int kFramesPerMinute = 3600;

struct Census {
  size_t objects = 0;
  size_t components = 0;
  size_t tweens = 0;
  size_t sequences = 0;
  size_t hearts = 0;
  size_t food = 0;
};

class FaultStress : public SceneTest {
 protected:
  void SetUp() override {
    SettingsStore& s = engine->store();
    s.SetInt(DataManager::KEY_PLAY_COUNT, 5);
    s.SetInt(DataManager::KEY_LEVEL, DataManager::MAX_LEVEL);
    s.SetInt(DataManager::KEY_MAX_WUMBLE, 7);
    // Cleared, so that the god's tap is only a tap.
    s.SetInt(DataManager::KEY_CLEAR_GAME, 1);
    s.SetInt(DataManager::KEY_CLEAR_AFTER_TEXT, 1);
    for (int n = 1; n <= DataManager::WUMBLE_COUNT; ++n) s.SetInt(DataManager::WumbleKey(n), 1);
  }

  static size_t Live(const GameObject* parent) {
    size_t n = 0;
    if (parent)
      for (const GameObject* c : parent->Children()) n += c->IsDestroyRequested() ? 0 : 1;
    return n;
  }

  Census Count() {
    Census c;
    c.objects = world().ObjectCount();
    c.components = world().FindObjectsOfType<Component>(true).size();
    c.tweens = engine->tweens.Running();
    c.sequences = engine->scheduler.RunningCount();
    c.hearts = Live(TouchManager::Instance()->HeartBox.get());
    c.food = Live(TimeManager::Instance()->foodBox.get());
    return c;
  }

  void TopUp() {
    TouchManager& touch = *TouchManager::Instance();
    TimeManager& time = *TimeManager::Instance();
    const size_t hearts = Live(touch.HeartBox.get());
    if (hearts < kHearts) touch.createHeart(kHearts - static_cast<int>(hearts));
    const size_t food = Live(time.foodBox.get());
    if (food < kFood) time.CreateFood(kFood - static_cast<int>(food));
    // The arrival clock full: a popped wumble is followed by the next.
    WumbleManager& wumbles = *WumbleManager::Instance();
    wumbles.countUp = static_cast<float>(wumbles.maxWumble * wumbles.nextApperTime);
  }

  // Where a wumble of the room or a food shows on the screen (a point of
  // the room when it is out of view), away from every control: a tap there
  // opens no panel over the hearts.
  std::optional<vec2> SomethingToTap(int pick) {
    const Camera* camera = Camera::Main(world());
    if (!camera) return std::nullopt;
    std::vector<const GameObject*> targets;
    for (const ObjectHandle& w : WumbleManager::Instance()->activeWumbleList)
      if (const GameObject* body = w ? w->FindChild("BODY") : nullptr) targets.push_back(body);
    if (pick % 2 == 1 || targets.empty())
      for (const GameObject* f : TimeManager::Instance()->foodBox->Children()) targets.push_back(f);
    const auto w = static_cast<float>(engine->screen.width), h = static_cast<float>(engine->screen.height);
    vec3 p(engine->random.Range(0.0f, w), engine->random.Range(0.0f, h),
           1.0f);  // the floor, or whatever is there
    if (!targets.empty()) {
      const GameObject* target = targets[static_cast<size_t>(pick / 2) % targets.size()];
      const vec3 at = camera->WorldToScreenPoint(target->transform.Position(), engine->screen);
      if (at.z > 0.0f && at.x >= 0 && at.y >= 0 && at.x <= w && at.y <= h) p = at;
    }
    if (!ui::RaycastAll(world(), engine->screen, vec2(p)).empty()) return std::nullopt;
    return vec2(p);
  }

  // Where one of the hearts on screen is (or a point of the heart area).
  vec2 SomeHeart(const Rect& area) {
    const GameObject* box = TouchManager::Instance()->HeartBox.get();
    const auto& hearts = box->Children();
    if (!hearts.empty()) {
      const GameObject* h =
          hearts[static_cast<size_t>(engine->random.Range(0, static_cast<int>(hearts.size())))];
      if (const auto* rect = h->GetComponent<ui::RectTransform>()) return rect->ScreenCenter();
    }
    return vec2(area.x + engine->random.Range(0.0f, area.width),
                area.y + engine->random.Range(0.0f, area.height));
  }

  // One pointer event a frame: a swipe across hearts, then a tap in the
  // room, on a wumble or a food when one is in view.
  void Pointer(int64_t frame, const Rect& area) {
    Input& in = engine->input;
    switch (frame % 8) {
      case 0:
        in.PushPointerDown(swipeAt = SomeHeart(area));
        break;
      case 1:
      case 2:
      case 3:
      case 4:
        in.PushPointerMove(swipeAt = SomeHeart(area));
        break;
      case 5:
        in.PushPointerUp(swipeAt);
        break;
      case 6: {
        const auto at = SomethingToTap(static_cast<int>(frame / 8));
        tapping = at.has_value();
        if (tapping) {
          in.PushPointerDown(tapAt = *at);
          ++taps;
        }
        break;
      }
      default:
        if (tapping) in.PushPointerUp(tapAt);
        break;
    }
  }

  vec2 swipeAt{0.0f};
  vec2 tapAt{0.0f};
  bool tapping = false;
  int taps = 0;
};

TEST_F(FaultStress, AnHourOfHeartsFoodAndTapsLeavesNothingBehind) {
  int minutes = kDefaultMinutes;
  if (const char* m = std::getenv("WUMBLES_STRESS_MINUTES")) minutes = std::max(2, std::atoi(m));
  Load("Main");
  for (const char* panel : {"NovelPanel", "LevelUpPanel", "MovieWindow", "RequestReviewPanel"})
    if (GameObject* p = world().Find(panel)) p->SetActive(false);
  ASSERT_NE(TouchManager::Instance(), nullptr);
  ASSERT_NE(TimeManager::Instance(), nullptr);
  ASSERT_NE(WumbleManager::Instance(), nullptr);
  const Rect area = TouchManager::Instance()->heartArea->GetComponent<ui::RectTransform>()->ScreenRect();

  using Clock = std::chrono::steady_clock;
  Census early, late;
  Census most;  // the most seen at any top-up after the first minute
  double firstMinuteSeconds = 0, lastMinuteSeconds = 0;
  const int64_t frames = static_cast<int64_t>(minutes) * kFramesPerMinute;
  const int64_t lastMinute = frames - kFramesPerMinute;
  const int64_t pointsBefore = DataManager::Instance()->nowPoint;
  auto popped = [] {
    int sum = 0;
    for (int n = 1; n <= DataManager::WUMBLE_COUNT; ++n) sum += DataManager::Instance()->wumbleFoundCount[n];
    return sum;
  };
  const int foundBefore = popped();
  for (int64_t frame = 0; frame < frames; ++frame) {
    if (frame % 60 == 0) {
      TopUp();
      if (frame >= kFramesPerMinute) {
        const Census c = Count();
        most.objects = std::max(most.objects, c.objects);
        most.components = std::max(most.components, c.components);
        most.tweens = std::max(most.tweens, c.tweens);
        most.sequences = std::max(most.sequences, c.sequences);
        most.hearts = std::max(most.hearts, c.hearts);
        most.food = std::max(most.food, c.food);
      }
    }
    Pointer(frame, area);
    const auto t0 = Clock::now();
    engine->Step(kFrame);
    const double dt = std::chrono::duration<double>(Clock::now() - t0).count();
    if (frame < kFramesPerMinute) firstMinuteSeconds += dt;
    if (frame >= lastMinute) lastMinuteSeconds += dt;
    if (frame == kFramesPerMinute - 1) early = Count();
  }
  late = Count();

  // The player did take hearts all along.
  EXPECT_GT(DataManager::Instance()->nowPoint, pointsBefore + 10 * kHearts);

  // Nothing piles up: the late counts stay within a margin of the early ones
  // (hearts in flight, particles and food come and go).
  auto bound = [](size_t early) { return early + early / 20 + 100; };
  EXPECT_LE(late.objects, bound(early.objects));
  EXPECT_LE(most.objects, bound(early.objects));
  EXPECT_LE(most.components, bound(early.components));
  EXPECT_LE(most.tweens, bound(early.tweens));
  EXPECT_LE(most.sequences, bound(early.sequences));
  EXPECT_LE(most.hearts, static_cast<size_t>(kHearts) + 400);
  EXPECT_LE(most.food, static_cast<size_t>(kFood));

  std::printf(
      "[ FaultStress ] %d game minutes: mean frame %.3f ms in the first minute, %.3f ms in the last; "
      "objects %zu -> %zu (most %zu), components %zu -> %zu, tweens %zu -> %zu, sequences %zu -> %zu, "
      "hearts %zu -> %zu, food %zu -> %zu, points %d, %d taps in the room, %d pops\n",
      minutes, 1000.0 * firstMinuteSeconds / kFramesPerMinute, 1000.0 * lastMinuteSeconds / kFramesPerMinute,
      early.objects, late.objects, most.objects, early.components, late.components, early.tweens, late.tweens,
      early.sequences, late.sequences, early.hearts, late.hearts, early.food, late.food,
      DataManager::Instance()->nowPoint, taps, popped() - foundBefore);
}

}  // namespace

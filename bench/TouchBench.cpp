// The room's frame with 2,000 hearts on screen and a finger held down on the
// room, headless (logic alone): the median frame, and how many times a frame
// the interface is walked for the pointer (the event system's hit test and
// the room's touch test share one walk).
//   ./build/release/TouchBench [frames]

#include "platform/Engine.h"
#include "platform/Ticks.h"
#include "platform/anim/Animator.h"
#include "platform/physics/Physics.h"
#include "platform/ui/EventSystem.h"
#include "room/TouchManager.h"
#include "scenes/Content.h"
#include "scenes/Scenes.h"
#include "state/DataManager.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

namespace {

using namespace platform;
using Steady = std::chrono::steady_clock;

constexpr int kHearts = 2000;
// 2026-12-23 15:00 local (+09:00): daylight, no start-up message.
constexpr int64_t kBenchTicks = 639336024000000000;

std::unique_ptr<SettingsStore> HighLevelSave() {
  auto store = std::make_unique<MemorySettingsStore>();
  store->SetInt(DataManager::KEY_LEVEL, 30);
  store->SetInt(DataManager::KEY_POINT, 1000);
  store->SetInt(DataManager::KEY_MAX_WUMBLE, 7);
  store->SetInt(DataManager::KEY_PLAY_COUNT, 5);
  store->SetInt(DataManager::KEY_LANGUAGE, 1);
  // Numbers 1 to 30 are stored as 1 and 31 to 40 as -1; the newest number set below is the first
  // of the second group.
  for (int no = 1; no <= 40; ++no) store->SetInt(DataManager::WumbleKey(no), no <= 30 ? 1 : -1);
  store->SetInt(DataManager::KEY_NEWEST_WUMBLE, 31);
  // There are 10,000,000 ticks in a second, so the stored time is 50 seconds before the clock's
  // start.
  store->SetString(DataManager::lastTimeData, FormatTicks(kBenchTicks - 50 * 10'000'000LL));
  return store;
}

// Counts only hearts active in the hierarchy, so hidden children of the box are left out; without
// a box the result is 0.
size_t LiveHearts(TouchManager& touch) {
  size_t n = 0;
  if (GameObject* box = touch.HeartBox.get())
    for (GameObject* o : box->Children()) n += o->ActiveInHierarchy() ? 1 : 0;
  return n;
}

}  // namespace

int main(int argc, char** argv) {
  // Text that is not a number reads as 0 and is raised to 10, so the list of times is never empty
  // when the percentiles index it.
  const int frames = argc > 1 ? std::max(10, std::atoi(argv[1])) : 300;
  auto clock = std::make_unique<VirtualClock>(kBenchTicks, 9 * 3600);
  Engine engine(std::move(clock), std::make_unique<FakeDevice>(), HighLevelSave());
  engine.headless = true;
  engine.screen.Resize(720, 1280);
  engine.resources.SetRoot(Resources::DefaultRoot());
  // Declared after the engine, so both stages are destroyed before it.
  auto physics = InstallPhysics(engine);
  auto animation = InstallAnimation(engine);
  if (std::string error; !scenes::LoadContent(engine, error)) {
    std::fprintf(stderr, "TouchBench: %s\n", error.c_str());
    return 1;
  }
  scenes::RegisterScenes(engine.scenes);
  engine.scenes.LoadScene("Main");
  engine.scenes.ProcessPendingLoad(engine.world);
  for (int i = 0; i < 60; ++i) engine.Step(1.0 / 60.0);
  TouchManager* touch = TouchManager::Instance();
  if (!touch) {
    std::fprintf(stderr, "TouchBench: the room has no touch manager\n");
    return 1;
  }
  // Creates only what is missing: with 1,990 live hearts it asks for 10. The comparison comes
  // first so that the difference is always positive.
  auto topUp = [&] {
    if (const size_t live = LiveHearts(*touch); live < kHearts)
      touch->createHeart(kHearts - static_cast<int>(live));
  };
  topUp();
  for (int i = 0; i < 120; ++i) engine.Step(1.0 / 60.0);  // the hearts land

  // A finger down on the room, below the middle, moving a pixel a frame.
  const vec2 at(engine.screen.width * 0.5f, engine.screen.height * 0.3f);
  // The press gets a step of its own before the walk counter is read, so its frame is neither
  // timed nor counted.
  engine.input.PushPointerDown(at);
  engine.Step(1.0 / 60.0);
  std::vector<double> times;
  const uint64_t walksBefore = ui::RaycastCount();
  for (int i = 0; i < frames; ++i) {
    // Refilled before the timer starts, so the call that creates hearts is not part of the frame's
    // time.
    topUp();
    // The offset alternates between 0 and 1 pixel, so the finger keeps moving without drifting
    // away from its spot.
    engine.input.PushPointerMove(at + vec2(static_cast<float>(i % 2), 0.0f));
    const auto t0 = Steady::now();
    engine.Step(1.0 / 60.0);
    times.push_back(std::chrono::duration<double, std::milli>(Steady::now() - t0).count());
  }
  // Taken before the release below, whose step would otherwise add its walks to the measured
  // frames.
  const uint64_t walks = ui::RaycastCount() - walksBefore;
  engine.input.PushPointerUp(at);
  engine.Step(1.0 / 60.0);
  // Sorting loses the frame order, which nothing needs any more. With 300 frames the median is
  // entry 150, p10 entry 30 and p90 entry 270.
  std::sort(times.begin(), times.end());
  std::printf("TouchBench: Main %dx%d headless, %d frames, %zu hearts, a finger held down\n",
              engine.screen.width, engine.screen.height, frames, LiveHearts(*touch));
  std::printf("median frame: %.3f ms (p10 %.3f, p90 %.3f)\n", times[times.size() / 2],
              times[times.size() / 10], times[times.size() * 9 / 10]);
  // The cast keeps the fraction that dividing whole numbers would drop.
  std::printf("walks of the interface a frame: %.2f\n", static_cast<double>(walks) / frames);
  engine.Shutdown();
  return 0;
}

#pragma once
// A running engine on a virtual clock with a fake device and an in-memory
// store, for tests that need the object model and the frame loop.

#include "platform/Engine.h"
#include "platform/Log.h"

#include <gtest/gtest.h>

#include <memory>

class EngineTest : public ::testing::Test {
 protected:
  static constexpr double kFrame = 1.0 / 60.0;
  // 2026-12-23T10:00:00+09:00
  static constexpr int64_t kStartTicks = 639335844000000000;

  EngineTest() {
    auto clock = std::make_unique<platform::VirtualClock>(kStartTicks, 9 * 3600);
    clockPtr = clock.get();
    auto device = std::make_unique<platform::FakeDevice>();
    devicePtr = device.get();
    engine = std::make_unique<platform::Engine>(std::move(clock), std::move(device),
                                                std::make_unique<platform::MemorySettingsStore>());
  }

  void Step(int frames = 1, double seconds = kFrame) {
    for (int i = 0; i < frames; ++i) engine->Step(seconds);
  }
  platform::World& world() { return engine->world; }

  platform::LogCapture log;
  std::unique_ptr<platform::Engine> engine;
  platform::VirtualClock* clockPtr = nullptr;
  platform::FakeDevice* devicePtr = nullptr;
};

/*
 * Checks that layer names and numbers translate into each other, and that a mask gathers one bit
 * for each known name.
 */
#include "platform/Layers.h"
#include "platform/Object.h"

#include <gtest/gtest.h>

using namespace platform;

TEST(Layers, NamesAndNumbersMatchBothWays) {
  struct Case {
    const char* name;
    int layer;
  };
  const Case cases[] = {{"Default", LAYER_DEFAULT},
                        {"UI", LAYER_UI},
                        {"Camera", LAYER_CAMERA},
                        {"Wumble", LAYER_WUMBLE},
                        {"Ignore Raycast", LAYER_IGNORE_RAYCAST}};
  for (const Case& c : cases) {
    EXPECT_EQ(NameToLayer(c.name), c.layer) << c.name;
    EXPECT_EQ(LayerToName(c.layer), c.name) << c.layer;
  }
  EXPECT_EQ(LAYER_UI, 5);
  EXPECT_NE(LAYER_CAMERA, LAYER_WUMBLE);
  // Unknown names and numbers.
  EXPECT_EQ(NameToLayer("wumble"), -1) << "names are exact";
  EXPECT_EQ(NameToLayer(""), -1);
  // 31 still fits a 32-bit mask but has no name; -1 and 32 lie outside it.
  EXPECT_EQ(LayerToName(31), "");
  EXPECT_EQ(LayerToName(-1), "");
  EXPECT_EQ(LayerToName(32), "");
  // An unknown name adds no bit and doesn't spoil the others.
  EXPECT_EQ(LayerMask({"Camera", "Wumble", "Nope"}), (1u << LAYER_CAMERA) | (1u << LAYER_WUMBLE));
}

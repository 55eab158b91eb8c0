// Test entry: the console log stays quiet (tests read their LogCapture).
#include "platform/Log.h"

#include <gtest/gtest.h>

#include <cstdlib>

int main(int argc, char** argv) {
  testing::InitGoogleTest(&argc, argv);
  if (!std::getenv("WUMBLES_TEST_LOG")) platform::Log::SetConsole(false);
  return RUN_ALL_TESTS();
}

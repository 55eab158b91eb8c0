// Test entry: the console log stays quiet (tests read their LogCapture), and
// every test process gets a temporary folder of its own, so that tests run in
// parallel (CTest runs each in its own process) never share scratch files.
#include "platform/Log.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <system_error>

namespace {

// Every test starts with the log on, whatever the test before it switched.
class LogSwitch : public testing::EmptyTestEventListener {
  void OnTestStart(const testing::TestInfo&) override { platform::Log::SetEnabled(true); }
};

}  // namespace

int main(int argc, char** argv) {
  testing::InitGoogleTest(&argc, argv);
  testing::UnitTest::GetInstance()->listeners().Append(new LogSwitch);
  if (!std::getenv("WUMBLES_TEST_LOG")) platform::Log::SetConsole(false);

  namespace fs = std::filesystem;
  std::error_code ec;
  const fs::path scratch = fs::temp_directory_path(ec) / ("wumbles-test-" + std::to_string(::getpid()));
  fs::create_directories(scratch, ec);
  if (!ec) setenv("TMPDIR", scratch.c_str(), 1);

  const int result = RUN_ALL_TESTS();
  fs::remove_all(scratch, ec);
  return result;
}

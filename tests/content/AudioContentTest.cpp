// Every music and effect slot decodes through the game's audio: music loops
// of 30 to 90 s, effects short, and none of them silent.

#include "platform/audio/AudioClip.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

using namespace platform;

TEST(AudioContent, EverySlotDecodesWithSound) {
  const std::filesystem::path root = std::filesystem::path(WUMBLES_SOURCE_DIR) / "assets" / "audio";
  int clips = 0;
  for (const char* folder : {"bgm", "se"}) {
    for (const auto& entry : std::filesystem::directory_iterator(root / folder)) {
      if (entry.path().extension() != ".ogg") continue;
      SCOPED_TRACE(entry.path().filename().string());
      std::string error;
      const auto clip = LoadAudioClip(entry.path().string(), &error);
      ASSERT_TRUE(clip) << error;
      ++clips;
      EXPECT_EQ(clip->sampleRate, 44100);
      if (std::string(folder) == "bgm") {
        EXPECT_GE(clip->length(), 30.0f);
        EXPECT_LE(clip->length(), 90.0f);
      } else {
        EXPECT_LE(clip->length(), 9.0f);
      }
      int peak = 0;
      for (const int16_t s : clip->Samples()) peak = std::max(peak, std::abs(static_cast<int>(s)));
      EXPECT_GT(peak, 3000);  // about -20 dBFS at least somewhere
    }
  }
  EXPECT_EQ(clips, 6 + 27);
}

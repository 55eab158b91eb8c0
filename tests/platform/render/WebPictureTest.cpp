// Downloaded pictures: whole PNG and JPEG files decode, anything else (an
// HTML page, a cut-off file, a header that claims a huge size) is refused
// without a stand-in; the worker's decode ends and hands over the same.

#include "platform/render/WebPicture.h"

#include <gtest/gtest.h>

#include <chrono>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>

using namespace platform;

namespace {

std::string Sample(const std::string& path) {
  std::ifstream in(std::string(WUMBLES_SOURCE_DIR) + "/tools/dev/content/" + path, std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

// A PNG whose header says 20000 x 20000 (the rest of the file is missing).
std::string HugePngHeader() {
  std::string png("\x89PNG\r\n\x1A\n\0\0\0\x0DIHDR", 16);
  for (uint32_t side : {20000u, 20000u})
    for (int shift : {24, 16, 8, 0}) png += static_cast<char>((side >> shift) & 0xFF);
  png += std::string("\x08\x06\x00\x00\x00", 5);
  png += std::string(4, '\0');  // CRC, unchecked by the header reader
  png += std::string("\0\0\0\0IEND\xAE\x42\x60\x82", 12);
  return png;
}

TEST(WebPicture, DecodesWholePicturesAndRefusesTheRest) {
  const std::string jpeg = Sample("TVscreen/tv_screen_android/img1.jpg");
  const std::string png = Sample("TitleBtn/img1.png");
  ASSERT_GT(jpeg.size(), 1000u);
  ASSERT_GT(png.size(), 100u);
  struct Case {
    const char* name;
    std::string bytes;
    int width;  // 0: refused
  };
  const Case cases[] = {
      {"JPEG", jpeg, 640},
      {"PNG", png, 240},
      {"JPEG cut in half", jpeg.substr(0, jpeg.size() / 2), 0},
      {"JPEG without its last bytes", jpeg.substr(0, jpeg.size() - 2), 0},
      {"PNG cut in half", png.substr(0, png.size() / 2), 0},
      {"PNG without its end chunk", png.substr(0, png.size() - 12), 0},
      {"HTML error page", "<html><body><h1>404 Not Found</h1></body></html>", 0},
      {"empty", "", 0},
      {"20000 x 20000 header", HugePngHeader(), 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::string why;
    auto texture = DecodeWebPicture(c.bytes, why);
    if (c.width) {
      ASSERT_NE(texture, nullptr) << why;
      EXPECT_EQ(texture->Width(), c.width);
      EXPECT_EQ(why, "");
    } else {
      EXPECT_EQ(texture, nullptr);
      EXPECT_NE(why, "");
    }
    // The worker gives the same answer.
    PictureDecode decode(c.bytes);
    for (int i = 0; i < 2000 && !decode.Done(); ++i)
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    ASSERT_TRUE(decode.Done());
    std::string workerWhy;
    auto fromWorker = decode.Take(workerWhy);
    EXPECT_EQ(fromWorker != nullptr, c.width != 0) << workerWhy;
    if (fromWorker && texture) {
      EXPECT_EQ(fromWorker->Pixels(), texture->Pixels());
    }
  }
}

// Dropped before its worker is done: neither waits nor breaks.
TEST(WebPicture, ADecodeDroppedEarlyLeavesNothingBehind) {
  const std::string jpeg = Sample("TVscreen/tv_screen_android/img2.jpg");
  for (int i = 0; i < 8; ++i) {
    PictureDecode decode(jpeg);
    (void)decode;
  }
  PictureDecode last(jpeg);
  for (int i = 0; i < 2000 && !last.Done(); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(1));
  std::string why;
  EXPECT_NE(last.Take(why), nullptr) << why;
}

}  // namespace

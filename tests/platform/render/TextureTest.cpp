#include "platform/render/Texture.h"

#include "RenderFixture.h"
#include "platform/Log.h"
#include "platform/render/Gl.h"

#include <stb/stb_image_write.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

using namespace platform;

namespace {

std::filesystem::path TempDir() {
  auto dir = std::filesystem::temp_directory_path() / "wumbles_textures";
  std::filesystem::create_directories(dir);
  return dir;
}

// A 3 x 2 PNG: top row red, green, blue; bottom row white, black, grey.
std::string WritePicture(const std::string& name) {
  const std::vector<uint8_t> rgba = {255, 0,   0,   255, 0, 255, 0, 255, 0,   0,   255, 255,
                                     255, 255, 255, 255, 0, 0,   0, 255, 128, 128, 128, 255};
  const std::string file = (TempDir() / name).string();
  EXPECT_NE(stbi_write_png(file.c_str(), 3, 2, 4, rgba.data(), 3 * 4), 0);
  return file;
}

bool IsChecker(const Texture& t) {
  const auto& px = t.Pixels();
  return px.size() == static_cast<size_t>(t.Width()) * t.Height() * 4 && px[0] == 255 && px[1] == 0 &&
         px[2] == 255;
}

// A picture file is opened by its header: its size is known at once, its
// pixels are decoded only when asked for (or drawn).
TEST(TextureFiles, APictureIsDecodedOnlyWhenItsPixelsAreWanted) {
  const auto t = Texture::Load(WritePicture("small.png"));
  EXPECT_FALSE(t->LoadFailed());
  EXPECT_EQ(t->Width(), 3);
  EXPECT_EQ(t->Height(), 2);
  EXPECT_FALSE(t->Decoded());
  const std::vector<uint8_t>& px = t->Pixels();
  EXPECT_TRUE(t->Decoded());
  ASSERT_EQ(px.size(), 3u * 2u * 4u);
  // Row 0 is the bottom of the picture.
  EXPECT_EQ((std::vector<uint8_t>(px.begin(), px.begin() + 4)), (std::vector<uint8_t>{255, 255, 255, 255}));
  EXPECT_EQ((std::vector<uint8_t>(px.begin() + 12, px.begin() + 16)), (std::vector<uint8_t>{255, 0, 0, 255}));
  EXPECT_FALSE(t->LoadFailed());
}

// Whatever is wrong with the file, the game gets a visible checker and a
// warning naming the file: at once when the header does not read, at the
// decode when only the data is broken.
TEST(TextureFiles, BrokenFilesTurnIntoACheckerWithAWarning) {
  const std::string good = WritePicture("whole.png");
  std::ifstream in(good, std::ios::binary);
  const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  struct Case {
    const char* name;
    std::string content;  // written to the file; "-" writes no file
    bool failsAtOnce;     // the header does not read
  };
  const Case cases[] = {
      {"missing", "-", true},
      {"text", "not a picture", true},
      // Kinds the game never ships: stb's PNM reader ran past the end of
      // this one (found by the picture fuzzer), so neither reaches stb.
      {"short pnm", std::string("P6666\r33\r3334\x8c", 14), true},
      {"bmp", std::string("BM\x3e\0\0\0\0\0\0\0\x36\0\0\0\x28\0\0\0\1\0\0\0\1\0\0\0\1\0\x18\0\0\0", 32),
       true},
      {"header only", bytes.substr(0, 33), false},
      {"cut in its data", bytes.substr(0, bytes.size() - 20), false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string file = (TempDir() / (std::string(c.name) + ".png")).string();
    std::filesystem::remove(file);
    if (std::string(c.content) != "-") std::ofstream(file, std::ios::binary) << c.content;
    LogCapture log;
    const auto t = Texture::Load(file);
    EXPECT_EQ(t->LoadFailed(), c.failsAtOnce);
    if (!c.failsAtOnce) {
      EXPECT_EQ(t->Width(), 3) << "the size comes from the header";
    }
    EXPECT_TRUE(IsChecker(*t));
    EXPECT_TRUE(t->LoadFailed());
    EXPECT_TRUE(std::any_of(log.Lines().begin(), log.Lines().end(), [&](const LogLine& l) {
      return l.level == LogLevel::Warning && l.text.find(file) != std::string::npos;
    }));
  }
}

// A PNG of a few hundred bytes whose header claims a huge picture: its
// signature, the header chunk with the given size, a few bytes of data that
// do not decode, and the end chunk (stb_image does not check the sums).
std::string PictureBomb(uint32_t w, uint32_t h) {
  const auto be32 = [](uint32_t v) {
    return std::string{static_cast<char>(v >> 24), static_cast<char>(v >> 16), static_cast<char>(v >> 8),
                       static_cast<char>(v)};
  };
  const auto chunk = [&](const std::string& type, const std::string& data) {
    return be32(static_cast<uint32_t>(data.size())) + type + data + be32(0);
  };
  std::string png = "\x89PNG\r\n\x1a\n";
  png += chunk("IHDR", be32(w) + be32(h) + std::string{8, 6, 0, 0, 0});
  png += chunk("IDAT", std::string(230, '\x55'));
  png += chunk("IEND", "");
  return png;
}

// A header claiming more than 8192 on a side is refused before anything is
// decoded; one within it whose data is broken decodes to a small checker,
// whatever its header said.
TEST(TextureFiles, APictureBombStaysSmall) {
  struct Case {
    uint32_t w, h;
    bool failsAtOnce;
  };
  const Case cases[] = {{8193, 8193, true}, {1, 100000, true}, {40000, 2, true}, {8192, 8192, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.w << "x" << c.h);
    const std::string file = (TempDir() / "bomb.png").string();
    std::ofstream(file, std::ios::binary | std::ios::trunc) << PictureBomb(c.w, c.h);
    EXPECT_LT(std::filesystem::file_size(file), 300u);
    LogCapture log;
    const auto t = Texture::Load(file);
    EXPECT_EQ(t->LoadFailed(), c.failsAtOnce);
    EXPECT_TRUE(IsChecker(*t));
    EXPECT_TRUE(t->LoadFailed());
    EXPECT_LE(t->Width(), kMaxStandInSide);
    EXPECT_LE(t->Height(), kMaxStandInSide);
    EXPECT_LE(t->Pixels().size(), size_t{kMaxStandInSide} * kMaxStandInSide * 4);
    EXPECT_TRUE(std::any_of(log.Lines().begin(), log.Lines().end(),
                            [&](const LogLine& l) { return l.text.find(file) != std::string::npos; }));
  }
}

// Several pictures decoded at once on workers come out as one by one would,
// a broken one as the checker with its warning; the decoded and the
// pictures made in code are left as they are.
TEST(TextureFiles, PicturesDecodedTogetherMatchThoseDecodedOneByOne) {
  const std::string good = WritePicture("together.png");
  std::ifstream in(good, std::ios::binary);
  const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  const std::string broken = (TempDir() / "together-broken.png").string();
  std::ofstream(broken, std::ios::binary) << bytes.substr(0, 33);
  const std::string sky = AssetPath("textures/Sky/Noon.png");

  const auto a = Texture::Load(good), b = Texture::Load(sky), c = Texture::Load(broken);
  const auto done = Texture::Load(good);
  const std::vector<uint8_t> donePixels = done->Pixels();
  const auto made = Texture::FromPixels(1, 1, {1, 2, 3, 4});
  LogCapture log;
  Texture::DecodeTogether({a.get(), b.get(), c.get(), a.get(), done.get(), made.get(), nullptr});
  for (const auto* t : {a.get(), b.get(), c.get()}) EXPECT_TRUE(t->Decoded()) << t->name;
  EXPECT_EQ(a->Pixels(), Texture::Load(good)->Pixels());
  EXPECT_EQ(b->Pixels(), Texture::Load(sky)->Pixels());
  EXPECT_FALSE(b->LoadFailed());
  EXPECT_TRUE(IsChecker(*c));
  EXPECT_TRUE(c->LoadFailed());
  EXPECT_EQ(std::count_if(log.Lines().begin(), log.Lines().end(),
                          [&](const LogLine& l) { return l.text.find(broken) != std::string::npos; }),
            1);
  EXPECT_EQ(done->Pixels(), donePixels);
  EXPECT_EQ(made->Pixels(), (std::vector<uint8_t>{1, 2, 3, 4}));
}

// The glyph atlas's picture holds only the rows written so far (and a spare
// one above them), so an atlas that draws a few words costs a few rows.
TEST(TextureRows, AGrowingPictureHoldsTheRowsWrittenAndOneMore) {
  const auto t = Texture::GrowingRows(16, 64, TextureFormat::R8);
  EXPECT_EQ(t->Width(), 16);
  EXPECT_EQ(t->Height(), 64);
  EXPECT_EQ(t->RowsHeld(), 0);
  EXPECT_TRUE(t->Pixels().empty());
  struct Case {
    int y0, y1;
    int held;
  };
  const Case cases[] = {{0, 3, 5}, {1, 2, 5}, {10, 19, 21}, {60, 63, 64}, {0, 0, 64}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "rows " << c.y0 << ".." << c.y1);
    auto& px = t->PixelsForRows(c.y0, c.y1);
    EXPECT_EQ(t->RowsHeld(), c.held);
    EXPECT_EQ(px.size(), static_cast<size_t>(c.held) * 16);
    if (c.y0 == 0 && c.y1 == 3) px[3 * 16] = 7;
  }
  EXPECT_EQ(t->Pixels()[3 * 16], 7) << "rows written before the picture grew are kept";
  EXPECT_EQ(t->Pixels()[4 * 16], 0) << "new rows start empty";
}

// Rows of a texture read back from the GPU through a framebuffer (red only).
std::vector<uint8_t> ReadRows(uint32_t texture, int width, int y0, int rows) {
  GLuint fbo = 0;
  glGenFramebuffers(1, &fbo);
  glBindFramebuffer(GL_FRAMEBUFFER, fbo);
  glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, texture, 0);
  std::vector<uint8_t> rgba(static_cast<size_t>(width) * rows * 4);
  if (glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE) {
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, y0, width, rows, GL_RGBA, GL_UNSIGNED_BYTE, rgba.data());
  }
  glBindFramebuffer(GL_FRAMEBUFFER, 0);
  glDeleteFramebuffers(1, &fbo);
  std::vector<uint8_t> red;
  for (size_t i = 0; i < rgba.size(); i += 4) red.push_back(rgba[i]);
  return red;
}

// Uploaded, a growing picture sends the rows it holds; rows written later
// follow on their own, and those sent before stay.
TEST_F(RenderTest, AGrowingPictureUploadsTheRowsItHolds) {
  const auto t = Texture::GrowingRows(8, 32, TextureFormat::R8);
  EXPECT_NE(t->GpuId(), 0u) << "an empty one is a picture too";
  auto& first = t->PixelsForRows(0, 1);
  std::fill(first.begin(), first.begin() + 2 * 8, uint8_t{200});
  const uint32_t id = t->GpuId();
  EXPECT_EQ(ReadRows(id, 8, 0, 2), std::vector<uint8_t>(16, 200));
  auto& later = t->PixelsForRows(6, 7);
  std::fill(later.begin() + 6 * 8, later.begin() + 8 * 8, uint8_t{90});
  EXPECT_EQ(t->GpuId(), id);
  EXPECT_EQ(ReadRows(id, 8, 6, 2), std::vector<uint8_t>(16, 90));
  EXPECT_EQ(ReadRows(id, 8, 0, 2), std::vector<uint8_t>(16, 200));
  EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
}

}  // namespace

#include "platform/render/Texture.h"

#include "platform/AssetFile.h"
#include "platform/Engine.h"
#include "platform/Log.h"
#include "platform/render/Gl.h"

#include <fmt/format.h>
#include <stb/stb_image.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <future>
#include <limits>
#include <map>
#include <thread>

namespace platform {

std::string AssetPath(std::string_view relative) {
  if (const char* dir = std::getenv("WUMBLES_ASSET_DIR"); dir && *dir)
    return std::string(dir) + "/" + std::string(relative);
  if (const Engine* e = Engine::Current(); e && !e->resources.Root().empty())
    return (e->resources.Root() / std::string(relative)).string();
  return (DefaultAssetRoot() / std::string(relative)).string();
}

std::shared_ptr<Texture> Texture::FromImage(int w, int h, int components, const std::vector<uint8_t>& px,
                                            bool topRowFirst) {
  auto t = std::make_shared<Texture>(w, h);
  if (components < 1 || components > 4 || px.size() < static_cast<size_t>(w) * h * components) return t;
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      const int sy = topRowFirst ? h - 1 - y : y;
      const uint8_t* src = &px[(static_cast<size_t>(sy) * w + x) * components];
      uint8_t* dst = &t->pixels[(static_cast<size_t>(y) * w + x) * 4];
      const uint8_t grey = src[0];
      dst[0] = grey;
      dst[1] = components >= 3 ? src[1] : grey;
      dst[2] = components >= 3 ? src[2] : grey;
      dst[3] = components == 4 ? src[3] : components == 2 ? src[1] : 255;
    }
  return t;
}

Texture::Texture(int w, int h, TextureFormat f) : width(w), height(h), format(f) {
  pixels.assign(static_cast<size_t>(w) * h * (f == TextureFormat::RGBA8 ? 4 : 1), 0);
}

Texture::~Texture() { Release(); }

void Texture::Release() {
  if (glId && !gpuOnly && gl::ContextAlive() && generation == gl::Generation()) glDeleteTextures(1, &glId);
  glId = 0;
}

namespace {

// The magenta-and-white checker that stands in for a picture that cannot be
// read: blocks of a quarter of the picture's longer side.
void FillChecker(std::vector<uint8_t>& pixels, int w, int h) {
  pixels.assign(static_cast<size_t>(w) * h * 4, 255);
  const int block = std::max(1, std::max(w, h) / 4);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x)
      if (((x / block) + (y / block)) % 2 == 0) pixels[(static_cast<size_t>(y) * w + x) * 4 + 1] = 0;
}

// The game's pictures are PNG, and a download or a model may bring JPEG; stb
// would also take PNM, BMP, GIF, TGA, PSD, PIC and HDR, and its PNM reader
// runs past the end of a short file, so nothing else reaches it.
bool IsPngOrJpeg(const uint8_t* bytes, size_t size) {
  static constexpr uint8_t kPng[] = {0x89, 'P', 'N', 'G', 0x0D, 0x0A, 0x1A, 0x0A};
  static constexpr uint8_t kJpeg[] = {0xFF, 0xD8, 0xFF};
  return (size >= sizeof kPng && std::equal(std::begin(kPng), std::end(kPng), bytes)) ||
         (size >= sizeof kJpeg && std::equal(std::begin(kJpeg), std::end(kJpeg), bytes));
}

// Decodes a picture file into RGBA rows from the bottom; empty when it
// could, else why not (unreadable, or no longer the size its header had).
// Logs nothing, so that workers may run it.
std::string DecodeFile(const std::string& path, int expectW, int expectH, std::vector<uint8_t>& out) {
  const auto bytes = ReadAssetFile(path);
  if (!bytes) return "cannot be read";
  int w = 0, h = 0;
  std::vector<uint8_t> px;
  std::string why = DecodePicture(reinterpret_cast<const uint8_t*>(bytes->data()), bytes->size(),
                                  kMaxPictureSide, true, w, h, px);
  if (!why.empty()) return why;
  if (w != expectW || h != expectH) return fmt::format("is {}x{} now, was {}x{}", w, h, expectW, expectH);
  out = std::move(px);
  return {};
}

// The picture's size from the start of its file (a PNG gives it in its first
// bytes, other kinds may need the whole file); empty when it could, else why not.
std::string ReadPictureInfo(const std::string& path, int& w, int& h, int& n) {
  auto file = AssetFile::Open(path);
  if (!file) return "no such file";
  std::string bytes(static_cast<size_t>(std::min<int64_t>(file->Size(), 4096)), '\0');
  bytes.resize(file->ReadAt(0, bytes.data(), bytes.size()));
  auto info = [&] {
    return stbi_info_from_memory(reinterpret_cast<const stbi_uc*>(bytes.data()),
                                 static_cast<int>(bytes.size()), &w, &h, &n) != 0;
  };
  if (!IsPngOrJpeg(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size()))
    return "is neither a PNG nor a JPEG picture";
  if (info()) return {};
  if (static_cast<int64_t>(bytes.size()) < file->Size()) {
    bytes = file->ReadAll().value_or(std::string());
    if (info()) return {};
  }
  const char* reason = stbi_failure_reason();
  return reason ? reason : "unreadable";
}

}  // namespace

std::string DecodePicture(const uint8_t* bytes, size_t size, int maxSide, bool bottomRowFirst, int& width,
                          int& height, std::vector<uint8_t>& rgba) {
  width = height = 0;
  if (size == 0 || size > static_cast<size_t>(std::numeric_limits<int>::max())) return "cannot be read";
  if (!IsPngOrJpeg(bytes, size)) return "is neither a PNG nor a JPEG picture";
  int w = 0, h = 0, n = 0;
  const int length = static_cast<int>(size);
  if (!stbi_info_from_memory(bytes, length, &w, &h, &n))
    return fmt::format("cannot be decoded ({})", stbi_failure_reason());
  if (w <= 0 || h <= 0 || w > maxSide || h > maxSide)
    return fmt::format("says it is {}x{}, more than the {}x{} a picture may be", w, h, maxSide, maxSide);
  // This thread's flag only: model loads on workers decode with stb too.
  stbi_set_flip_vertically_on_load_thread(bottomRowFirst ? 1 : 0);
  unsigned char* data = stbi_load_from_memory(bytes, length, &w, &h, &n, 4);
  stbi_set_flip_vertically_on_load_thread(0);
  if (!data) return fmt::format("cannot be decoded ({})", stbi_failure_reason());
  width = w;
  height = h;
  rgba.assign(data, data + static_cast<size_t>(w) * h * 4);
  stbi_image_free(data);
  return {};
}

std::shared_ptr<Texture> Texture::Load(const std::string& path) {
  // Only the header now: the pixels are decoded when the picture is first
  // drawn (or its pixels asked for), so that the pictures of panels never
  // opened cost neither the decode nor the memory.
  int w = 0, h = 0, n = 0;
  const std::string why = ReadPictureInfo(path, w, h, n);
  const bool readable = why.empty() && w > 0 && h > 0;
  if (!readable || w > kMaxPictureSide || h > kMaxPictureSide) {
    if (readable)
      Log::Notice(fmt::format("texture {}: says it is {}x{}, more than the {}x{} a picture may be; a checker "
                              "stands in",
                              path, w, h, kMaxPictureSide, kMaxPictureSide),
                  LogLevel::Warning);
    else if (AssetFileExists(path))
      Log::Notice(fmt::format("texture {}: cannot be read ({}); a checker stands in", path, why),
                  LogLevel::Warning);
    else  // the checker shows it; the scenes say which missing files matter
      Log::Warningf("texture {}: cannot be read ({}); a checker stands in", path, why);
    auto t = std::make_shared<Texture>(8, 8);
    FillChecker(t->pixels, 8, 8);
    t->filter = TextureFilter::Nearest;
    t->failed = true;
    t->name = path;
    return t;
  }
  auto t = std::make_shared<Texture>(0, 0);
  t->width = w;
  t->height = h;
  t->name = path;
  t->fromFile = true;
  t->released = true;
  t->decoded = false;
  return t;
}

void Texture::Reclaim() {
  if (!released) return;
  FinishDecode(DecodeFile(name, width, height, pixels));
}

void Texture::FinishDecode(const std::string& why) {
  released = false;
  decoded = true;
  dirty = true;
  if (why.empty()) return;
  // Broken past its header, or changed or gone since: a visible stand-in,
  // kept, as there is nothing to read again. Small, whatever the header
  // claimed, so that a lying header costs nothing.
  Log::Notice(fmt::format("texture {}: {}; a checker stands in", name, why), LogLevel::Warning);
  width = std::min(width, kMaxStandInSide);
  height = std::min(height, kMaxStandInSide);
  FillChecker(pixels, width, height);
  failed = true;
  fromFile = false;
}

void Texture::DecodeTogether(const std::vector<Texture*>& textures) {
  std::vector<Texture*> todo;
  for (Texture* t : textures)
    if (t && !t->decoded && t->released && std::find(todo.begin(), todo.end(), t) == todo.end())
      todo.push_back(t);
  if (todo.size() < 2) return;  // one decode gains nothing from a worker
  struct Decoded {
    std::vector<uint8_t> pixels;
    std::string why;
  };
  const size_t workers = std::max(2u, std::thread::hardware_concurrency());
  for (size_t first = 0; first < todo.size(); first += workers) {
    const size_t last = std::min(todo.size(), first + workers);
    std::vector<std::future<Decoded>> jobs;
    for (size_t i = first; i < last; ++i)
      jobs.push_back(
          std::async(std::launch::async, [path = todo[i]->name, w = todo[i]->width, h = todo[i]->height] {
            Decoded d;
            d.why = DecodeFile(path, w, h, d.pixels);
            return d;
          }));
    for (size_t i = first; i < last; ++i) {
      Decoded d = jobs[i - first].get();
      if (d.why.empty()) todo[i]->pixels = std::move(d.pixels);
      todo[i]->FinishDecode(d.why);
    }
  }
}

std::shared_ptr<Texture> Texture::LoadCached(const std::string& path) {
  static std::map<std::string, std::weak_ptr<Texture>> cache;
  if (auto it = cache.find(path); it != cache.end())
    if (auto t = it->second.lock()) return t;
  auto t = Load(path);
  cache[path] = t;
  return t;
}

std::shared_ptr<Texture> Texture::GrowingRows(int w, int h, TextureFormat f) {
  auto t = std::make_shared<Texture>(0, 0, f);
  t->width = w;
  t->height = h;
  t->growingRows = true;
  return t;
}

void Texture::HoldRows(int rows) {
  rows = std::clamp(rows, 0, height);
  const size_t bytes = static_cast<size_t>(rows) * width * BytesPerPixel();
  if (pixels.size() < bytes) pixels.resize(bytes, 0);
}

int Texture::RowsHeld() const {
  const size_t row = static_cast<size_t>(width) * BytesPerPixel();
  return row ? static_cast<int>(pixels.size() / row) : 0;
}

std::shared_ptr<Texture> Texture::FromPixels(int w, int h, std::vector<uint8_t> rgba) {
  auto t = std::make_shared<Texture>(w, h);
  if (rgba.size() == t->pixels.size()) t->pixels = std::move(rgba);
  return t;
}

const std::shared_ptr<Texture>& Texture::White() {
  static const std::shared_ptr<Texture> white = FromPixels(1, 1, {255, 255, 255, 255});
  return white;
}

std::shared_ptr<Texture> Texture::GpuOnly(int w, int h, uint32_t id) {
  auto t = std::make_shared<Texture>(0, 0);
  t->width = w;
  t->height = h;
  t->glId = id;
  t->gpuOnly = true;
  t->dirty = false;
  t->generation = gl::Generation();
  return t;
}

uint32_t Texture::GpuId() {
  if (gpuOnly) return glId;
  if (glId && generation != gl::Generation()) glId = 0;  // made in a context that is gone
  const bool fresh = glId == 0;
  if (fresh) {
    glGenTextures(1, &glId);
    generation = gl::Generation();
    Reclaim();
    dirty = true;
  }
  glBindTexture(GL_TEXTURE_2D, glId);
  if (fresh || uploadedFilter != filter || uploadedWrap != wrap) {
    const GLint f = filter == TextureFilter::Linear ? GL_LINEAR : GL_NEAREST;
    const GLint w = wrap == TextureWrap::Repeat ? GL_REPEAT : GL_CLAMP_TO_EDGE;
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, f);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, f);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, w);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, w);
    uploadedFilter = filter;
    uploadedWrap = wrap;
  }
  const int y0 = std::max(0, rowMin), y1 = std::min(RowsHeld() - 1, rowMax);
  if (!dirty && y1 >= y0) {
    const int bpp = BytesPerPixel();
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glTexSubImage2D(GL_TEXTURE_2D, 0, 0, y0, width, y1 - y0 + 1,
                    format == TextureFormat::RGBA8 ? GL_RGBA : GL_RED, GL_UNSIGNED_BYTE,
                    pixels.data() + static_cast<size_t>(y0) * width * bpp);
  }
  rowMin = 1 << 30;
  rowMax = -1;
  if (dirty) {
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    const GLint inner = format == TextureFormat::RGBA8 ? GL_RGBA8 : GL_R8;
    const GLenum outer = format == TextureFormat::RGBA8 ? GL_RGBA : GL_RED;
    const int rows = RowsHeld();
    if (rows >= height) {
      glTexImage2D(GL_TEXTURE_2D, 0, inner, width, height, 0, outer, GL_UNSIGNED_BYTE, pixels.data());
    } else {
      // Only the rows held: the rest is never drawn from.
      glTexImage2D(GL_TEXTURE_2D, 0, inner, width, height, 0, outer, GL_UNSIGNED_BYTE, nullptr);
      if (rows > 0)
        glTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, width, rows, outer, GL_UNSIGNED_BYTE, pixels.data());
    }
    dirty = false;
    if (fromFile) {
      pixels.clear();
      pixels.shrink_to_fit();
      released = true;
    }
  }
  return glId;
}

RenderTexture::RenderTexture(int w, int h) : width(w), height(h) {}
RenderTexture::~RenderTexture() { Release(); }

void RenderTexture::Release() {
  if (fbo && gl::ContextAlive() && generation == gl::Generation()) {
    glDeleteFramebuffers(1, &fbo);
    glDeleteRenderbuffers(1, &depth);
    if (color && color->glId) glDeleteTextures(1, &color->glId);
    if (color) color->glId = 0;
  }
  fbo = depth = 0;
}

void RenderTexture::Create() {
  if (fbo && generation == gl::Generation()) return;
  fbo = depth = 0;
  if (!gl::ContextAlive()) {
    if (!color) color = Texture::GpuOnly(width, height, 0);
    return;
  }
  GLuint tex = 0;
  if (!gl::CreateColorDepthTarget(width, height, tex, depth, fbo))
    Log::Warningf("render texture {}x{}: the framebuffer is incomplete", width, height);
  generation = gl::Generation();
  // Keep the same texture object so that raw images holding it see the picture.
  if (!color) color = Texture::GpuOnly(width, height, tex);
  color->glId = tex;
  color->generation = generation;
}

const std::shared_ptr<Texture>& RenderTexture::ColorTexture() {
  Create();
  return color;
}

void RenderTexture::Bind() {
  Create();
  glBindFramebuffer(GL_FRAMEBUFFER, fbo);
}

}  // namespace platform

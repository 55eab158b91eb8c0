#include "platform/render/Texture.h"

#include "platform/Engine.h"
#include "platform/Log.h"
#include "platform/render/Gl.h"

#include <stb/stb_image.h>

#include <cstdlib>
#include <map>

namespace platform {

std::string AssetPath(std::string_view relative) {
  if (const char* dir = std::getenv("WUMBLES_ASSET_DIR"); dir && *dir)
    return std::string(dir) + "/" + std::string(relative);
  if (const Engine* e = Engine::Current(); e && !e->resources.Root().empty())
    return (e->resources.Root() / std::string(relative)).string();
  return std::string(WUMBLES_SOURCE_DIR) + "/assets/" + std::string(relative);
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

std::shared_ptr<Texture> Texture::Load(const std::string& path) {
  int w = 0, h = 0, n = 0;
  stbi_set_flip_vertically_on_load(1);
  unsigned char* data = stbi_load(path.c_str(), &w, &h, &n, 4);
  stbi_set_flip_vertically_on_load(0);  // the flag is global to stb: leave it as found
  if (!data) {
    Log::Warningf("texture {}: cannot be read ({}); a checker stands in", path, stbi_failure_reason());
    auto t = std::make_shared<Texture>(8, 8);
    for (int y = 0; y < 8; ++y)
      for (int x = 0; x < 8; ++x) {
        const bool on = ((x / 2) + (y / 2)) % 2 == 0;
        uint8_t* p = &t->pixels[(static_cast<size_t>(y) * 8 + x) * 4];
        p[0] = 255, p[1] = on ? 0 : 255, p[2] = 255, p[3] = 255;
      }
    t->filter = TextureFilter::Nearest;
    t->failed = true;
    t->name = path;
    return t;
  }
  auto t = std::make_shared<Texture>(w, h);
  std::copy(data, data + static_cast<size_t>(w) * h * 4, t->pixels.begin());
  stbi_image_free(data);
  t->name = path;
  t->fromFile = true;
  return t;
}

void Texture::Reclaim() {
  if (!released) return;
  released = false;
  if (auto again = Load(name); again->width == width && again->height == height && !again->failed) {
    pixels = std::move(again->pixels);
  } else {
    pixels.assign(static_cast<size_t>(width) * height * 4, 255);  // the file changed or went: white
  }
  dirty = true;
}

std::shared_ptr<Texture> Texture::LoadCached(const std::string& path) {
  static std::map<std::string, std::weak_ptr<Texture>> cache;
  if (auto it = cache.find(path); it != cache.end())
    if (auto t = it->second.lock()) return t;
  auto t = Load(path);
  cache[path] = t;
  return t;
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
  if (!dirty && rowMax >= rowMin) {
    const int y0 = std::max(0, rowMin), y1 = std::min(height - 1, rowMax);
    const int bpp = format == TextureFormat::RGBA8 ? 4 : 1;
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glTexSubImage2D(GL_TEXTURE_2D, 0, 0, y0, width, y1 - y0 + 1,
                    format == TextureFormat::RGBA8 ? GL_RGBA : GL_RED, GL_UNSIGNED_BYTE,
                    pixels.data() + static_cast<size_t>(y0) * width * bpp);
  }
  rowMin = 1 << 30;
  rowMax = -1;
  if (dirty) {
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    if (format == TextureFormat::RGBA8)
      glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, width, height, 0, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
    else
      glTexImage2D(GL_TEXTURE_2D, 0, GL_R8, width, height, 0, GL_RED, GL_UNSIGNED_BYTE, pixels.data());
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

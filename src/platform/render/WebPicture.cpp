#include "platform/render/WebPicture.h"

#include <stb/stb_image_write.h>

#include <algorithm>
#include <thread>

namespace platform {

namespace {

// A download cut short can still decode: a JPEG decoder fills in what is
// missing. So a JPEG must end with its end marker (a few stray bytes after
// it are allowed) and a PNG with its end chunk.
std::string CheckWhole(std::string_view b) {
  if (b.size() >= 2 && static_cast<uint8_t>(b[0]) == 0xFF && static_cast<uint8_t>(b[1]) == 0xD8) {
    const std::string_view tail = b.substr(b.size() > 16 ? b.size() - 16 : 0);
    if (tail.find("\xFF\xD9") == std::string_view::npos) return "is a JPEG without its end (cut off)";
  } else if (b.starts_with("\x89PNG\r\n\x1A\n")) {
    if (b.size() < 12 || b.substr(b.size() - 8, 4) != "IEND") return "is a PNG without its end (cut off)";
  }
  return {};
}

std::string Decode(std::string_view bytes, int& width, int& height, std::vector<uint8_t>& rgba) {
  if (std::string why = CheckWhole(bytes); !why.empty()) return why;
  return DecodePicture(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size(), kMaxWebPictureSide, true,
                       width, height, rgba);
}

}  // namespace

std::shared_ptr<Texture> DecodeWebPicture(std::string_view bytes, std::string& why) {
  int width = 0, height = 0;
  std::vector<uint8_t> rgba;
  why = Decode(bytes, width, height, rgba);
  if (!why.empty()) return nullptr;
  return Texture::FromPixels(width, height, std::move(rgba));
}

std::vector<uint8_t> EncodePng(const Texture& texture) {
  const std::vector<uint8_t>& pixels = texture.Pixels();
  const int w = texture.Width(), h = texture.Height();
  const size_t count = static_cast<size_t>(w) * static_cast<size_t>(h);
  if (w <= 0 || h <= 0 || texture.Format() != TextureFormat::RGBA8 || pixels.size() < count * 4) return {};
  bool opaque = true;
  for (size_t i = 0; i < count && opaque; ++i) opaque = pixels[i * 4 + 3] == 255;
  const int channels = opaque ? 3 : 4;
  // A PNG file holds its top row first; the texture its bottom row.
  std::vector<uint8_t> rows(count * static_cast<size_t>(channels));
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      const size_t from =
          (static_cast<size_t>(h - 1 - y) * static_cast<size_t>(w) + static_cast<size_t>(x)) * 4;
      const size_t to = (static_cast<size_t>(y) * static_cast<size_t>(w) + static_cast<size_t>(x)) *
                        static_cast<size_t>(channels);
      std::copy_n(pixels.begin() + static_cast<std::ptrdiff_t>(from), channels,
                  rows.begin() + static_cast<std::ptrdiff_t>(to));
    }
  std::vector<uint8_t> out;
  auto append = [](void* context, void* data, int size) {
    auto* bytes = static_cast<const uint8_t*>(data);
    static_cast<std::vector<uint8_t>*>(context)->insert(static_cast<std::vector<uint8_t>*>(context)->end(),
                                                        bytes, bytes + size);
  };
  if (!stbi_write_png_to_func(append, &out, w, h, channels, rows.data(), w * channels)) return {};
  return out;
}

PictureDecode::PictureDecode(std::string bytes) : state(std::make_shared<State>()) {
  std::thread([s = state, b = std::move(bytes)] {
    int width = 0, height = 0;
    std::vector<uint8_t> rgba;
    s->why = Decode(b, width, height, rgba);
    // The texture is made here too: filling and freeing a picture's worth of
    // memory is work the frame need not do.
    if (s->why.empty()) s->texture = Texture::FromPixels(width, height, std::move(rgba));
    s->done.store(true, std::memory_order_release);
  }).detach();
}

std::shared_ptr<Texture> PictureDecode::Take(std::string& why) {
  if (!Done()) {
    why = "not decoded yet";
    return nullptr;
  }
  why = state->why;
  return std::move(state->texture);
}

}  // namespace platform

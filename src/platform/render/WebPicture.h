#pragma once
// Pictures that arrive over the network. The bytes are outside input: a
// picture whose header gives a side above kMaxWebPictureSide, or whose data
// does not decode (an HTML error page, a cut-off PNG or JPEG), is refused
// and reported as such; nothing stands in for it. Decoding a downloaded
// picture takes milliseconds, so PictureDecode runs it on a worker thread
// of its own and the game thread only looks whether it is done.

#include "platform/render/Texture.h"

#include <atomic>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace platform {

// The largest side of a downloaded picture.
constexpr int kMaxWebPictureSide = 2048;

// Decodes at once: the texture (rows from the bottom, RGBA), or null and why
// not. Any thread; logs nothing.
[[nodiscard]] std::shared_ptr<Texture> DecodeWebPicture(std::string_view bytes, std::string& why);

// The PNG encoding of a texture's pixels (RGB when every pixel is opaque,
// else RGBA; rows from the top, as a PNG file holds them). Empty when it
// has no pixels.
[[nodiscard]] std::vector<uint8_t> EncodePng(const Texture& texture);

// One picture decoded on a worker thread. The worker owns a copy of the
// bytes and a share of the result, so dropping the PictureDecode before it
// is done neither waits nor leaves anything dangling.
class PictureDecode {
 public:
  explicit PictureDecode(std::string bytes);
  PictureDecode(const PictureDecode&) = delete;
  PictureDecode& operator=(const PictureDecode&) = delete;
  ~PictureDecode() = default;

  [[nodiscard]] bool Done() const { return state->done.load(std::memory_order_acquire); }
  // Once Done: the texture (made by the worker; no GL work has been done
  // for it yet), or null with why set. Once only.
  [[nodiscard]] std::shared_ptr<Texture> Take(std::string& why);

 private:
  struct State {
    std::atomic<bool> done{false};
    std::shared_ptr<Texture> texture;
    std::string why;
  };
  std::shared_ptr<State> state;
};

}  // namespace platform

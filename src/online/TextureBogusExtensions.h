#pragma once
// Tests of a downloaded picture. The web picture loader reports a picture it
// cannot decode by giving none, so a missing picture is the usual sign of a
// failed download; a picture that is the engine's own placeholder (an 8 x 8
// white square with a red question mark, as our PNG encoder writes it) is
// recognised as one as well.

#include <array>
#include <cstdint>
#include <span>
#include <vector>

namespace platform {
class Texture;
}

class TextureBogusExtensions {
 public:
  // True when tex is missing or its PNG encoding is the placeholder's, byte
  // for byte. Only an 8 x 8 picture can be (a PNG holds its size), so no
  // other picture is encoded.
  [[nodiscard]] static bool isBogus(const platform::Texture* tex);
  // Same length and the same bytes (two empty arrays are equivalent).
  [[nodiscard]] static bool Equivalent(std::span<const uint8_t> bytes1, std::span<const uint8_t> bytes2);
  // The placeholder's pixels, RGBA, top row first.
  [[nodiscard]] static std::vector<uint8_t> PlaceholderPixels();

  static const std::vector<uint8_t> PLACEHOLDER_PNG;
};

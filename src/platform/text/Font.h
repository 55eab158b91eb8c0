#pragma once
// A font face (FreeType) with HarfBuzz shaping and a glyph atlas that grows
// on demand: glyphs are drawn into one-channel pictures the first time a
// size asks for them.

#include "platform/Math.h"
#include "platform/Screen.h"

#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

namespace platform {
class Texture;
}

namespace platform::text {

struct ShapedGlyph {
  uint32_t glyph = 0;
  uint32_t cluster = 0;  // index of the first code point it draws
  float advance = 0;     // at the size asked, in the caller's units
  vec2 offset{0.0f};
};

struct AtlasGlyph {
  Rect uv;          // in the atlas, 0..1
  vec2 bearing{0};  // pixels from the pen on the baseline to the bitmap's bottom-left
  vec2 size{0};     // pixels; zero for blanks
};

class Font {
 public:
  ~Font();
  Font(const Font&) = delete;
  Font& operator=(const Font&) = delete;

  // Empty (with a warning) when the file cannot be read.
  [[nodiscard]] static std::shared_ptr<Font> Load(const std::string& path);
  // The game's bundled faces: Japanese (the default), Traditional and
  // Simplified Chinese designs of the same family, all with Latin letters.
  enum class Face { Japanese, TraditionalChinese, SimplifiedChinese };
  [[nodiscard]] static std::shared_ptr<Font> Bundled(Face face = Face::Japanese);

  [[nodiscard]] const std::string& Name() const { return name; }
  [[nodiscard]] bool HasGlyph(char32_t codePoint) const;
  // Glyphs of text at size (em height in the caller's units).
  [[nodiscard]] std::vector<ShapedGlyph> Shape(const std::u32string& text, float size) const;
  [[nodiscard]] float Ascender(float size) const;
  [[nodiscard]] float Descender(float size) const;  // negative, below the baseline
  [[nodiscard]] float LineHeight(float size) const;

  // The glyph drawn at pixelSize into the atlas (bold thickens the outline).
  const AtlasGlyph& Glyph(uint32_t glyph, int pixelSize, bool bold);
  [[nodiscard]] const std::shared_ptr<Texture>& Atlas() const { return atlas; }
  // Times the atlas was started afresh because it was full.
  [[nodiscard]] int AtlasResets() const { return resets; }

 private:
  Font() = default;
  bool Place(int w, int h, int& x, int& y);

  std::string name;
  std::vector<uint8_t> data;
  void* ftFace = nullptr;
  void* hbFont = nullptr;
  float unitsPerEm = 1000;
  float ascender = 880, descender = -120, lineGap = 0;
  std::shared_ptr<Texture> atlas;
  int atlasSize = 2048;
  int shelfX = 1, shelfY = 1, shelfHeight = 0;
  int resets = 0;
  int currentPixelSize = 0;
  std::unordered_map<uint64_t, AtlasGlyph> glyphs;
};

}  // namespace platform::text

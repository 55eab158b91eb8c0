/*
 * Turns a font file into measured, drawable glyphs. Load keeps the file's bytes and opens them
 * twice, for FreeType, which draws, and for HarfBuzz, which shapes; both read those bytes in
 * place. Shape gives glyph numbers and advances in the caller's units; Glyph takes such a number,
 * draws it on first use and remembers its place in the atlas. Glyph changes the FreeType face's
 * size, the shelf position and the cache, and a full atlas discards every earlier place.
 */
#include "platform/text/Font.h"

#include "platform/AssetFile.h"
#include "platform/Log.h"
#include "platform/render/Texture.h"

#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_OUTLINE_H
#include <hb.h>

#include <algorithm>
#include <map>

namespace platform::text {
namespace {

// Started on first use and kept for the whole run. A failed start is kept too, as null, and Load
// then refuses every font.
FT_Library Library() {
  static FT_Library library = [] {
    FT_Library l = nullptr;
    if (FT_Init_FreeType(&l) != 0) Log::Error("text: FreeType cannot start");
    return l;
  }();
  return library;
}

FT_Face AsFace(void* p) { return static_cast<FT_Face>(p); }
hb_font_t* AsHb(void* p) { return static_cast<hb_font_t*>(p); }

}  // namespace

// Both handles read from data, so they are released here, before the members are destroyed. Either
// is null if Load gave up early.
Font::~Font() {
  if (hbFont) hb_font_destroy(AsHb(hbFont));
  if (ftFace) FT_Done_Face(AsFace(ftFace));
}

std::shared_ptr<Font> Font::Load(const std::string& path) {
  const auto bytes = Library() ? ReadAssetFile(path) : std::nullopt;
  if (!bytes || bytes->empty()) {
    Log::Warningf("font {}: cannot be read", path);
    return nullptr;
  }
  std::shared_ptr<Font> font(new Font());
  font->name = path;
  font->data.assign(bytes->begin(), bytes->end());
  FT_Face face = nullptr;
  if (FT_New_Memory_Face(Library(), font->data.data(), static_cast<FT_Long>(font->data.size()), 0, &face) !=
      0) {
    Log::Warningf("font {}: not a font FreeType reads", path);
    return nullptr;
  }
  font->ftFace = face;
  font->unitsPerEm = static_cast<float>(face->units_per_EM ? face->units_per_EM : 1000);
  font->ascender = static_cast<float>(face->ascender);
  font->descender = static_cast<float>(face->descender);
  // descender is negative, so this is what height leaves beyond ascender and descender: 1200 - 880
  // + (-120) = 200.
  font->lineGap = static_cast<float>(face->height - face->ascender + face->descender);
  hb_blob_t* blob =
      hb_blob_create(reinterpret_cast<const char*>(font->data.data()),
                     static_cast<unsigned>(font->data.size()), HB_MEMORY_MODE_READONLY, nullptr, nullptr);
  hb_face_t* hbFace = hb_face_create(blob, 0);
  hb_font_t* hb = hb_font_create(hbFace);
  hb_font_set_scale(hb, static_cast<int>(font->unitsPerEm), static_cast<int>(font->unitsPerEm));
  hb_face_destroy(hbFace);
  hb_blob_destroy(blob);
  font->hbFont = hb;
  // The atlas keeps only the shelves drawn so far: a face that draws a few
  // words costs a few rows, one never drawn costs nothing.
  font->atlas = Texture::GrowingRows(font->atlasSize, font->atlasSize, TextureFormat::R8);
  font->atlas->name = path + " atlas";
  return font;
}

std::shared_ptr<Font> Font::Bundled(Face face) {
  static std::map<Face, std::shared_ptr<Font>> cache;
  // A failed load leaves the slot null, so the next call tries the file again.
  auto& slot = cache[face];
  if (!slot) {
    const char* file = face == Face::TraditionalChinese  ? "fonts/NotoSansCJKTC-Regular-subset.otf"
                       : face == Face::SimplifiedChinese ? "fonts/NotoSansCJKSC-Regular-subset.otf"
                                                         : "fonts/NotoSansCJKJP-Regular-subset.otf";
    slot = Load(AssetPath(file));
  }
  return slot;
}

bool Font::HasGlyph(char32_t cp) const { return FT_Get_Char_Index(AsFace(ftFace), cp) != 0; }

std::vector<ShapedGlyph> Font::Shape(const std::u32string& text, float size) const {
  std::vector<ShapedGlyph> out;
  if (text.empty()) return out;
  hb_buffer_t* buffer = hb_buffer_create();
  hb_buffer_add_utf32(buffer, reinterpret_cast<const uint32_t*>(text.data()), static_cast<int>(text.size()),
                      0, static_cast<int>(text.size()));
  // Keeps a cluster for each character instead of merging a base with its marks, so an advance can
  // be traced back to its code point.
  hb_buffer_set_cluster_level(buffer, HB_BUFFER_CLUSTER_LEVEL_MONOTONE_CHARACTERS);
  hb_buffer_guess_segment_properties(buffer);
  // Lines run left to right whatever the script guess says.
  hb_buffer_set_direction(buffer, HB_DIRECTION_LTR);
  hb_shape(AsHb(hbFont), buffer, nullptr, 0);
  unsigned n = 0;
  const hb_glyph_info_t* info = hb_buffer_get_glyph_infos(buffer, &n);
  const hb_glyph_position_t* pos = hb_buffer_get_glyph_positions(buffer, &n);
  // The HarfBuzz scale equals the em, so positions arrive in font units: an advance of 500 in an
  // em of 1000 becomes 7 at size 14.
  const float k = size / unitsPerEm;
  out.reserve(n);
  for (unsigned i = 0; i < n; ++i)
    out.push_back({info[i].codepoint, info[i].cluster, static_cast<float>(pos[i].x_advance) * k,
                   vec2(static_cast<float>(pos[i].x_offset), static_cast<float>(pos[i].y_offset)) * k});
  hb_buffer_destroy(buffer);
  return out;
}

float Font::Ascender(float size) const { return ascender / unitsPerEm * size; }
float Font::Descender(float size) const { return descender / unitsPerEm * size; }
float Font::LineHeight(float size) const {
  return (ascender - descender + std::max(0.0f, lineGap)) / unitsPerEm * size;
}

// Fills a shelf from left to right, then opens the next above its tallest glyph, with a pixel left
// between neighbours. In an empty atlas a 10 by 12 glyph goes to (1, 1) and the next to x 12; if
// none is taller, the second shelf starts at y 14. False means no height is left.
bool Font::Place(int w, int h, int& x, int& y) {
  if (shelfX + w + 1 > atlasSize) {
    shelfX = 1;
    shelfY += shelfHeight + 1;
    shelfHeight = 0;
  }
  if (shelfY + h + 1 > atlasSize) return false;
  x = shelfX;
  y = shelfY;
  shelfX += w + 1;
  shelfHeight = std::max(shelfHeight, h);
  return true;
}

// The returned reference survives later additions to the map, but not the clearing of a full
// atlas.
const AtlasGlyph& Font::Glyph(uint32_t glyph, int pixelSize, bool bold) {
  pixelSize = std::clamp(pixelSize, 1, 256);
  // The clamp keeps the size within bits 1 to 9, clear of the bold bit below and the glyph number
  // from bit 20 up.
  const uint64_t key =
      (static_cast<uint64_t>(glyph) << 20) | (static_cast<uint64_t>(pixelSize) << 1) | (bold ? 1 : 0);
  if (auto it = glyphs.find(key); it != glyphs.end()) return it->second;
  AtlasGlyph g;
  FT_Face face = AsFace(ftFace);
  if (currentPixelSize != pixelSize) {
    FT_Set_Pixel_Sizes(face, 0, static_cast<FT_UInt>(pixelSize));
    currentPixelSize = pixelSize;
  }
  if (FT_Load_Glyph(face, glyph, FT_LOAD_NO_HINTING | FT_LOAD_NO_BITMAP) == 0) {
    // The strength is in 64ths of a pixel: a twentieth of the size, but at least half a pixel.
    // Size 40 gives 128, two pixels; size 8 gives 32.
    if (bold && face->glyph->format == FT_GLYPH_FORMAT_OUTLINE)
      FT_Outline_Embolden(&face->glyph->outline, std::max(32, pixelSize * 64 / 20));
    if (FT_Render_Glyph(face->glyph, FT_RENDER_MODE_NORMAL) == 0) {
      const FT_Bitmap& bm = face->glyph->bitmap;
      const int w = static_cast<int>(bm.width), h = static_cast<int>(bm.rows);
      int x = 0, y = 0;
      if (w > 0 && h > 0) {
        if (!Place(w, h, x, y)) {
          {
            // Full: start afresh; the next frame asks again for what it shows.
            ++resets;
            // Cache, pixels and shelves must be reset together, or old entries would point at
            // pixels that now belong to other glyphs.
            glyphs.clear();
            std::fill(atlas->MutablePixels().begin(), atlas->MutablePixels().end(), 0);
            shelfX = shelfY = 1;
            shelfHeight = 0;
          }
          Place(w, h, x, y);
        }
        auto& px = atlas->PixelsForRows(y, y + h - 1);
        // Atlas rows run bottom-up; FreeType's run top-down.
        for (int row = 0; row < h; ++row) {
          const uint8_t* src = bm.buffer + static_cast<ptrdiff_t>(row) * bm.pitch;
          uint8_t* dst = px.data() + static_cast<ptrdiff_t>(y + h - 1 - row) * atlasSize + x;
          std::copy_n(src, w, dst);
        }
        const auto s = static_cast<float>(atlasSize);
        g.uv = Rect{static_cast<float>(x) / s, static_cast<float>(y) / s, static_cast<float>(w) / s,
                    static_cast<float>(h) / s};
        g.size = vec2(static_cast<float>(w), static_cast<float>(h));
        // bitmap_top runs from the baseline up to the top edge; less the height it gives the
        // bottom edge, so 20 with 25 rows is -5.
        g.bearing = vec2(static_cast<float>(face->glyph->bitmap_left),
                         static_cast<float>(face->glyph->bitmap_top - h));
      }
    }
  }
  // Blank glyphs and those that failed to load are stored too, with zero size, so they are not
  // tried again.
  return glyphs.emplace(key, g).first->second;
}

}  // namespace platform::text

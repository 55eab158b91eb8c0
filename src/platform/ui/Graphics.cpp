/*
 * Turns images, raw images and texts into textured quads and fans on a DrawList2D. Each Populate
 * works in the local units of the RectFrame it is given, and corners pass through the frame's
 * matrix only when they are added, so rotation and scale need no care in the shape code. Image
 * first settles its colour, texture coordinates and rectangle, then branches on its type. Text
 * draws from Layout, which keeps its last result and lays out again only when an input differs;
 * the preferred sizes go through the same kept result.
 */
#include "platform/ui/Graphics.h"

#include "platform/ui/Canvas.h"

#include <algorithm>
#include <cmath>

namespace platform::ui {
namespace {

vec2 ToScreen(const RectFrame& f, vec2 local) { return vec2(f.toScreen * vec4(local, 0.0f, 1.0f)); }

// A quad given in local units with its texture coordinates.
void AddLocalRect(DrawList2D& list, const RectFrame& f, platform::Rect r, platform::Rect uv, vec4 color,
                  Texture* tex, bool alpha = false) {
  // Callers may hand over collapsed pieces, such as the edge strips of a sliced image with a zero
  // border; they are dropped here.
  if (r.width <= 0 || r.height <= 0) return;
  const vec2 p[4] = {ToScreen(f, {r.x, r.y}), ToScreen(f, {r.x, r.y + r.height}),
                     ToScreen(f, {r.x + r.width, r.y + r.height}), ToScreen(f, {r.x + r.width, r.y})};
  // Both arrays run bottom-left, top-left, top-right, bottom-right. They are paired by index, so
  // changing one order alone would twist the picture.
  const vec2 t[4] = {
      {uv.x, uv.y}, {uv.x, uv.y + uv.height}, {uv.x + uv.width, uv.y + uv.height}, {uv.x + uv.width, uv.y}};
  list.AddQuad(p, t, color, tex, alpha);
}

platform::Rect SpriteUv(const Sprite* s) {
  // Without a usable texture the full 0 to 1 range is returned. Otherwise pixels are divided by
  // the texture's size: a 64 by 32 part at (32, 0) of a 128 by 64 texture gives x 0.25, y 0, width
  // 0.5, height 0.5.
  if (!s || !s->texture || s->texture->Width() == 0) return {0, 0, 1, 1};
  const auto w = static_cast<float>(s->texture->Width()), h = static_cast<float>(s->texture->Height());
  return {s->rect.x / w, s->rect.y / h, s->rect.width / w, s->rect.height / h};
}

}  // namespace

std::shared_ptr<Sprite> Sprite::FromTexture(std::shared_ptr<Texture> texture, vec4 ltrb) {
  auto s = std::make_shared<Sprite>();
  s->rect = platform::Rect{0, 0, static_cast<float>(texture->Width()), static_cast<float>(texture->Height())};
  // The argument comes as left, top, right, bottom but is stored as left, bottom, right, top, so
  // (1, 2, 3, 4) becomes (1, 4, 3, 2).
  s->border = vec4(ltrb.x, ltrb.w, ltrb.z, ltrb.y);
  s->name = texture->name;
  // Moved last, because the size and name above are read through this pointer.
  s->texture = std::move(texture);
  return s;
}

std::shared_ptr<Sprite> Sprite::Load(const std::string& assetPath, vec4 ltrb) {
  return FromTexture(Texture::LoadCached(AssetPath(assetPath)), ltrb);
}

void Image::SetNativeSize() {
  if (!sprite) return;
  if (RectTransform* rt = Rectangle()) {
    // Size() is in units, not pixels: a sprite 200 pixels wide at 2 pixels per unit asks for 100.
    rt->SetSizeWithCurrentAnchors(0, sprite->Size().x);
    rt->SetSizeWithCurrentAnchors(1, sprite->Size().y);
  }
}

void Image::Populate(DrawList2D& list, const RectFrame& f, float alpha) {
  const vec4 c = FinalColor(alpha);
  if (c.a <= 0.0f) return;
  Texture* tex = sprite && sprite->texture ? sprite->texture.get() : nullptr;
  const platform::Rect uv = SpriteUv(sprite.get());
  platform::Rect r = f.rect;
  if (preserveAspect && sprite && sprite->rect.height > 0 && r.height > 0) {
    // Shrinks one side and centres the result, leaving the texture coordinates whole. A 200 by 100
    // sprite in a 100 by 100 rectangle wants a ratio of 2, so the height becomes 50 and y moves up
    // by 25.
    const float want = sprite->rect.width / sprite->rect.height;
    if (r.width / r.height > want) {
      const float w = r.height * want;
      r.x += (r.width - w) * 0.5f;
      r.width = w;
    } else {
      const float h = r.width / want;
      r.y += (r.height - h) * 0.5f;
      r.height = h;
    }
  }
  if (type == ImageType::Sliced && sprite) {
    // Nine pieces: corners keep their size, edges and centre stretch.
    const vec4 b = sprite->border / sprite->pixelsPerUnit;  // left, bottom, right, top in units
    // When opposite borders together exceed the rectangle, both axes shrink by the same factor so
    // that corners keep their proportions and do not overlap. Borders of 20 and 20 in a width of
    // 30 give k = 0.75, hence 15 each. The small floor avoids dividing by zero when there are no
    // borders.
    const float k =
        std::min({1.0f, r.width / std::max(1e-4f, b.x + b.z), r.height / std::max(1e-4f, b.y + b.w)});
    const float xs[4] = {r.x, r.x + b.x * k, r.x + r.width - b.z * k, r.x + r.width};
    const float ys[4] = {r.y, r.y + b.y * k, r.y + r.height - b.w * k, r.y + r.height};
    const float tw = static_cast<float>(sprite->texture->Width()),
                th = static_cast<float>(sprite->texture->Height());
    // These cuts use the border in texture pixels and leave out k: a shrunken corner still shows
    // its whole picture.
    const float us[4] = {uv.x, uv.x + sprite->border.x / tw, uv.x + uv.width - sprite->border.z / tw,
                         uv.x + uv.width};
    const float vs[4] = {uv.y, uv.y + sprite->border.y / th, uv.y + uv.height - sprite->border.w / th,
                         uv.y + uv.height};
    for (int y = 0; y < 3; ++y)
      for (int x = 0; x < 3; ++x)
        AddLocalRect(list, f, {xs[x], ys[y], xs[x + 1] - xs[x], ys[y + 1] - ys[y]},
                     {us[x], vs[y], us[x + 1] - us[x], vs[y + 1] - vs[y]}, c, tex);
    return;
  }
  if (type == ImageType::Filled) {
    const float amount = std::clamp(fillAmount, 0.0f, 1.0f);
    if (amount <= 0.0f) return;
    if (fillMethod == FillMethod::Horizontal || fillMethod == FillMethod::Vertical) {
      platform::Rect part = r, puv = uv;
      if (fillMethod == FillMethod::Horizontal) {
        // Rectangle and texture coordinates are cut by the same share, so the picture is uncovered
        // rather than squeezed.
        part.width = r.width * amount;
        puv.width = uv.width * amount;
        if (fillOrigin == 1) {
          part.x = r.x + r.width - part.width;
          puv.x = uv.x + uv.width - puv.width;
        }
      } else {
        part.height = r.height * amount;
        puv.height = uv.height * amount;
        if (fillOrigin == 1) {
          part.y = r.y + r.height - part.height;
          puv.y = uv.y + uv.height - puv.height;
        }
      }
      AddLocalRect(list, f, part, puv, c, tex);
      return;
    }
    // Radial: a fan from the centre, starting at the top (origin 0) and going round.
    const vec2 centre(r.x + r.width * 0.5f, r.y + r.height * 0.5f);
    // Angles are in degrees, counter-clockwise from the right. Each step of the origin goes a
    // quarter turn clockwise: 0 is the top (90), 1 the right (0), 2 the bottom (-90), 3 the left
    // (-180).
    const float start = 90.0f - 90.0f * static_cast<float>(fillOrigin);
    // A full turn has 64 steps, a quarter 16, and a tiny amount still gets 2.
    const int steps = std::max(2, static_cast<int>(std::ceil(amount * 64.0f)));
    std::vector<vec2> points, uvs;
    for (int i = 0; i <= steps; ++i) {
      const float deg = start + (fillClockwise ? -1.0f : 1.0f) * 360.0f * amount * static_cast<float>(i) /
                                    static_cast<float>(steps);
      const vec2 d(std::cos(glm::radians(deg)), std::sin(glm::radians(deg)));
      // Where the ray from the centre leaves the rectangle.
      const float tx = std::abs(d.x) > 1e-5f ? (r.width * 0.5f) / std::abs(d.x) : 1e9f;
      const float ty = std::abs(d.y) > 1e-5f ? (r.height * 0.5f) / std::abs(d.y) : 1e9f;
      // The nearer side ends the ray. In a 100 by 40 rectangle at 45 degrees, tx is about 70.7 and
      // ty about 28.3, so the point lies 20 right of and 20 above the centre.
      const vec2 p = centre + d * std::min(tx, ty);
      const vec2 n((p.x - r.x) / r.width, (p.y - r.y) / r.height);
      points.push_back(ToScreen(f, p));
      uvs.emplace_back(uv.x + n.x * uv.width, uv.y + n.y * uv.height);
    }
    list.AddFan(ToScreen(f, centre), vec2(uv.x + uv.width * 0.5f, uv.y + uv.height * 0.5f), points, uvs, c,
                tex);
    return;
  }
  AddLocalRect(list, f, r, uv, c, tex);
}

void RawImage::Populate(DrawList2D& list, const RectFrame& f, float alpha) {
  AddLocalRect(list, f, f.rect, uvRect, FinalColor(alpha), texture ? texture.get() : nullptr);
}

text::Font* Text::ActiveFont() {
  // The bundled face is stored in the public field, so later calls reuse it and the font no longer
  // reads as empty.
  if (!font) font = text::Font::Bundled();
  return font.get();
}

// Returns a reference to the kept result, whose contents change when a later call finds different
// inputs.
const text::TextLayoutResult& Text::Layout() {
  text::Font* f = ActiveFont();
  const RectTransform* rt = Rectangle();
  const vec2 box = rt ? rt->Size() : vec2(1e6f);
  text::TextSettings s;
  s.fontSize = static_cast<float>(fontSize);
  s.lineSpacing = lineSpacing;
  s.letterSpacing = letterSpacing;
  s.alignment = alignment;
  s.wrap = wrap;
  s.bestFit = resizeTextForBestFit;
  s.bestFitMinSize = static_cast<float>(resizeTextMinSize);
  s.bestFitMaxSize = static_cast<float>(resizeTextMaxSize);
  // Larger text: as large as the scale asks where the rectangle has room,
  // never smaller than authored, so a label that fitted still fits.
  const float textScale = RectTransform::CurrentScreen().textScale;
  // At size 14 and scale 1.3 the best fit may choose from 14 to 18. Text already using best fit
  // keeps its minimum, and only its maximum grows, from 40 to 52.
  if (textScale != 1.0f) {
    if (!s.bestFit) {
      s.bestFit = true;
      s.bestFitMinSize = s.fontSize;
      s.bestFitMaxSize = std::round(s.fontSize * textScale);
    } else {
      s.bestFitMaxSize = std::round(s.bestFitMaxSize * textScale);
    }
  }
  // Each setting filled in above must also be compared here, or changing it would leave the old
  // layout on show.
  const bool same =
      cachedValid && cachedText == text && cachedBox == box && cachedFont == f &&
      cachedSettings.fontSize == s.fontSize && cachedSettings.lineSpacing == s.lineSpacing &&
      cachedSettings.letterSpacing == s.letterSpacing && cachedSettings.alignment == s.alignment &&
      cachedSettings.wrap == s.wrap && cachedSettings.bestFit == s.bestFit &&
      cachedSettings.bestFitMinSize == s.bestFitMinSize && cachedSettings.bestFitMaxSize == s.bestFitMaxSize;
  if (!same) {
    cached = f ? text::LayoutText(*f, text, s, box) : text::TextLayoutResult{};
    cachedText = text;
    cachedBox = box;
    cachedFont = f;
    cachedSettings = s;
    cachedValid = true;
  }
  return cached;
}

float Text::PreferredWidth() {
  const bool oldWrap = wrap;
  // Wrapping is part of the cache check, so switching it off forces an unwrapped layout. The width
  // is copied out before the flag is restored; for wrapping text the next Layout call lays out
  // again.
  wrap = false;
  const float w = Layout().width;
  wrap = oldWrap;
  return w;
}

// The height holds for the rectangle's current width, since wrapping text breaks its lines there.
float Text::PreferredHeight() { return Layout().height; }

void Text::Populate(DrawList2D& list, const RectFrame& f, float alpha) {
  const vec4 c = FinalColor(alpha);
  if (c.a <= 0.0f || text.empty()) return;
  text::Font* fnt = ActiveFont();
  if (!fnt) return;
  const text::TextLayoutResult& layout = Layout();
  // Glyphs are drawn at the screen's pixel size for crisp edges.
  const float scale = Canvas::ScaleFactor(RectTransform::CurrentScreen());
  // Layout stays in units while glyphs are rasterised in pixels: size 14 at scale 1.5 asks for
  // 21-pixel glyphs, and each of their pixels then covers two thirds of a unit.
  const int pixelSize = std::max(1, static_cast<int>(std::lround(layout.fontSize * scale)));
  const float unitsPerPixel = 1.0f / scale;
  Texture* atlas = fnt->Atlas().get();
  const vec2 origin(f.rect.x, f.rect.y);
  for (const text::LaidGlyph& g : layout.glyphs) {
    const text::AtlasGlyph& ag = fnt->Glyph(g.glyph, pixelSize, bold);
    // Glyphs with no picture, such as spaces, need no quad; the pens of the others already allow
    // for them.
    if (ag.size.x <= 0) continue;
    // The pen is in units from the rectangle's bottom-left corner, while the bearing is in atlas
    // pixels and has to be converted first.
    const vec2 p = origin + g.pen + ag.bearing * unitsPerPixel;
    AddLocalRect(list, f, {p.x, p.y, ag.size.x * unitsPerPixel, ag.size.y * unitsPerPixel}, ag.uv, c, atlas,
                 true);
  }
}

}  // namespace platform::ui

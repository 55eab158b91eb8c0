#include "platform/text/TextLayout.h"

#include "platform/text/Utf8.h"

#include <algorithm>
#include <cmath>

namespace platform::text {

bool IsLineStartForbidden(char32_t c) {
  static constexpr std::u32string_view kClosing =
      U"、。，．,.:;!?！？：；）」』】〕〉》｝］〗〙〟’”»‥…ー゛゜ゝゞヽヾ々〻・"
      U"ぁぃぅぇぉっゃゅょゎゕゖァィゥェォッャュョヮヵヶㇰㇱㇲㇳㇴㇵㇶㇷㇸㇹㇺㇻㇼㇽㇾㇿ)]}%％";
  return kClosing.find(c) != std::u32string_view::npos;
}

bool IsLineEndForbidden(char32_t c) {
  static constexpr std::u32string_view kOpening = U"（「『【〔〈《｛［〖〘〝‘“«([{";
  return kOpening.find(c) != std::u32string_view::npos;
}

bool IsWideCharacter(char32_t c) {
  return (c >= 0x2E80 && c <= 0x9FFF) || (c >= 0xAC00 && c <= 0xD7AF) || (c >= 0xF900 && c <= 0xFAFF) ||
         (c >= 0xFE30 && c <= 0xFE4F) || (c >= 0xFF00 && c <= 0xFFEF) || (c >= 0x20000 && c <= 0x3FFFF);
}

namespace {

bool IsSpace(char32_t c) { return c == U' ' || c == U'\t' || c == 0x3000; }

// May a line break come before text[i]?
bool CanBreakBefore(const std::u32string& t, size_t i) {
  if (i == 0 || i >= t.size()) return false;
  const char32_t a = t[i - 1], b = t[i];
  if (IsLineStartForbidden(b) || IsLineEndForbidden(a)) return false;
  if (IsSpace(a) && !IsSpace(b)) return true;
  return IsWideCharacter(a) || IsWideCharacter(b);
}

struct Line {
  size_t begin, end;  // code points [begin, end)
  float width;
};

// A Japanese or Chinese paragraph whose last line holds fewer characters
// than this (a lone 「す。」) takes more down from the line before it.
constexpr size_t kShortestLastLine = 4;

float Width(const std::vector<float>& advance, size_t begin, size_t end) {
  float w = 0;
  for (size_t k = begin; k < end; ++k) w += advance[k];
  return w;
}

// Moves the break before a paragraph's short last line back, to the latest
// place a line may break that leaves the last line long enough, as long as
// it still fits the box and the line before keeps at least as many.
void MendShortLastLine(const std::u32string& t, const std::vector<float>& advance, Line& prev, Line& last,
                       float boxWidth) {
  if (last.begin >= last.end || last.end - last.begin >= kShortestLastLine || !IsWideCharacter(t[last.begin]))
    return;
  if (prev.end != last.begin) return;  // broken at a space: Latin text keeps its words
  for (size_t b = last.begin - 1; b > prev.begin + kShortestLastLine - 1; --b) {
    if (Width(advance, b, last.end) > boxWidth + 0.01f) return;
    if (last.end - b < kShortestLastLine || !CanBreakBefore(t, b)) continue;
    prev.end = b;
    prev.width = Width(advance, prev.begin, b);
    last.begin = b;
    last.width = Width(advance, b, last.end);
    return;
  }
}

TextLayoutResult LayoutAtSize(const Font& font, const std::u32string& all, const TextSettings& s, float size,
                              vec2 box) {
  TextLayoutResult r;
  r.fontSize = size;
  const float lineHeight = font.LineHeight(size) * s.lineSpacing;
  std::vector<Line> lines;
  std::vector<ShapedGlyph> shaped;
  std::vector<float> advance(all.size(), 0.0f);  // per code point
  std::vector<std::vector<size_t>> glyphsOf(all.size());
  // Shape paragraph by paragraph and spread advances over code points.
  size_t start = 0;
  while (start <= all.size()) {
    size_t stop = all.find(U'\n', start);
    if (stop == std::u32string::npos) stop = all.size();
    const std::u32string para = all.substr(start, stop - start);
    const auto glyphs = font.Shape(para, size);
    for (const ShapedGlyph& g : glyphs) {
      const size_t cp = start + std::min<size_t>(g.cluster, para.empty() ? 0 : para.size() - 1);
      advance[cp] += g.advance;
      glyphsOf[cp].push_back(shaped.size());
      shaped.push_back(g);
      shaped.back().cluster = static_cast<uint32_t>(cp);
    }
    for (size_t i = start; i < stop; ++i) advance[i] += s.letterSpacing;
    // Break the paragraph into lines.
    const size_t firstLine = lines.size();
    size_t lineStart = start;
    float width = 0;
    size_t lastBreak = std::u32string::npos;
    for (size_t i = start; i < stop; ++i) {
      if (CanBreakBefore(all, i) && i > lineStart) lastBreak = i;
      const float w = width + advance[i];
      if (s.wrap && w > box.x + 0.01f && i > lineStart && !IsSpace(all[i])) {
        size_t cut = lastBreak != std::u32string::npos && lastBreak > lineStart ? lastBreak : i;
        // No break was allowed: keep a forbidden first character on the line before.
        if (cut == i && IsLineStartForbidden(all[i]) && i - 1 > lineStart) cut = i - 1;
        float lw = 0;
        for (size_t k = lineStart; k < cut; ++k) lw += advance[k];
        size_t trim = cut;
        while (trim > lineStart && IsSpace(all[trim - 1])) lw -= advance[--trim];
        lines.push_back({lineStart, trim, lw});
        lineStart = cut;
        while (lineStart < stop && IsSpace(all[lineStart]) && all[lineStart] != 0x3000) ++lineStart;
        width = 0;
        for (size_t k = lineStart; k <= i; ++k) width += advance[k];
        lastBreak = std::u32string::npos;
        continue;
      }
      width = w;
    }
    size_t trim = stop;
    float lw = width;
    while (trim > lineStart && IsSpace(all[trim - 1])) lw -= advance[--trim];
    lines.push_back({lineStart, trim, std::max(0.0f, lw)});
    if (s.wrap && lines.size() >= firstLine + 2)
      MendShortLastLine(all, advance, lines[lines.size() - 2], lines.back(), box.x);
    start = stop + 1;
  }
  r.lineCount = static_cast<int>(lines.size());
  r.height = lineHeight * static_cast<float>(lines.size() - 1) + font.LineHeight(size);
  const int col = static_cast<int>(s.alignment) % 3, row = static_cast<int>(s.alignment) / 3;
  float top = box.y;  // top of the first line
  if (row == 1) top = box.y * 0.5f + r.height * 0.5f;
  if (row == 2) top = r.height;
  const float ascent =
      font.Ascender(size) + (font.LineHeight(size) - font.Ascender(size) + font.Descender(size)) * 0.5f;
  for (size_t li = 0; li < lines.size(); ++li) {
    const Line& line = lines[li];
    r.width = std::max(r.width, line.width);
    if (line.width > box.x + 0.01f) r.fits = false;
    float x = 0;
    if (col == 1) x = (box.x - line.width) * 0.5f;
    if (col == 2) x = box.x - line.width;
    const float baseline = top - ascent - lineHeight * static_cast<float>(li);
    for (size_t i = line.begin; i < line.end; ++i) {
      float gx = x;
      for (size_t gi : glyphsOf[i]) {
        const ShapedGlyph& g = shaped[gi];
        r.glyphs.push_back({g.glyph, vec2(gx + g.offset.x, baseline + g.offset.y), i, static_cast<int>(li)});
        gx += g.advance;
      }
      x += advance[i];
    }
    r.lines.push_back(all.substr(line.begin, line.end - line.begin));
  }
  if (r.height > box.y + 0.01f) r.fits = false;
  return r;
}

}  // namespace

TextLayoutResult LayoutText(const Font& font, std::string_view utf8, const TextSettings& settings, vec2 box) {
  const std::u32string all = DecodeUtf8(utf8);
  if (!settings.bestFit) return LayoutAtSize(font, all, settings, settings.fontSize, box);
  // The largest whole size that fits, searched by halves.
  int lo = static_cast<int>(std::ceil(settings.bestFitMinSize)),
      hi = static_cast<int>(std::floor(settings.bestFitMaxSize));
  if (hi < lo) hi = lo;
  TextLayoutResult best = LayoutAtSize(font, all, settings, static_cast<float>(lo), box);
  if (!best.fits) return best;
  while (lo < hi) {
    const int mid = (lo + hi + 1) / 2;
    TextLayoutResult attempt = LayoutAtSize(font, all, settings, static_cast<float>(mid), box);
    if (attempt.fits) {
      lo = mid;
      best = std::move(attempt);
    } else {
      hi = mid - 1;
    }
  }
  return best;
}

}  // namespace platform::text

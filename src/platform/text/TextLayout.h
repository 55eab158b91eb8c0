#pragma once
// Lays a UTF-8 text out in a box: lines broken at spaces and between CJK
// characters (never before closing punctuation such as 。、」 nor after an
// opening bracket), explicit new lines, alignment, line and letter spacing
// and best fit. Units are the caller's (interface units); y grows upward.

#include "platform/Math.h"
#include "platform/text/Font.h"

#include <string>
#include <string_view>
#include <vector>

namespace platform::text {

enum class TextAnchor {
  UpperLeft,
  UpperCenter,
  UpperRight,
  MiddleLeft,
  MiddleCenter,
  MiddleRight,
  LowerLeft,
  LowerCenter,
  LowerRight
};

struct TextSettings {
  float fontSize = 14.0f;
  float lineSpacing = 1.0f;    // times the font's line height
  float letterSpacing = 0.0f;  // extra units after each character
  TextAnchor alignment = TextAnchor::UpperLeft;
  bool wrap = true;      // false: lines run past the box
  bool bestFit = false;  // the largest size from bestFitMaxSize down that fits
  float bestFitMinSize = 10.0f;
  float bestFitMaxSize = 40.0f;
};

struct LaidGlyph {
  uint32_t glyph = 0;
  vec2 pen{0.0f};  // on the baseline, box coordinates (origin bottom-left)
  size_t codePoint = 0;
  int line = 0;
};

struct TextLayoutResult {
  std::vector<LaidGlyph> glyphs;
  float fontSize = 0;  // the size used (after best fit)
  int lineCount = 0;
  float width = 0;                    // widest line
  float height = 0;                   // all lines
  bool fits = true;                   // within the box
  std::vector<std::u32string> lines;  // the text of each line, for tests and dumps
};

// Characters that may not begin a line (closing marks, small kana, prolonged sound mark).
[[nodiscard]] bool IsLineStartForbidden(char32_t c);
// Characters that may not end a line (opening brackets).
[[nodiscard]] bool IsLineEndForbidden(char32_t c);
[[nodiscard]] bool IsWideCharacter(char32_t c);

[[nodiscard]] TextLayoutResult LayoutText(const Font& font, std::string_view utf8,
                                          const TextSettings& settings, vec2 boxSize);

}  // namespace platform::text

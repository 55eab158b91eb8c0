/*
 * Converts between UTF-8 and code points, and measures or cuts UTF-8 by UTF-16 units. Reading goes
 * through Next, which turns malformed input into U+FFFD and moves forward by at least one byte, so
 * the loops end on any input. Callers must keep i below the size.
 */
#include "platform/text/Utf8.h"

namespace platform::text {
namespace {

// Reads one code point at i and moves i past it.
char32_t Next(std::string_view s, size_t& i) {
  const auto c = static_cast<unsigned char>(s[i]);
  int extra = 0;
  char32_t cp = 0;
  if (c < 0x80) {
    ++i;
    return c;
  }
  if ((c & 0xE0) == 0xC0)
    extra = 1, cp = c & 0x1F;
  else if ((c & 0xF0) == 0xE0)
    extra = 2, cp = c & 0x0F;
  else if ((c & 0xF8) == 0xF0)
    extra = 3, cp = c & 0x07;
  else {
    ++i;
    return 0xFFFD;
  }
  // A sequence that would run past the end takes all remaining bytes as one U+FFFD.
  if (i + extra >= s.size()) {
    i = s.size();
    return 0xFFFD;
  }
  for (int k = 1; k <= extra; ++k) {
    const auto d = static_cast<unsigned char>(s[i + k]);
    if ((d & 0xC0) != 0x80) {
      // Stops at the byte that broke the sequence, so it is read afresh: C3 41 42 gives U+FFFD,
      // then A and B.
      i += k;
      return 0xFFFD;
    }
    cp = (cp << 6) | (d & 0x3F);
  }
  i += extra + 1;
  // Longer forms than needed are refused: C0 80 would decode to 0, which fits in one byte.
  const bool overlong =
      (extra == 1 && cp < 0x80) || (extra == 2 && cp < 0x800) || (extra == 3 && cp < 0x10000);
  if (overlong || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) return 0xFFFD;
  return cp;
}

}  // namespace

std::u32string DecodeUtf8(std::string_view s) {
  std::u32string out;
  out.reserve(s.size());
  for (size_t i = 0; i < s.size();) out.push_back(Next(s, i));
  return out;
}

std::string EncodeUtf8(std::u32string_view text) {
  std::string out;
  for (char32_t c : text) {
    if (c < 0x80) {
      out += static_cast<char>(c);
    } else if (c < 0x800) {
      out += static_cast<char>(0xC0 | (c >> 6));
      out += static_cast<char>(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
      // U+3042 becomes E3 81 82: the top 4 bits, then two groups of 6.
      out += static_cast<char>(0xE0 | (c >> 12));
      out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
      out += static_cast<char>(0x80 | (c & 0x3F));
    } else {
      out += static_cast<char>(0xF0 | (c >> 18));
      out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
      out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
      out += static_cast<char>(0x80 | (c & 0x3F));
    }
  }
  return out;
}

size_t CountUtf16Units(std::string_view utf8) {
  size_t n = 0;
  for (size_t i = 0; i < utf8.size();) n += Next(utf8, i) >= 0x10000 ? 2 : 1;
  return n;
}

// Cuts only between code points: a letter followed by an emoji, with units 2, gives just the
// letter, as the emoji would make 3. Malformed bytes count as they decode but are copied
// unchanged.
std::string Utf16Prefix(std::string_view utf8, size_t units) {
  size_t n = 0, i = 0;
  while (i < utf8.size()) {
    size_t j = i;
    const size_t w = Next(utf8, j) >= 0x10000 ? 2 : 1;
    if (n + w > units) break;
    n += w;
    i = j;
  }
  return std::string(utf8.substr(0, i));
}

}  // namespace platform::text

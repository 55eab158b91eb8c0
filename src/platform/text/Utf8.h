#pragma once
// UTF-8 helpers. Texts are UTF-8 everywhere; the text box types by UTF-16
// units, so a character outside the basic plane counts as two.

#include <string>
#include <string_view>

namespace platform::text {

// Code points of a UTF-8 string; a broken sequence becomes U+FFFD.
[[nodiscard]] std::u32string DecodeUtf8(std::string_view utf8);
[[nodiscard]] std::string EncodeUtf8(std::u32string_view text);
[[nodiscard]] size_t CountUtf16Units(std::string_view utf8);
// The longest prefix of utf8 that is at most units UTF-16 units long
// (never cutting a character in half).
[[nodiscard]] std::string Utf16Prefix(std::string_view utf8, size_t units);

}  // namespace platform::text

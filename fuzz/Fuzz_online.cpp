// Any bytes as an answer of the maker's server, read as the house adverts
// read it: the first byte picks the reader (the count, the switch, the
// picture decode, the configuration file), the rest is the answer. Each
// gives a value or a refusal, never more.
#include "online/OnlineSettings.h"
#include "online/WebImageTexture.h"
#include "platform/Device.h"
#include "platform/render/WebPicture.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0) return 0;
  const std::string_view answer(reinterpret_cast<const char*>(data) + 1, size - 1);
  switch (data[0] % 4) {
    case 0: {
      // A count is a whole number that prints back as the digits it came from.
      if (const auto count = online_text::ParseCount(answer)) {
        const std::string again = std::to_string(*count);
        if (online_text::ParseCount(again) != count) std::abort();
      }
      break;
    }
    case 1:
      if (online_text::IsSwitchOn(answer) != (answer == "on")) std::abort();
      if (online_text::Printable(answer, 64).find_first_of("\n\r\x1b") != std::string::npos) std::abort();
      break;
    case 2: {
      std::string why;
      const auto texture = platform::DecodeWebPicture(answer, why);
      if (texture && (texture->Width() > platform::kMaxWebPictureSide ||
                      texture->Height() > platform::kMaxWebPictureSide || !why.empty()))
        std::abort();
      if (!texture && why.empty()) std::abort();
      break;
    }
    default: {
      std::string error;
      const OnlineSettings s = OnlineSettings::Parse(answer, error);
      if (!s.serverPath.empty() && (!platform::IsWebAddress(s.serverPath) || !s.serverPath.ends_with('/')))
        std::abort();
      if (!error.empty() && !s.serverPath.empty()) std::abort();
      break;
    }
  }
  return 0;
}

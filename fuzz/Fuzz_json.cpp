// Any text as one of the game's JSON assets: the first byte picks an
// animator controller (on the wumble's model, whose clips it names) or a
// material. Each is read or refused with a message; never a crash.
#include "platform/Log.h"
#include "platform/anim/AnimatorController.h"
#include "platform/anim/ModelData.h"
#include "platform/render/MaterialJson.h"

#include <nlohmann/json.hpp>

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  // Notices go to the log, whose console is off, instead of stderr.
  platform::Log::SetConsole(false);
  static const auto model =
      platform::LoadModel(std::string(WUMBLES_SOURCE_DIR) + "/assets/models/Wumble.glb");
  if (size == 0) return 0;
  const std::string_view text(reinterpret_cast<const char*>(data + 1), size - 1);
  if (data[0] % 2 == 0) {
    const nlohmann::json j = nlohmann::json::parse(text, nullptr, false);
    if (j.is_discarded()) return 0;
    std::string error;
    (void)platform::ParseAnimatorController(j, model, &error);
  } else {
    (void)platform::ParseMaterial(text, "fuzz.json");
  }
  return 0;
}

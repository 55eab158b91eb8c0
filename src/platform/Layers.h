#pragma once
// The layer table: names of the 32 object layers as the scene set-up and
// the physics use them. Layers without a name read as "".

#include <cstdint>
#include <initializer_list>
#include <string_view>

namespace platform {

inline constexpr int LAYER_TRANSPARENT_FX = 1;
inline constexpr int LAYER_IGNORE_RAYCAST = 2;
inline constexpr int LAYER_WATER = 4;
// LAYER_DEFAULT (0) and LAYER_UI (5) are declared with the objects.
inline constexpr int LAYER_CAMERA = 8;    // the room camera's target body
inline constexpr int LAYER_WUMBLE = 9;    // wumbles' bodies and controllers
inline constexpr int LAYER_OVERLAY = 10;  // the screen overlay drawn by the second camera
inline constexpr int LAYER_COUNT = 32;

// The layer number of a name, or -1 when no layer has that name.
[[nodiscard]] int NameToLayer(std::string_view name);
// The name of a layer, "" for an unnamed or out-of-range layer.
[[nodiscard]] std::string_view LayerToName(int layer);
// A mask with the bits of the named layers; unknown names add nothing.
[[nodiscard]] uint32_t LayerMask(std::initializer_list<std::string_view> names);

}  // namespace platform

/*
 * Maps layer names to numbers and bit masks through one table built at compile time.
 */
#include "platform/Layers.h"

#include "platform/Object.h"

#include <array>
#include <initializer_list>

namespace platform {
namespace {

constexpr std::array<std::string_view, LAYER_COUNT> kNames = [] {
  std::array<std::string_view, LAYER_COUNT> n{};
  n[LAYER_DEFAULT] = "Default";
  n[LAYER_TRANSPARENT_FX] = "TransparentFX";
  n[LAYER_IGNORE_RAYCAST] = "Ignore Raycast";
  n[LAYER_WATER] = "Water";
  n[LAYER_UI] = "UI";
  n[LAYER_CAMERA] = "Camera";
  n[LAYER_WUMBLE] = "Wumble";
  n[LAYER_OVERLAY] = "Overlay";
  return n;
}();

}  // namespace

int NameToLayer(std::string_view name) {
  // Unnamed slots hold empty names, so without this check an empty name would match layer 3, the
  // first of them.
  if (name.empty()) return -1;
  for (int i = 0; i < LAYER_COUNT; ++i)
    if (kNames[static_cast<size_t>(i)] == name) return i;
  return -1;
}

std::string_view LayerToName(int layer) {
  if (layer < 0 || layer >= LAYER_COUNT) return {};
  return kNames[static_cast<size_t>(layer)];
}

uint32_t LayerMask(std::initializer_list<std::string_view> names) {
  uint32_t mask = 0;
  // Unknown names give -1, which can't be a shift count, so they are skipped. "Default" and
  // "Water" give 1 | 16 = 17.
  for (std::string_view n : names)
    if (const int layer = NameToLayer(n); layer >= 0) mask |= 1u << layer;
  return mask;
}

}  // namespace platform

#pragma once
// "Shop": the exchange shop, entered from the room. The golden god floats
// in the sky over the counter, the compass box and the wand box hold three
// offers each behind their two tabs, the god's text box describes the
// offer selected, and the confirmation dialog exchanges points for a rank.

#include "platform/World.h"

#include <array>
#include <cstdint>

namespace scenes {

// One offer as the shop sells it.
struct ShopOffer {
  const char* object;  // "compass1" ... "wand3"
  int32_t category;    // 1 compass, 2 wand
  int32_t rank;
  int32_t price;
  int32_t novelNo;  // first row of its description
};

// The six offers, compass ranks 1 to 3 then wand ranks 1 to 3.
[[nodiscard]] const std::array<ShopOffer, 6>& ShopOffers();

void BuildShop(platform::World& world);

}  // namespace scenes

#pragma once
// The four particle effects of a wumble's taps (a mark of surprise, a cloud
// of spray, a puff of smoke, drops of sweat), as templates, sized for a
// wumble a quarter metre tall. The room and the tutorial burst the same.

#include "platform/World.h"

namespace scenes {

struct RoomParticles {
  platform::GameObject* shock = nullptr;
  platform::GameObject* spray = nullptr;
  platform::GameObject* smoke = nullptr;
  platform::GameObject* sweat = nullptr;
};

[[nodiscard]] RoomParticles MakeRoomParticles(platform::World& world);

}  // namespace scenes

#pragma once
// The four particle effects of a wumble's taps (a mark of surprise with its
// sparkles, a cloud of spray with glints, the pop's puff with a burst of
// hearts and light, drops of sweat), as templates, sized for a wumble 0.625 m
// tall. The room and the tutorial burst the same.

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

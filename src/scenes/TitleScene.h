#pragma once
// "Title": a view of the room with a few wumbles wandering, the title logo,
// "tap to start", the language button and its panel, and the version. Also
// the first scene, which only forwards to the title.

#include "platform/World.h"

namespace scenes {

// The wumbles of the title and where they start (floor, in front of the sofa).
inline constexpr int TITLE_WUMBLES[] = {1, 2, 3, 5, 8};

void BuildFirst(platform::World& world);
void BuildTitle(platform::World& world);

}  // namespace scenes

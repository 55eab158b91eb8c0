#pragma once
// Every scene of the game, registered by name with its builder.

#include "platform/SceneManager.h"

namespace scenes {

// The scene a normal start begins with; it only forwards to the title.
inline constexpr const char* FIRST_SCENE = "Start";

void RegisterScenes(platform::SceneManager& manager);

}  // namespace scenes

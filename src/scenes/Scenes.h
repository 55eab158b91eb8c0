#pragma once
// Every scene of the game, registered by name with its builder.

#include "platform/SceneManager.h"

namespace platform {
class Engine;
}

namespace scenes {

// The scene a normal start begins with; it only forwards to the title.
inline constexpr const char* FIRST_SCENE = "Start";

void RegisterScenes(platform::SceneManager& manager);

// Starts reading the models every scene of a start needs (the room and the
// wumble) on a worker, while the window and the GL context open.
void PrefetchStartModels(platform::Engine& engine);

}  // namespace scenes

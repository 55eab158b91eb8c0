#pragma once
// "Sandbox": a scene for trying the engine by hand (not part of the game's
// flow). It shows every feature of the renderer and the interface toolkit.

#include "platform/World.h"

namespace scenes {

void BuildSandbox(platform::World& world);

}  // namespace scenes

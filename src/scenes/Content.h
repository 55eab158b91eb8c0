#pragma once
// The game's fixed content, loaded once at start-up before any scene: the
// five data tables. A fault in them stops the start with one message.

#include "platform/Engine.h"

#include <string>

namespace scenes {

// Loads the tables from the engine's assets into its services; false with
// a message naming file, row and column when they cannot be used.
[[nodiscard]] bool LoadContent(platform::Engine& engine, std::string& error);

}  // namespace scenes

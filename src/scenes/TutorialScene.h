#pragma once
// "Tutorial": the dark room of the first evening, the prologue, the story of
// the tutorial table with its lighting and sound steps, the flight to the
// first wumble, the god's lesson, the search, the hearts, and the way on to
// the room; with the skip button and its panel.

#include "platform/World.h"

namespace scenes {

void BuildTutorial(platform::World& world);

}  // namespace scenes

#pragma once
// "Main": the room where the wumbles live. The room model with its lights
// and sky, the camera rig with the main camera, the camera target, the
// overlay camera, the templates of wumbles, food and the king's house, the
// managers and the whole interface (laid out in MainLayout.cpp).

#include "platform/World.h"

namespace scenes {

// Seconds of arrival clock per wumble in the room.
inline constexpr int MAIN_NEXT_APPER_TIME = 60;

// The viewpoint the room opens on: the fixed viewpoint by the door, looking
// at the television across the whole room (rig position and Euler angles).
inline constexpr float MAIN_START_POS[3] = {0.0f, 6.2f, 7.0f};
inline constexpr float MAIN_START_EULER[3] = {0.0f, 180.0f, 0.0f};
// The room camera's vertical field of view, in degrees.
inline constexpr float MAIN_FIELD_OF_VIEW = 52.0f;

void BuildMain(platform::World& world);

}  // namespace scenes

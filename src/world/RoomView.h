#pragma once
// The room as its cameras see it, shared by the room's camera and the
// tutorial's: the four fixed viewpoints and the screen points of the overlay
// camera that draws the marks.

#include "platform/Camera.h"
#include "platform/Math.h"

#include <array>

// One fixed viewpoint of the room: the local position and local Euler
// angles (degrees) that the rig and the camera target jump to.
struct CameraViewpoint {
  platform::vec3 position{0.0f};
  platform::vec3 eulerAngles{0.0f};
};

// The room's fixed viewpoints. Each looks diagonally across the room from
// one corner, high up and clear of the curtains and the furniture, so that
// two walls and the middle of the floor are in view; the presses walk round
// the room: the window and television corner, the television and bookshelf
// corner, the sofa and door corner, the door and window corner.
inline constexpr std::array<CameraViewpoint, 4> ROOM_VIEWPOINTS{{
    {{-6.0f, 6.2f, -8.8f}, {0.0f, 40.0f, 0.0f}},
    {{6.0f, 6.2f, -8.8f}, {0.0f, 320.0f, 0.0f}},
    {{6.0f, 6.2f, 9.0f}, {0.0f, 220.0f, 0.0f}},
    {{-6.0f, 6.2f, 9.0f}, {0.0f, 140.0f, 0.0f}},
}};

// Where a screen point lies for the overlay camera that draws the marks
// (interface units from the screen's centre when there is none), on z 0.
// The room's camera and the tutorial's place their marks through it.
[[nodiscard]] platform::vec3 OverlayPoint(const platform::Camera* overlay, platform::vec2 screenPoint);

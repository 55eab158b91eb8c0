#pragma once
// The frame as the player sees it, for the game's own pictures (photos):
// asked for while a frame is being made, read once the renderer has drawn
// that frame, before it is shown.

#include <cstdint>
#include <functional>
#include <vector>

namespace platform {

class Engine;

// RGBA rows from the top, opaque, at the screen's size in pixels.
struct FramePixels {
  int width = 0;
  int height = 0;
  std::vector<uint8_t> rgba;
};
using FrameGrabbed = std::function<void(const FramePixels&)>;

// Asks for the frame being made now: done is called on the game thread
// right after the renderer has drawn it (the end of this frame's step).
// False, and done is never called, when this run draws no frames
// (headless, or frames drawn only for screenshots).
bool GrabFrame(Engine& engine, FrameGrabbed done);

}  // namespace platform

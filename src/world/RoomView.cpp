/*
 * Converts a pixel position into the point where a mark is placed, through the overlay camera or,
 * without one, by scaling the offset from the screen's centre.
 */
#include "world/RoomView.h"

#include "platform/Engine.h"
#include "platform/ui/Canvas.h"

using namespace platform;

vec3 OverlayPoint(const Camera* overlay, vec2 screenPoint) {
  const Screen& screen = Engine::Get().screen;
  vec3 p(0.0f);
  if (overlay) {
    p = overlay->ScreenToWorldPoint(vec3(screenPoint, 0.0f), screen);
  } else {
    // Without the overlay camera: interface units from the screen's centre.
    const float r = ui::Canvas::HeightRatio(screen);
    p = vec3((screenPoint.x - screen.width * 0.5f) * r, (screenPoint.y - screen.height * 0.5f) * r, 0.0f);
  }
  // Drops whatever depth the camera's conversion gave.
  p.z = 0.0f;
  return p;
}

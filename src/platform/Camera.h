#pragma once
// A camera: where the view is, how wide it sees, and the conversions between
// world, viewport (0..1, bottom-left origin) and screen pixels (bottom-left
// origin, y up). The renderer draws through the same matrices.

#include "platform/Object.h"
#include "platform/Screen.h"

namespace platform {

struct Ray {
  vec3 origin{0.0f};
  vec3 direction{0.0f, 0.0f, 1.0f};  // unit length
  [[nodiscard]] vec3 GetPoint(float distance) const { return origin + direction * distance; }
};

class Camera : public Behaviour<Camera> {
  WUMBLES_COMPONENT(Camera)

 public:
  float fieldOfView = 60.0f;  // vertical, degrees
  float nearClipPlane = 0.1f;
  float farClipPlane = 200.0f;
  bool orthographic = false;
  float orthographicSize = 5.0f;  // half the view's height in world units
  float depth = 0.0f;             // draw order: lower first
  uint32_t cullingMask = 0xffffffffu;
  vec4 backgroundColor{0.0f, 0.0f, 0.0f, 1.0f};
  bool clearColor = true;     // false: draw over what lower cameras drew
  Rect viewport{0, 0, 1, 1};  // normalised part of the screen it draws to

  // The camera tagged "MainCamera" that is active and enabled, or null.
  [[nodiscard]] static Camera* Main(const World& world);

  [[nodiscard]] float Aspect(const Screen& screen) const;
  [[nodiscard]] mat4 ViewMatrix() const;
  // To OpenGL clip space (x right, y up, z -1..1): the one place where the
  // left-handed world meets GL's conventions.
  [[nodiscard]] mat4 ProjectionMatrix(const Screen& screen) const;

  // x, y in pixels; z the distance in front of the camera along its forward.
  [[nodiscard]] vec3 WorldToScreenPoint(vec3 world, const Screen& screen) const;
  [[nodiscard]] vec3 ScreenToWorldPoint(vec3 screenPoint, const Screen& screen) const;
  [[nodiscard]] vec3 WorldToViewportPoint(vec3 world, const Screen& screen) const;
  [[nodiscard]] vec3 ViewportToWorldPoint(vec3 viewportPoint, const Screen& screen) const;
  [[nodiscard]] vec3 ScreenToViewportPoint(vec3 screenPoint, const Screen& screen) const;
  [[nodiscard]] vec3 ViewportToScreenPoint(vec3 viewportPoint, const Screen& screen) const;
  [[nodiscard]] Ray ScreenPointToRay(vec2 screenPoint, const Screen& screen) const;
  [[nodiscard]] Ray ViewportPointToRay(vec2 viewportPoint, const Screen& screen) const;
};

}  // namespace platform

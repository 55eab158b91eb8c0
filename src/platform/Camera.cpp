#include "platform/Camera.h"

#include <glm/gtc/matrix_transform.hpp>

#include <cmath>

namespace platform {

Camera* Camera::Main(const World& world) {
  const auto isMain = [](const Camera& c) {
    return c.IsActiveAndEnabled() && !c.gameObject().IsDestroyRequested() &&
           c.gameObject().CompareTag("MainCamera");
  };
  // The slot of a Ref holds the very component it was made from.
  if (auto* kept = static_cast<Camera*>(world.mainCamera.get()); kept && isMain(*kept)) return kept;
  for (Camera* c : world.FindObjectsOfType<Camera>()) {
    if (isMain(*c)) {
      world.mainCamera = Ref<Component>(c);
      return c;
    }
  }
  world.mainCamera = {};
  return nullptr;
}

float Camera::Aspect(const Screen& screen) const {
  const float w = static_cast<float>(screen.width) * viewport.width;
  const float h = static_cast<float>(screen.height) * viewport.height;
  return h > 0 ? w / h : 1.0f;
}

mat4 Camera::ViewMatrix() const {
  // View space is the camera's own frame: x right, y up, z forward.
  const Transform& t = transform();
  mat4 camera = glm::mat4_cast(t.Rotation());
  camera[3] = vec4(t.Position(), 1.0f);
  return glm::inverse(camera);
}

mat4 Camera::ProjectionMatrix(const Screen& screen) const {
  const float aspect = Aspect(screen);
  if (orthographic) {
    const float h = orthographicSize;
    return glm::orthoLH_NO(-h * aspect, h * aspect, -h, h, nearClipPlane, farClipPlane);
  }
  return glm::perspectiveLH_NO(glm::radians(fieldOfView), aspect, nearClipPlane, farClipPlane);
}

vec3 Camera::WorldToViewportPoint(vec3 world, const Screen& screen) const {
  const vec4 view = ViewMatrix() * vec4(world, 1.0f);
  const vec4 clip = ProjectionMatrix(screen) * view;
  // Behind the camera the divide flips the point; keep it meaningful by
  // dividing by |w|, as z tells callers it is behind anyway.
  const float w = clip.w != 0 ? std::abs(clip.w) : 1.0f;
  return {clip.x / w * 0.5f + 0.5f, clip.y / w * 0.5f + 0.5f, view.z};
}

vec3 Camera::ViewportToScreenPoint(vec3 v, const Screen& screen) const {
  const float sw = static_cast<float>(screen.width), sh = static_cast<float>(screen.height);
  return {(viewport.x + v.x * viewport.width) * sw, (viewport.y + v.y * viewport.height) * sh, v.z};
}

vec3 Camera::ScreenToViewportPoint(vec3 s, const Screen& screen) const {
  const float sw = static_cast<float>(screen.width), sh = static_cast<float>(screen.height);
  return {(s.x / sw - viewport.x) / viewport.width, (s.y / sh - viewport.y) / viewport.height, s.z};
}

vec3 Camera::WorldToScreenPoint(vec3 world, const Screen& screen) const {
  return ViewportToScreenPoint(WorldToViewportPoint(world, screen), screen);
}

vec3 Camera::ViewportToWorldPoint(vec3 v, const Screen& screen) const {
  const Ray ray = ViewportPointToRay(vec2(v), screen);
  if (orthographic) return ray.origin + ray.direction * v.z;
  // z is the distance along the forward axis, not along the ray.
  const float along = glm::dot(ray.direction, transform().Forward());
  return transform().Position() + ray.direction * (along > 0 ? v.z / along : v.z);
}

vec3 Camera::ScreenToWorldPoint(vec3 s, const Screen& screen) const {
  return ViewportToWorldPoint(ScreenToViewportPoint(s, screen), screen);
}

Ray Camera::ViewportPointToRay(vec2 v, const Screen& screen) const {
  const Transform& t = transform();
  const vec2 ndc = v * 2.0f - 1.0f;
  const float aspect = Aspect(screen);
  if (orthographic) {
    const vec3 offset(ndc.x * orthographicSize * aspect, ndc.y * orthographicSize, 0.0f);
    return {t.Position() + t.Rotation() * offset, t.Forward()};
  }
  const float tanHalf = std::tan(glm::radians(fieldOfView) * 0.5f);
  const vec3 dirView(ndc.x * tanHalf * aspect, ndc.y * tanHalf, 1.0f);
  const vec3 dir = glm::normalize(t.Rotation() * dirView);
  // Start on the near plane, as the view does.
  return {t.Position() + dir * (nearClipPlane * glm::length(dirView)), dir};
}

Ray Camera::ScreenPointToRay(vec2 s, const Screen& screen) const {
  return ViewportPointToRay(vec2(ScreenToViewportPoint(vec3(s, 0), screen)), screen);
}

}  // namespace platform

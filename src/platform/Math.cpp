#include "platform/Math.h"

#include <cmath>

namespace platform {

quat EulerToQuat(vec3 degrees) {
  // Most turns are about one axis (a yaw); skip the trigonometry of the others.
  const vec3 r = glm::radians(degrees) * 0.5f;
  quat q(1, 0, 0, 0);
  if (r.y != 0.0f) q = quat(std::cos(r.y), 0, std::sin(r.y), 0);
  if (r.x != 0.0f) q = q * quat(std::cos(r.x), std::sin(r.x), 0, 0);
  if (r.z != 0.0f) q = q * quat(std::cos(r.z), 0, 0, std::sin(r.z));
  return q;
}

float WrapDegrees(float degrees) {
  float d = std::fmod(degrees, 360.0f);
  if (d < 0) d += 360.0f;
  if (d >= 360.0f) d -= 360.0f;
  return d;
}

vec3 QuatToEuler(quat q) {
  q = glm::normalize(q);
  const vec3 f = q * VEC_FORWARD;
  const vec3 u = q * VEC_UP;
  const vec3 r = q * VEC_RIGHT;
  const float sx = glm::clamp(-f.y, -1.0f, 1.0f);
  float x = std::asin(sx);
  float y, z;
  if (std::abs(sx) < 0.99999f) {
    y = std::atan2(f.x, f.z);
    z = std::atan2(r.y, u.y);
  } else {
    // Looking straight up or down: put the whole turn into the yaw.
    z = 0;
    y = std::atan2(-r.z, r.x);
  }
  return {WrapDegrees(glm::degrees(x)), WrapDegrees(glm::degrees(y)), WrapDegrees(glm::degrees(z))};
}

quat LookRotation(vec3 forward, vec3 up) {
  if (glm::dot(forward, forward) < 1e-12f) return quat(1, 0, 0, 0);
  const vec3 f = glm::normalize(forward);
  vec3 r = glm::cross(up, f);
  if (glm::dot(r, r) < 1e-12f) r = glm::cross(std::abs(f.y) < 0.9f ? VEC_UP : VEC_RIGHT, f);
  r = glm::normalize(r);
  const vec3 u = glm::cross(f, r);
  // Columns are where the local axes go: right, up, forward.
  return glm::quat_cast(glm::mat3(r, u, f));
}

}  // namespace platform

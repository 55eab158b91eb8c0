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
  const vec3 r = q * VEC_RIGHT;
  // Pitch from atan2 rather than asin: asin loses its precision near +-90.
  const float level = std::sqrt(f.x * f.x + f.z * f.z);
  const float x = std::atan2(-f.y, level);
  // Looking straight up or down, forward gives no yaw: take it from right.
  const float y = level > 1e-7f ? std::atan2(f.x, f.z) : std::atan2(-r.z, r.x);
  // The roll is what is left once yaw and pitch are undone, so the three
  // angles give back this rotation even a hair away from straight up.
  const quat yawPitch =
      quat(std::cos(y * 0.5f), 0, std::sin(y * 0.5f), 0) * quat(std::cos(x * 0.5f), std::sin(x * 0.5f), 0, 0);
  const quat roll = glm::inverse(yawPitch) * q;
  const float z = 2.0f * std::atan2(roll.z, roll.w);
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

#pragma once
// Maths types and the game's rotation conventions.
//
// World space: +Y up, +Z forward, left-handed, metres. Euler angles are in
// degrees and applied Z, then X, then Y, so yaw 0 faces +Z, yaw 90 faces +X
// and a positive pitch looks down.

#define GLM_FORCE_SILENT_WARNINGS
#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

namespace platform {

using glm::mat4;
using glm::quat;
using glm::vec2;
using glm::vec3;
using glm::vec4;

inline constexpr vec3 VEC_FORWARD{0, 0, 1};
inline constexpr vec3 VEC_UP{0, 1, 0};
inline constexpr vec3 VEC_RIGHT{1, 0, 0};

// Rotation from Euler angles in degrees (Z, then X, then Y).
[[nodiscard]] quat EulerToQuat(vec3 degrees);
// Euler angles in degrees, each in [0, 360), of a rotation.
[[nodiscard]] vec3 QuatToEuler(quat q);
// A rotation whose forward is `forward` and whose up is as near `up` as it can be.
[[nodiscard]] quat LookRotation(vec3 forward, vec3 up = VEC_UP);
// Angle in [0, 360) for any angle in degrees.
[[nodiscard]] float WrapDegrees(float degrees);

}  // namespace platform

/*
 * Turns by speed times deltaTime, so the pace doesn't depend on frame rate.
 */
#include "presentation/LoadingRotation.h"

#include "platform/Engine.h"

using namespace platform;

void LoadingRotation::Update() {
  const float step = DEGREES_PER_SECOND * Engine::Get().time.deltaTime;
  transform().Rotate(vec3(0.0f, 0.0f, step), Space::World);
}

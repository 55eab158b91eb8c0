/*
 * Starts an endless back-and-forth move in local space from wherever the arrow stands on its first
 * frame.
 */
#include "presentation/TweenArrow.h"

#include "platform/Engine.h"

using namespace platform;

void TweenArrow::Start() {
  TweenOptions options;
  options.time = 0.5f;
  options.ease = Ease::EaseInOutQuad;
  options.loop = LoopType::PingPong;
  options.isLocal = true;
  const vec3 here = transform().LocalPosition();
  // Subtracted: xMoveValue 10 takes an arrow at x = 50 to 40.
  const vec3 end = here - vec3(static_cast<float>(xMoveValue), static_cast<float>(yMoveValue), 0.0f);
  Engine::Get().tweens.MoveTo(gameObject(), end, options);
}

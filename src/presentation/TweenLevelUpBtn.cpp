/*
 * Starts an endless linear pulse between the button's starting scale and 0.95, leaving its z scale
 * unchanged.
 */
#include "presentation/TweenLevelUpBtn.h"

#include "platform/Engine.h"

using namespace platform;

void TweenLevelUpBtn::Start() {
  TweenOptions options;
  options.time = 0.4f;
  options.ease = Ease::Linear;
  options.loop = LoopType::PingPong;
  Engine::Get().tweens.ScaleTo(gameObject(), vec3(0.95f, 0.95f, transform().LocalScale().z), options);
}

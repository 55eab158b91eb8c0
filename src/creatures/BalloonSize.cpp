#include "creatures/BalloonSize.h"

#include "platform/Engine.h"

using namespace platform;

void BalloonSize::Update() {
  // The same request every frame: the tween manager keeps the running one.
  TweenOptions pulse;
  pulse.time = 3.0f;
  pulse.ease = Ease::EaseInOutQuad;
  pulse.loop = LoopType::PingPong;
  Engine::Get().tweens.ScaleTo(gameObject(), vec3(2.0f), pulse);
}

#include "creatures/GodFloatSky.h"

#include "platform/Engine.h"

using namespace platform;

void GodFloatSky::Update() {
  // The same request every frame: the tween manager keeps the running one.
  TweenOptions bob;
  bob.time = 2.0f;
  bob.ease = Ease::EaseInOutQuad;
  bob.loop = LoopType::PingPong;
  Engine::Get().tweens.MoveBy(gameObject(), vec3(0.0f, floatValue, 0.0f), bob);
  if (isLookAtCam)
    if (const Camera* camera = Camera::Main(gameObject().GetWorld()))
      transform().LookAt(camera->transform().Position());
}

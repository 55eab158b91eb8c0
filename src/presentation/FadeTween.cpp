/*
 * Starts one endless ping-pong value tween that reports each step to SetValue, which writes it as
 * the alpha of the object's text, image or both.
 */
#include "presentation/FadeTween.h"

#include "platform/Engine.h"
#include "platform/ui/Graphics.h"

using namespace platform;

void FadeTween::Start() {
  TweenOptions options;
  options.time = 1.0f;
  options.loop = LoopType::PingPong;
  // Must match the name given in RegisterMethods.
  options.onUpdate = "SetValue";
  Engine::Get().tweens.ValueTo(gameObject(), 0.0f, 1.0f, options);
}

void FadeTween::SetValue(float value) {
  const vec4 white(1.0f, 1.0f, 1.0f, value);
  if (auto* text = GetComponent<ui::Text>()) text->color = white;
  if (auto* image = GetComponent<ui::Image>()) image->color = white;
}

void FadeTween::RegisterMethods(MethodTable<FadeTween>& t) { t.Add("SetValue", &FadeTween::SetValue); }

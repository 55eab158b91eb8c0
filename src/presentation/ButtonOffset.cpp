/*
 * Tweens the object's x and y scale to 0.9 on pointer down and to 1 on pointer up, passing the
 * current z as target so depth stays unchanged.
 */
#include "presentation/ButtonOffset.h"

#include "platform/Engine.h"

using namespace platform;

namespace {

void ScaleXY(GameObject& o, float xy, float duration) {
  TweenOptions options;
  options.time = duration;
  options.ease = Ease::EaseOutExpo;  // the library's default curve
  Engine::Get().tweens.ScaleTo(o, vec3(xy, xy, o.transform.LocalScale().z), options);
}

}  // namespace

void ButtonOffset::OnPointerDown(ui::PointerEventData&) { ScaleXY(gameObject(), 0.9f, duration); }

void ButtonOffset::OnPointerUp(ui::PointerEventData&) { ScaleXY(gameObject(), 1.0f, duration); }

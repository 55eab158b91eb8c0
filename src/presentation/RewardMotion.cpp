/*
 * Three independent motions that run on unscaled time. The pop-in and the count restart in
 * OnEnable, so hiding and showing the object plays them again.
 */
#include "presentation/RewardMotion.h"

#include "platform/Engine.h"
#include "platform/ui/Graphics.h"
#include "state/DataManager.h"

#include <fmt/format.h>

#include <algorithm>
#include <cmath>

using namespace platform;

// Taken once, before OnEnable shrinks the object; read later, it could capture a half-grown scale.
void PopIn::Awake() { restScale = transform().LocalScale(); }

void PopIn::OnEnable() {
  Engine& engine = Engine::Get();
  // A tween left from an earlier showing would otherwise compete with the new one.
  engine.tweens.Stop(gameObject(), TweenKind::Scale);
  transform().SetLocalScale(vec3(restScale.x * fromScale, restScale.y * fromScale, restScale.z));
  engine.tweens.ScaleTo(gameObject(), restScale,
                        {.time = time, .delay = delay, .ease = Ease::EaseOutBack, .ignoreTimeScale = true});
}

void SlowSpin::Update() {
  const vec3 angles = transform().LocalEulerAngles();
  transform().SetLocalEulerAngles(
      vec3(angles.x, angles.y,
           std::fmod(angles.z + degreesPerSecond * Engine::Get().time.unscaledDeltaTime, 360.0f)));
}

void LevelCountUp::OnEnable() {
  const DataManager* data = DataManager::Instance();
  target = data ? data->level : 0;
  elapsed = 0.0f;
  Write(0);
}

void LevelCountUp::Update() {
  if (shown == target) return;
  elapsed += Engine::Get().time.unscaledDeltaTime;
  // A time of zero or less jumps straight to the end.
  const float t = time > 0.0f ? std::min(1.0f, elapsed / time) : 1.0f;
  // Halfway through, the curve is at 0.875, so a target of 8 shows 7.
  Write(static_cast<int>(std::round(Evaluate(Ease::EaseOutCubic, t) * static_cast<float>(target))));
}

void LevelCountUp::Write(int level) {
  shown = level;
  if (auto* text = GetComponent<ui::Text>()) text->text = fmt::format("Lv {:02}", level);
}

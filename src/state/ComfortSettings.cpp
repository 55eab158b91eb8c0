/*
 * Keeps no copy of the player's choices: a getter reads the settings store when asked, and a
 * stored number outside its valid range falls back to the default. The setters pass through Save,
 * which writes the key, saves the store and calls Apply, so the engine's text scale, mirrored
 * sides and reduced motion follow at once. The remaining choices take effect when some caller next
 * asks for them.
 */
#include "state/ComfortSettings.h"

#include "platform/Tween.h"

#include <algorithm>

using namespace platform;

namespace {

int32_t Read(const char* key) { return Engine::Get().store().GetInt(key); }

}  // namespace

TextSpeed ComfortSettings::Speed() {
  const int32_t v = Read(KEY_TEXT_SPEED);
  return v >= 0 && v <= static_cast<int32_t>(TextSpeed::Instant) ? static_cast<TextSpeed>(v)
                                                                 : TextSpeed::Normal;
}

bool ComfortSettings::LargeText() { return Read(KEY_LARGE_TEXT) == 1; }

int32_t ComfortSettings::HoldDelayTenths() {
  // An out-of-range number falls to the minimum, not to the nearest limit: a stored 9 reads as 2,
  // while SetHoldDelayTenths(9) would store 6.
  const int32_t v = Read(KEY_HOLD_DELAY);
  return v >= HOLD_DELAY_MIN && v <= HOLD_DELAY_MAX ? v : HOLD_DELAY_MIN;
}

float ComfortSettings::ExtraHoldDelay() {
  // A stored 4 gives (4 - 2) * 0.1 = 0.2 s on top of the camera's own time.
  return static_cast<float>(HoldDelayTenths() - HOLD_DELAY_MIN) * 0.1f;
}

bool ComfortSettings::ReducedMotion() { return Read(KEY_REDUCED_MOTION) == 1; }
bool ComfortSettings::VibrationOff() { return Read(KEY_VIBRATION_OFF) == 1; }
bool ComfortSettings::LeftHanded() { return Read(KEY_LEFT_HANDED) == 1; }

void ComfortSettings::Save(const char* key, int32_t value) {
  Engine& engine = Engine::Get();
  engine.store().SetInt(key, value);
  engine.store().Save();
  Apply(engine);
}

void ComfortSettings::SetSpeed(TextSpeed speed) { Save(KEY_TEXT_SPEED, static_cast<int32_t>(speed)); }
void ComfortSettings::SetLargeText(bool on) { Save(KEY_LARGE_TEXT, on ? 1 : 0); }
void ComfortSettings::SetHoldDelayTenths(int32_t tenths) {
  Save(KEY_HOLD_DELAY, std::clamp(tenths, HOLD_DELAY_MIN, HOLD_DELAY_MAX));
}
void ComfortSettings::SetReducedMotion(bool on) { Save(KEY_REDUCED_MOTION, on ? 1 : 0); }
void ComfortSettings::SetVibrationOff(bool off) { Save(KEY_VIBRATION_OFF, off ? 1 : 0); }
void ComfortSettings::SetLeftHanded(bool on) { Save(KEY_LEFT_HANDED, on ? 1 : 0); }

void ComfortSettings::Apply(Engine& engine) {
  const SettingsStore& store = engine.store();
  engine.screen.textScale = store.GetInt(KEY_LARGE_TEXT) == 1 ? LARGE_TEXT_SCALE : 1.0f;
  engine.screen.mirrorSides = store.GetInt(KEY_LEFT_HANDED) == 1;
  engine.tweens.reducedMotion = store.GetInt(KEY_REDUCED_MOTION) == 1;
}

void ComfortSettings::RevealOverlay(GameObject& overlay) {
  overlay.SetActive(true);
  if (!ReducedMotion()) return;
  Engine& engine = Engine::Get();
  Colorable* picture = nullptr;
  // The first Colorable on the overlay is the one faded; without one the overlay simply appears.
  for (const auto& c : overlay.Components())
    if (auto* colour = dynamic_cast<Colorable*>(c.get()); colour && !picture) picture = colour;
  if (!picture) return;
  // The picture's own strength: its alpha, or where the fade of an earlier
  // reveal was taking it.
  float alpha = picture->GetColor().a;
  // If a fade to 0.8 has only reached 0.3, a second reveal must aim for 0.8 again; taking the
  // current 0.3 would leave the picture dim.
  for (const TweenManager::RunningTween& t : engine.tweens.Snapshot())
    if (t.target.get() == &overlay && t.kind == TweenKind::Color) alpha = t.amount.a;
  // It starts clear, and the fade brings it up from there.
  vec4 clear = picture->GetColor();
  clear.a = 0.0f;
  picture->SetColor(clear);
  engine.tweens.FadeTo(overlay, alpha,
                       {.time = CROSS_FADE_TIME, .ease = Ease::Linear, .ignoreTimeScale = true});
}

#pragma once
// The player's comfort and accessibility choices, kept in the settings store
// under keys of their own. A missing key reads as the game's own behaviour,
// so a save that never opened these settings plays exactly as before.

#include "platform/Engine.h"

#include <cstdint>

// How fast the story types its rows.
enum class TextSpeed : int32_t { Normal = 0, Slow = 1, Fast = 2, Instant = 3 };

class ComfortSettings {
 public:
  static constexpr const char* KEY_TEXT_SPEED = "KEY_COMFORT_TEXT_SPEED";  // TextSpeed
  static constexpr const char* KEY_LARGE_TEXT = "KEY_COMFORT_LARGE_TEXT";  // 1 larger
  // The camera's hold delay in tenths of a second, 2 to 6 (missing: 2).
  static constexpr const char* KEY_HOLD_DELAY = "KEY_COMFORT_HOLD_DELAY";
  static constexpr const char* KEY_REDUCED_MOTION = "KEY_COMFORT_REDUCED_MOTION";  // 1 reduced
  static constexpr const char* KEY_VIBRATION_OFF = "KEY_COMFORT_VIBRATION_OFF";    // 1 off
  static constexpr const char* KEY_LEFT_HANDED = "KEY_COMFORT_LEFT_HANDED";        // 1 mirrored

  static constexpr int32_t HOLD_DELAY_MIN = 2;  // tenths of a second
  static constexpr int32_t HOLD_DELAY_MAX = 6;
  // The larger text is this much larger, where its plate leaves room.
  static constexpr float LARGE_TEXT_SCALE = 1.2f;
  // Under reduced motion the camera follows its target at this share of its
  // usual rate.
  static constexpr float GENTLE_FOLLOW = 0.4f;
  // Under reduced motion a full-screen picture fades in over this long
  // (seconds of real time) instead of appearing at once.
  static constexpr float CROSS_FADE_TIME = 0.6f;

  [[nodiscard]] static TextSpeed Speed();
  [[nodiscard]] static bool LargeText();
  [[nodiscard]] static int32_t HoldDelayTenths();
  // Seconds added to a camera's own hold time: 0 at the default 0.2 s.
  [[nodiscard]] static float ExtraHoldDelay();
  [[nodiscard]] static bool ReducedMotion();
  [[nodiscard]] static bool VibrationOff();
  [[nodiscard]] static bool LeftHanded();

  // Each saves the store and applies the change at once.
  static void SetSpeed(TextSpeed speed);
  static void SetLargeText(bool on);
  static void SetHoldDelayTenths(int32_t tenths);
  static void SetReducedMotion(bool on);
  static void SetVibrationOff(bool off);
  static void SetLeftHanded(bool on);

  // Hands the choices that the engine carries out to the engine (the text
  // scale, the mirrored sides, the tweens' reduced motion). Called before
  // every scene is built and after every change.
  static void Apply(platform::Engine& engine);

  // Shows a full-screen picture: at once, or fading in under reduced motion.
  static void RevealOverlay(platform::GameObject& overlay);

 private:
  static void Save(const char* key, int32_t value);
};

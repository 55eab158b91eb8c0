#pragma once
// Short vibrations through SDL's haptics.

namespace platform {

// Vibrates for milliseconds when the machine has a rumble device; otherwise
// logs "Vibrate: N ms (no haptic device)" and does nothing. False when
// nothing vibrated.
bool VibrateWithHaptics(int milliseconds);

}  // namespace platform

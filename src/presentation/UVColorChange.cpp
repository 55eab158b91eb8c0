#include "presentation/UVColorChange.h"

#include "platform/Engine.h"

using namespace platform;

void UVColorChange::Start() {
  r = max;
  g = min;
  b = min;
  _Image = GetComponent<ui::Image>();
}

void UVColorChange::Advance(float d) {
  // The order of the tests matters: at each corner of the cycle two tests
  // hold, and the earlier one hands the colour on to the next phase.
  if (b <= min && g <= max)
    g += d;  // red to yellow
  else if (g >= max && r >= min)
    r -= d;  // yellow to green
  else if (b <= max && r <= min)
    b += d;  // green to cyan
  else if (g >= min && b >= max)
    g -= d;  // cyan to blue
  else if (g <= min && r <= max)
    r += d;  // blue to magenta
  else if (b >= min && r >= max)
    b -= d;  // magenta to red
}

void UVColorChange::Update() {
  Advance(time * Engine::Get().time.deltaTime);
  if (ui::Image* image = _Image.get()) image->color = vec4(r, g, b, 1.0f);
}

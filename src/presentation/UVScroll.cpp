#include "presentation/UVScroll.h"

#include "platform/Engine.h"

#include <cmath>

using namespace platform;

vec2 UVScroll::OffsetAt(double seconds, float speed) {
  const double turns = seconds * speed;
  // Wrapped from below too, so a negative speed drifts the other way.
  const auto f = static_cast<float>(turns - std::floor(turns));
  return vec2(f, -f);
}

void UVScroll::Start() { texRenderer = GetComponent<MeshRenderer>(); }

void UVScroll::Update() {
  MeshRenderer* renderer = texRenderer.get();
  if (!renderer || !renderer->sharedMaterial) return;
  renderer->sharedMaterial->SetTextureOffset("_MainTex", OffsetAt(Engine::Get().time.time, scrollSpeed));
}

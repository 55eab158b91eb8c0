#include "creatures/SquashSpring.h"

#include "platform/Engine.h"

#include <algorithm>
#include <cmath>
#include <numbers>

using namespace platform;

void SquashSpring::Play(GameObject& wumble) {
  GameObject* node = wumble.FindChild(MODEL_NODE);
  if (!node) return;
  SquashSpring* squash = wumble.GetComponent<SquashSpring>();
  if (!squash) squash = &wumble.AddComponent<SquashSpring>();
  squash->model = ObjectHandle(node);
  squash->Restart();
}

void SquashSpring::Restart() {
  GameObject* node = model.get();
  if (!node) return;
  // A tap in the middle of a squash starts it again from the model's own
  // scale, not from the squashed one, so squashes never add up.
  if (!playing) rest = node->transform.LocalScale();
  elapsed = 0.0f;
  playing = true;
}

float SquashSpring::HeightFactor(float u) {
  u = std::clamp(u, 0.0f, 1.0f);
  // Down fast, up past the height at half way, a small dip, then still: a
  // sine of one and a half turns under an envelope that dies to nothing.
  const float envelope = (1.0f - u) * (1.0f - u);
  return 1.0f - DEPTH * std::sin(3.0f * std::numbers::pi_v<float> * u) * envelope / 0.74f;
}

void SquashSpring::Apply(float u) {
  GameObject* node = model.get();
  if (!node) return;
  const float h = HeightFactor(u);
  // Wider as it flattens and narrower as it stretches, near its volume.
  const float w = 1.0f / std::sqrt(h);
  node->transform.SetLocalScale(vec3(rest.x * w, rest.y * h, rest.z * w));
}

void SquashSpring::Update() {
  if (!playing) return;
  elapsed += Engine::Get().time.deltaTime;
  if (elapsed >= DURATION) {
    playing = false;
    if (GameObject* node = model.get()) node->transform.SetLocalScale(rest);
    return;
  }
  Apply(elapsed / DURATION);
}

void SquashSpring::OnDisable() {
  if (!playing) return;
  playing = false;
  if (GameObject* node = model.get()) node->transform.SetLocalScale(rest);
}

#pragma once
// A tapped wumble's answer on its body: a quick squash, a spring back up past
// its height and a settle, on the model's skeleton node ("metarig"), so that
// the scale the size magics give the wumble itself is left alone. Each tap
// starts it again from the model's own scale, and it always ends there.

#include "platform/Object.h"

class SquashSpring : public platform::Behaviour<SquashSpring> {
  WUMBLES_COMPONENT(SquashSpring)

 public:
  // Seconds of game time from the tap to the model's own scale again.
  static constexpr float DURATION = 0.45f;
  // How far the first squash flattens the model (a share of its height).
  static constexpr float DEPTH = 0.2f;
  // The node that squashes, under the wumble.
  static constexpr const char* MODEL_NODE = "metarig";

  // Squashes the wumble's model, adding this component to it on its first
  // tap. Nothing happens to a wumble without the model node.
  static void Play(platform::GameObject& wumble);

  void Update() override;
  void OnDisable() override;

  [[nodiscard]] bool IsPlaying() const { return playing; }
  // The model's own scale, as it was before the first squash.
  [[nodiscard]] platform::vec3 RestScale() const { return rest; }
  // The height factor at u (0 to 1) of the way through: 1 at both ends,
  // below 1 in the squash, above it in the spring.
  [[nodiscard]] static float HeightFactor(float u);

 private:
  void Restart();
  void Apply(float u);

  platform::ObjectHandle model;
  platform::vec3 rest{1.0f};
  float elapsed = 0.0f;
  bool playing = false;
};

#pragma once

#include "platform/render/Renderers.h"

// Drifts the main texture of a renderer's shared material diagonally: one
// whole repeat every 1 / scrollSpeed seconds of game time. The material is
// shared, so every object drawn with it drifts together.
class UVScroll : public platform::Behaviour<UVScroll> {
  WUMBLES_COMPONENT(UVScroll)

 public:
  // Repeats per second.
  float scrollSpeed = 0.1f;
  // The renderer on the same object (found on the first frame).
  platform::Ref<platform::MeshRenderer> texRenderer;

  void Start() override;
  void Update() override;

  // The texture offset at a time: (f, -f) with f = time x speed wrapped into 0..1.
  [[nodiscard]] static platform::vec2 OffsetAt(double seconds, float speed);

  void RemapReferences(const platform::ReferenceMap& map) override { map.Remap(texRenderer); }
};

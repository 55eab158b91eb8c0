#pragma once
// The full-screen cover of a scene change. Each scene opens by fading its
// cover away (the tutorial starts uncovered); a scene change closes it over
// animTime before the next scene replaces the whole scene.

#include "platform/Coroutine.h"
#include "state/SceneSingleton.h"

class TransitionManager : public SceneSingleton<TransitionManager> {
  WUMBLES_COMPONENT(TransitionManager)

 public:
  // The cover; it carries the canvas group whose alpha the transition drives.
  platform::ObjectHandle transitionGroup;
  // Seconds of game time of one transition.
  float animTime = 0.8f;

  void Start() override;

  // _open true reveals the scene (the cover ends switched off); false
  // covers it (the cover stays on at its last alpha until the load).
  [[nodiscard]] platform::Task AnimTransition(bool _open);

  void RemapReferences(const platform::ReferenceMap& map) override;
};

#pragma once
// Keeps an overlay mark on the television: every frame this overlay object
// moves to where the main camera sees touchTvTarget, through the overlay
// camera, at depth 0.

#include "platform/Camera.h"
#include "platform/Object.h"

class FollowTVpos : public platform::Behaviour<FollowTVpos> {
  WUMBLES_COMPONENT(FollowTVpos)

 public:
  platform::ObjectHandle touchTvTarget;      // the television ("TvScreen")
  platform::Ref<platform::Camera> Camera2D;  // the overlay camera

  void Update() override;
  void RemapReferences(const platform::ReferenceMap& map) override;
};

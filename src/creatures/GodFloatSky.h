#pragma once
// The god's slow float: up by floatValue and back, 2 s each way, for as
// long as the component lives; optionally turned towards the main camera.

#include "platform/Object.h"

class GodFloatSky : public platform::Behaviour<GodFloatSky> {
  WUMBLES_COMPONENT(GodFloatSky)

 public:
  bool isLookAtCam = false;
  float floatValue = 0.1f;

  void Update() override;
};

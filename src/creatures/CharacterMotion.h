#pragma once
// What the room knows of one wumble: its number, the hearts it gives when
// popped and whether it arrived asleep. The wandering and acting of a
// wumble live here too once its behaviour is built; the motion is switched
// off (disabled) for wumbles that stand at their fixed place.

#include "platform/Object.h"

#include <cstdint>

class CharacterMotion : public platform::Behaviour<CharacterMotion> {
  WUMBLES_COMPONENT(CharacterMotion)

 public:
  int32_t myWumbleNo = 0;
  int32_t myWumbleHeart = 0;
  bool Sleep = false;
};

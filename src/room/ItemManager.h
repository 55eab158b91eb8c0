#pragma once
// The compass and the wands, and the effects of their magic. This part holds
// the cool-down timers and the effects that other managers apply directly.

#include "state/SceneSingleton.h"

class ItemManager : public SceneSingleton<ItemManager> {
  WUMBLES_COMPONENT(ItemManager)

 public:
  bool canUseCompass = false;
  bool canUseWand = false;

  // The compass's wait starts again now (not saved).
  void ResetCompassTimer();
  // The wand's wait starts again now; saved under "lastWandTimeData".
  void ResetWandTimer();
  // The game speed: global time scale and music pitch; 1 is normal.
  void MagicTimeSpeed(float value);
  // The size of every wumble in the room and of later arrivals; 5 doubles
  // and 20 triples the hearts of the wumbles now in the room.
  void MagicScale(float value);

  static void RegisterMethods(platform::MethodTable<ItemManager>& t);
};

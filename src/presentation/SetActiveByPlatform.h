#pragma once

#include "platform/Object.h"

// Shows its object only on the phone platforms whose flag is set (a store
// link for one platform, say). On its first frame the object is switched by
// the flag of the platform the game runs on; on a desktop build, which is
// neither, the object keeps the state the scene gave it.
class SetActiveByPlatform : public platform::Behaviour<SetActiveByPlatform> {
  WUMBLES_COMPONENT(SetActiveByPlatform)

 public:
  enum class Platform { Desktop, IOS, Android };

  bool iOS = false;
  bool android = false;
  // The platform deciding (this build's; a test may pretend another).
  Platform runningPlatform = ThisPlatform();

  void Start() override;

  // The platform this build was made for.
  [[nodiscard]] static Platform ThisPlatform();
};

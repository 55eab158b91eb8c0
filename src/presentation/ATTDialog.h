#pragma once
// The whole of the first scene: it forwards to the title at once. (A
// platform that asks for the player's consent before tracking would ask
// here; the desktop and test builds have nothing to ask.)

#include "platform/Object.h"

class ATTDialog : public platform::Behaviour<ATTDialog> {
  WUMBLES_COMPONENT(ATTDialog)

 public:
  void Awake() override;
  void ChangeNextScene();

  static void RegisterMethods(platform::MethodTable<ATTDialog>& t);
};

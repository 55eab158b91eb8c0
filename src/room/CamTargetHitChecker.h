#pragma once
// Reports the camera target's contacts to the scene's camera. The camera
// target is the small body that the gestures push about the room: touching
// a wall or the furniture makes the camera push it by velocity instead of
// moving it straight (so it slides along), with a knock and a short
// vibration; flying into food collects it.

#include "platform/Object.h"
#include "room/MoveCamera.h"

// The scene the checker serves (a scene setting).
enum class MyScene { Tutorial = 0, Main = 1 };

class CamTargetHitChecker : public platform::Behaviour<CamTargetHitChecker> {
  WUMBLES_COMPONENT(CamTargetHitChecker)

 public:
  MyScene myScene = MyScene::Main;
  platform::Ref<MoveCamera> moveCamera;       // the room's camera ("Main")
  platform::ObjectHandle tutorialMoveCamera;  // the tutorial's camera rig ("Tutorial")

  void OnCollisionEnter(const platform::Collision& collision) override;
  void OnCollisionExit(const platform::Collision& collision) override;
  void OnTriggerEnter(platform::GameObject& other) override;

  void RemapReferences(const platform::ReferenceMap& map) override;
};

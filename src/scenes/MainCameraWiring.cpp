// The room camera: MoveCamera on the rig (the main camera's parent), the
// hit checker on the camera-target body, and the mark kept on the television.

#include "platform/physics/Physics.h"
#include "room/CamTargetHitChecker.h"
#include "room/FollowTVpos.h"
#include "room/MoveCamera.h"
#include "scenes/MainWiring.h"

namespace scenes {

using namespace platform;

void WireCamera(MainParts& parts) {
  if (!parts.rig || !parts.camTarget) return;
  const MainLayout& ui = parts.ui;

  auto& move = parts.rig->AddComponent<MoveCamera>();
  move.touchMark = ui.touchMark;
  move.holdMark = ui.holdMark;
  move.aimingMark = ui.aimingMark;
  move.aimingOffBtn = ui.aimingOffBtn;
  move.Camera2D = parts.overlayCamera;
  if (parts.mainCamera) move.camTransform = &parts.mainCamera->gameObject();
  move.myTargetTransform = parts.camTarget;
  move.myTargetRigidbody = parts.camTarget->GetComponent<Rigidbody>();

  // The new-wumble label rides on the aiming mark: it shows above the aimed
  // wumble and goes with the mark when the aiming ends.
  if (ui.AimingNew && ui.aimingMark) ui.AimingNew->SetParent(ui.aimingMark, false);

  auto& hits = parts.camTarget->AddComponent<CamTargetHitChecker>();
  hits.myScene = MyScene::Main;
  hits.moveCamera = &move;

  if (ui.tvMark) {
    auto& follow = ui.tvMark->AddComponent<FollowTVpos>();
    follow.touchTvTarget = parts.world.Find("TvScreen");
    follow.Camera2D = parts.overlayCamera;
  }
}

}  // namespace scenes

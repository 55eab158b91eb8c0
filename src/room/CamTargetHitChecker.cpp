#include "room/CamTargetHitChecker.h"

#include "platform/Engine.h"
#include "platform/Log.h"
#include "presentation/SoundManager.h"
#include "world/Food.h"

using namespace platform;

namespace {

// The knock of the camera against the room.
void Knock() {
  if (SoundManager* sound = SoundManager::Instance()) {
    sound->PlaySE(sound->SE_hit_wall);
    sound->VibrateShort();
  }
}

}  // namespace

void CamTargetHitChecker::OnCollisionEnter(const Collision& collision) {
  const GameObject* other = collision.other.get();
  const bool ground = other && (other->CompareTag("Floor") || other->CompareTag("ResetArea"));
  if (myScene == MyScene::Main) {
    MoveCamera* camera = moveCamera.get();
    if (!camera) return;
    camera->boolHit = true;
    Knock();
    // On the floor the vertical slide starts again from zero, so that the
    // finger's offset no longer pushes the target into the ground.
    if (ground) camera->RestartVerticalSlide();
  } else if (tutorialMoveCamera) {
    tutorialMoveCamera->SendMessage("CamTargetHitEnter", ground);
    Knock();
  }
}

void CamTargetHitChecker::OnCollisionExit(const Collision& /*collision*/) {
  if (myScene == MyScene::Main) {
    if (MoveCamera* camera = moveCamera.get()) camera->boolHit = false;
  } else if (tutorialMoveCamera) {
    tutorialMoveCamera->SendMessage("CamTargetHitExit");
  }
}

void CamTargetHitChecker::OnTriggerEnter(GameObject& other) {
  if (myScene == MyScene::Tutorial && other.name == "CamLookPos" && tutorialMoveCamera) {
    tutorialMoveCamera->SendMessage("CamLookPosFound");
  }
  // The view collects food by flying into it.
  if (other.CompareTag("Food"))
    if (Food* food = other.GetComponent<Food>()) food->GetFood();
}

void CamTargetHitChecker::RemapReferences(const ReferenceMap& map) {
  map.Remap(moveCamera);
  map.Remap(tutorialMoveCamera);
}

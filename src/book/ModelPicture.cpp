#include "book/ModelPicture.h"

#include "platform/Camera.h"
#include "platform/ui/Graphics.h"

using namespace platform;

void ModelPicture::Awake() { SetCamera(continuous); }

void ModelPicture::RequestShot() {
  pending = true;
  SetCamera(true);
}

void ModelPicture::Update() {
  const GameObject* shown = view.get();
  if (continuous) {
    // A view whose picture is switched off (a food not reached yet) needs none.
    const auto* graphic = shown ? shown->GetComponent<ui::Graphic>() : nullptr;
    const bool on = shown && shown->ActiveInHierarchy() && (!graphic || graphic->Enabled());
    SetCamera(on);
    if (!on) return;
    pending = false;
  } else if (pending) {
    // The camera draws this frame; it is switched off in the next one.
    pending = false;
  } else {
    SetCamera(false);
    return;
  }
  ++shots;
  if (GameObject* v = view.get(); v && !v->ActiveSelf()) v->SetActive(true);
  if (GameObject* s = standIn.get(); s && s->ActiveSelf()) s->SetActive(false);
}

void ModelPicture::SetCamera(bool on) {
  if (auto* camera = GetComponent<Camera>(); camera && camera->Enabled() != on) camera->SetEnabled(on);
}

void ModelPicture::RemapReferences(const ReferenceMap& map) {
  map.Remap(view);
  map.Remap(standIn);
}

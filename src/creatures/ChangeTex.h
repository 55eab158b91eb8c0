#pragma once
// Dresses a fresh clone of the wumble template as one particular wumble:
// its texture on the body and on every part, the extra parts it wears
// (head, body, hand, face) on their bones, and the special material
// (reflective, gold, clear or flat) of the wumbles that have one.

#include "platform/render/Material.h"
#include "state/SceneSingleton.h"

#include <memory>

class ChangeTex : public SceneSingleton<ChangeTex> {
  WUMBLES_COMPONENT(ChangeTex)

 public:
  std::shared_ptr<platform::Material> mat_Reflect, mat_Gold, mat_Clear, mat_Flat;

  // Loads the four special materials.
  void Start() override;

  // For the 3D views.
  void SelectTexture(platform::GameObject& wumble, int num);
  // For the picture book's overlay view: every "BODY" goes to the UI layer.
  void SelectTextureFor2DCamera(platform::GameObject& wumble, int num);

 private:
  void Dress(platform::GameObject& wumble, int num, bool overlay);
  void LoadMaterials();
  bool loaded = false;
};

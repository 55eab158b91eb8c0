#pragma once
// Gives an instantiated model its renderers: each mesh node gets a
// MeshRenderer (a SkinnedMeshRenderer when it has a skin) with the model's
// own materials and textures. Meshes, materials and textures are made once
// per loaded model and shared by every copy, so a room full of wumbles
// uploads the wumble's mesh once.

#include "platform/anim/Model.h"

namespace platform {

// Build options whose onMesh adds the renderers (to pass to InstantiateModel
// or CreateModelTemplate); extra is called after, when given.
[[nodiscard]] ModelBuildOptions RenderedModelOptions(bool physicsFromExtras = false,
                                                     std::function<void(GameObject&, ModelPart&)> extra = {});

// Adds the renderers to one mesh node of an instantiated model.
void AddModelRenderer(GameObject& node, ModelPart& part);

}  // namespace platform

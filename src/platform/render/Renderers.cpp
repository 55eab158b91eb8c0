/*
 * Keeps a material shared between renderers until one of them changes it, computes skinning
 * matrices from the bones' current transforms, and registers the file loaders for textures and
 * materials.
 */
#include "platform/render/Renderers.h"

#include "platform/Resources.h"

namespace platform {

MeshRenderer::MeshRenderer(const MeshRenderer& other)
    : Behaviour(other),
      Colorable(other),
      mesh(other.mesh),
      sharedMaterial(other.ownsInstance && other.sharedMaterial ? other.sharedMaterial->Clone()
                                                                : other.sharedMaterial),
      castShadows(other.castShadows),
      ownsInstance(other.ownsInstance) {}

// Clones at most once while ownsInstance stays set; with no material at all it starts from a
// default one, so the reference is valid.
Material& MeshRenderer::GetMaterial() {
  if (!ownsInstance || !sharedMaterial) {
    sharedMaterial = sharedMaterial ? sharedMaterial->Clone() : std::make_shared<Material>();
    ownsInstance = true;
  }
  return *sharedMaterial;
}

// Reading never makes an instance, while SetColor does.
vec4 MeshRenderer::GetColor() const { return sharedMaterial ? sharedMaterial->color : vec4(1.0f); }
void MeshRenderer::SetColor(vec4 c) { GetMaterial().color = c; }

std::vector<mat4> SkinnedMeshRenderer::JointMatrices() const {
  std::vector<mat4> out(bones.size(), mat4(1.0f));
  // A lost bone keeps the identity from above; a joint without an inverse bind matrix uses its
  // bone's world matrix alone.
  for (size_t i = 0; i < bones.size(); ++i)
    if (GameObject* bone = bones[i].get())
      out[i] = bone->transform.LocalToWorld() *
               (i < inverseBindMatrices.size() ? inverseBindMatrices[i] : mat4(1.0f));
  return out;
}

void SkinnedMeshRenderer::RemapReferences(const ReferenceMap& map) {
  for (ObjectHandle& b : bones) map.Remap(b);
  map.Remap(rootBone);
}

void RegisterRenderResources(Resources& resources) {
  resources.RegisterLoader<Texture>({".png", ".jpg"}, [](const std::filesystem::path& file) {
    // A texture that failed to load is handed on as null.
    auto t = Texture::Load(file.string());
    return t->LoadFailed() ? nullptr : t;
  });
  resources.RegisterLoader<Material>(
      {".json"}, [](const std::filesystem::path& file) { return Material::Load(file.string()); });
}

RenderSettings* RenderSettings::Find(const World& world) { return world.FindObjectOfType<RenderSettings>(); }

}  // namespace platform

#pragma once
// What the renderer draws: meshes with materials, lights, the scene's
// ambient colour and sky, and the camera add-ons (a picture target and the
// screen blur). All are plain components; the renderer finds them each frame.

#include "platform/Object.h"
#include "platform/Tween.h"
#include "platform/render/Material.h"
#include "platform/render/Mesh.h"
#include "platform/render/Texture.h"

#include <memory>
#include <vector>

namespace platform {

// A static mesh drawn at its object's transform.
class MeshRenderer : public Behaviour<MeshRenderer>, public Colorable {
  WUMBLES_COMPONENT(MeshRenderer)

 public:
  MeshRenderer() = default;
  // A copy (Instantiate) gets its own instance when the original had one.
  MeshRenderer(const MeshRenderer& other);

  std::shared_ptr<Mesh> mesh;
  std::shared_ptr<Material> sharedMaterial;
  bool castShadows = false;  // a soft round shadow on the floor below it

  // This renderer's own material: copied from the shared one on first use,
  // so changes stay on this renderer.
  Material& GetMaterial();
  [[nodiscard]] const Material* CurrentMaterial() const { return sharedMaterial.get(); }

  [[nodiscard]] vec4 GetColor() const override;
  void SetColor(vec4 color) override;

 protected:
  bool ownsInstance = false;
};

// A mesh bent by a skeleton. bones[i] is the object of joint i; the vertex
// weights of Mesh::joints refer to these indices. inverseBindMatrices[i]
// takes a vertex from the mesh's space into joint i's space at bind time.
// Skinned vertices end up in world space; the object's own transform does
// not move them.
class SkinnedMeshRenderer : public Behaviour<SkinnedMeshRenderer, MeshRenderer> {
  WUMBLES_COMPONENT(SkinnedMeshRenderer)

 public:
  std::vector<ObjectHandle> bones;
  std::vector<mat4> inverseBindMatrices;
  ObjectHandle rootBone;

  // bone world matrix x inverse bind matrix, per joint (identity for a lost bone).
  [[nodiscard]] std::vector<mat4> JointMatrices() const;
  void RemapReferences(const ReferenceMap& map) override;
};

enum class LightType { Directional, Point };

// The sun (directional: light travels along the object's forward) or a
// point light (ceiling lamp, television glow, entrance light). Switch it
// with SetEnabled or by its object.
class Light : public Behaviour<Light>, public Colorable {
  WUMBLES_COMPONENT(Light)

 public:
  LightType type = LightType::Point;
  vec4 color{1.0f};
  float intensity = 1.0f;
  float range = 10.0f;  // point lights: no light beyond this distance

  [[nodiscard]] vec4 GetColor() const override { return color; }
  void SetColor(vec4 c) override { color = c; }
};

// The scene's lighting: ambient colour and sky. One per scene, placed by the
// scene set-up; Find gives it (or null).
class RenderSettings : public Behaviour<RenderSettings> {
  WUMBLES_COMPONENT(RenderSettings)

 public:
  vec4 ambientLight{0.4f, 0.4f, 0.45f, 1.0f};
  // How much of their hue the ambient and the sun's colours keep when they
  // light the scene: 1 as given, 0 grey of the same brightness. A little
  // below 1 keeps coloured daylight from tinting every surface.
  float lightSaturation = 1.0f;
  std::shared_ptr<Material> skybox;  // look Sky; empty: the cameras' background colour

  [[nodiscard]] static RenderSettings* Find(const World& world);
};

// Makes the camera on the same object draw into a picture instead of the
// screen (the picture book's model view, shown by a raw image).
class CameraTarget : public Behaviour<CameraTarget> {
  WUMBLES_COMPONENT(CameraTarget)

 public:
  std::shared_ptr<RenderTexture> texture;
};

// A soft blur over what the camera on the same object drew; on while enabled.
class BlurEffect : public Behaviour<BlurEffect> {
  WUMBLES_COMPONENT(BlurEffect)

 public:
  float radius = 2.0f;  // in half-resolution pixels per pass
  int iterations = 2;
  vec4 tint{1.0f};  // multiplied in (a slight dimming reads well under panels)
};

class Resources;
// Teaches the resources to load textures (.png, .jpg) and material files (.json).
void RegisterRenderResources(Resources& resources);

}  // namespace platform

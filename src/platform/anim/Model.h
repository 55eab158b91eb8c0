#pragma once
// Models as scene objects: every node of a loaded model becomes an object
// named after it, so bones are ordinary objects ("metarig/hips/spine/neck/
// head" is a child path of the model's root) that parts can be attached to
// and whose positions can be read. Mesh nodes carry a ModelPart.

#include "platform/Engine.h"
#include "platform/anim/ModelData.h"

#include <functional>
#include <memory>
#include <vector>

namespace platform {

// A mesh node of an instantiated model: which mesh it shows and, when
// skinned, the objects of its skin's joints.
class ModelPart : public Behaviour<ModelPart> {
  WUMBLES_COMPONENT(ModelPart)
 public:
  std::shared_ptr<const ModelData> model;
  int mesh = -1;
  int skin = -1;
  std::vector<ObjectHandle> bones;  // bones[i] is joint i of the skin

  [[nodiscard]] const MeshData* Mesh() const;
  [[nodiscard]] const SkinData* Skin() const;
  // Per joint: the bone's world matrix times its inverse bind matrix
  // (identity for a lost bone); skinned vertices land in world space.
  [[nodiscard]] std::vector<mat4> JointMatrices() const;
  void RemapReferences(const ReferenceMap& map) override;
};

struct TriangleMesh;

struct ModelBuildOptions {
  // Called for every mesh node once the whole tree exists (for example to
  // add the renderer's mesh renderers).
  std::function<void(GameObject& node, ModelPart& part)> onMesh;
  // Reads each node's extras: "tag", "layer" (a layer name), "collider"
  // ("box" with "size", "sphere" with "radius", "capsule" with "radius" and
  // "height", "mesh": the node's own triangles; "center" in glTF space;
  // "trigger"), "rigidbody" (with "mass") and "characterController"
  // ({"radius", "height", "center"}); adds the matching components.
  bool physicsFromExtras = false;
};

// The triangles of a mesh (all its primitives) for a MeshCollider.
[[nodiscard]] std::shared_ptr<const TriangleMesh> ColliderMesh(const MeshData& mesh);

// Builds the model's object tree under parent (or as a root) and returns
// its root object. With one top node that node is the root; with several a
// root named after the file holds them.
GameObject& InstantiateModel(World& world, const std::shared_ptr<const ModelData>& model,
                             GameObject* parent = nullptr, const ModelBuildOptions& options = {});
// The same as a template (for Instantiate).
GameObject& CreateModelTemplate(World& world, const std::shared_ptr<const ModelData>& model,
                                const ModelBuildOptions& options = {});

}  // namespace platform

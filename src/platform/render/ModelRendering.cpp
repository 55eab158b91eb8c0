/*
 * Turns the parts of a loaded model into renderers on game objects. AddModelRenderer looks up the
 * model's GpuData entry, then Fill asks MeshOf and MaterialOf for the shared objects, which are
 * made on first request and found in the entry's maps afterwards. The entry holds them by shared
 * pointer, so they stay until a later GpuData call finds the model gone. The static cache has no
 * lock, so calls must not overlap.
 */
#include "platform/render/ModelRendering.h"

#include "platform/render/Material.h"
#include "platform/render/Mesh.h"
#include "platform/render/Renderers.h"
#include "platform/render/Texture.h"

#include <map>
#include <tuple>

namespace platform {
namespace {

// What one loaded model turned into on the GPU side, shared by its copies.
struct ModelGpuData {
  std::map<std::pair<int, int>, std::shared_ptr<Mesh>> meshes;  // (mesh, primitive)
  std::map<int, std::shared_ptr<Material>> materials;
  std::map<int, std::shared_ptr<Texture>> textures;
};

ModelGpuData& GpuData(const std::shared_ptr<const ModelData>& model) {
  // Keyed by the model data, which the model's parts keep alive; entries of
  // models nobody holds any more are dropped.
  static std::map<const ModelData*, std::pair<std::weak_ptr<const ModelData>, ModelGpuData>> cache;
  // Sweeping comes before the lookup: were a dead model's address reused by a new one, the old
  // entry would hand out the wrong meshes. An entry just made by cache[] has an empty weak
  // pointer, which counts as expired, so it must get its model before the next sweep.
  for (auto it = cache.begin(); it != cache.end();) {
    if (it->second.first.expired())
      it = cache.erase(it);
    else
      ++it;
  }
  auto& entry = cache[model.get()];
  entry.first = model;
  return entry.second;
}

std::shared_ptr<Mesh> MeshOf(const ModelData& model, int mesh, int primitive, ModelGpuData& gpu) {
  auto& slot = gpu.meshes[{mesh, primitive}];
  if (slot) return slot;
  const MeshData& m = model.meshes[static_cast<size_t>(mesh)];
  const PrimitiveData& p = m.primitives[static_cast<size_t>(primitive)];
  slot = std::make_shared<Mesh>();
  slot->name = m.name;
  slot->positions = p.positions;
  slot->normals = p.normals;
  slot->uvs = p.uvs;
  slot->joints = p.joints;
  slot->weights = p.weights;
  slot->indices = p.indices;
  // Absent or miscounted normals are replaced by computed ones: 0 normals for 24 positions leads
  // here.
  if (slot->normals.size() != slot->positions.size()) slot->RecalculateNormals();
  return slot;
}

std::shared_ptr<Material> MaterialOf(const ModelData& model, int index, ModelGpuData& gpu) {
  auto& slot = gpu.materials[index];
  if (slot) return slot;
  slot = std::make_shared<Material>();
  // An index such as -1 leaves a default Material in the slot, so primitives with that index share
  // it too.
  if (index < 0 || static_cast<size_t>(index) >= model.materials.size()) return slot;
  const MaterialData& d = model.materials[static_cast<size_t>(index)];
  slot->name = d.name;
  slot->color = d.baseColor;
  slot->doubleSided = d.doubleSided;
  if (d.alphaMode == "BLEND") slot->blend = BlendMode::Alpha;
  const int image = d.baseColorTexture;
  if (image >= 0 && static_cast<size_t>(image) < model.images.size()) {
    auto& texture = gpu.textures[image];
    // Materials naming the same image share one texture. An image without pixels leaves the slot
    // null, and mainTexture with it.
    if (!texture) {
      const ImageData& img = model.images[static_cast<size_t>(image)];
      if (!img.pixels.empty())
        texture = Texture::FromImage(img.width, img.height, img.components, img.pixels);
    }
    slot->mainTexture = texture;
  }
  return slot;
}

void Fill(MeshRenderer& r, const ModelData& model, const ModelPart& part, int primitive, ModelGpuData& gpu) {
  const PrimitiveData& p =
      model.meshes[static_cast<size_t>(part.mesh)].primitives[static_cast<size_t>(primitive)];
  r.mesh = MeshOf(model, part.mesh, primitive, gpu);
  r.sharedMaterial = MaterialOf(model, p.material, gpu);
}

}  // namespace

void AddModelRenderer(GameObject& node, ModelPart& part) {
  if (!part.model || !part.Mesh()) return;
  const ModelData& model = *part.model;
  ModelGpuData& gpu = GpuData(part.model);
  const auto& primitives = part.Mesh()->primitives;
  // With three primitives on a node named "Hat", the first stays on the node and the others go to
  // children "Hat#1" and "Hat#2".
  for (size_t i = 0; i < primitives.size(); ++i) {
    // One renderer per object: later primitives (other materials) go on children.
    GameObject& holder =
        i == 0 ? node : node.GetWorld().CreateObject(node.name + "#" + std::to_string(i), &node);
    if (part.Skin()) {
      auto& r = holder.AddComponent<SkinnedMeshRenderer>();
      Fill(r, model, part, static_cast<int>(i), gpu);
      // Bones come from this part, so copies that share one mesh can still bend separately.
      r.bones = part.bones;
      r.inverseBindMatrices = part.Skin()->inverseBindMatrices;
      r.rootBone = part.bones.empty() ? ObjectHandle() : part.bones.front();
    } else {
      Fill(holder.AddComponent<MeshRenderer>(), model, part, static_cast<int>(i), gpu);
    }
  }
}

ModelBuildOptions RenderedModelOptions(bool physicsFromExtras,
                                       std::function<void(GameObject&, ModelPart&)> extra) {
  ModelBuildOptions options;
  options.physicsFromExtras = physicsFromExtras;
  options.onMesh = [extra = std::move(extra)](GameObject& node, ModelPart& part) {
    AddModelRenderer(node, part);
    if (extra) extra(node, part);
  };
  return options;
}

}  // namespace platform

/*
 * Turns loaded model data into a tree of scene objects and later answers what a mesh node shows
 * and where its joints are. Both public builders run Build, which creates objects parents first,
 * then adds components from the extras if asked, then the ModelParts, and calls onMesh last. The
 * order matters because a skin names its joints by node index, and these can become object handles
 * only once the tree exists. A ModelPart shares ownership of the model data, so the pointers from
 * Mesh and Skin stay valid while it holds that model.
 */
#include "platform/anim/Model.h"

#include "platform/Layers.h"
#include "platform/Log.h"
#include "platform/physics/Physics.h"

#include <nlohmann/json.hpp>

namespace platform {

const MeshData* ModelPart::Mesh() const {
  return model && mesh >= 0 && mesh < static_cast<int>(model->meshes.size())
             ? &model->meshes[static_cast<size_t>(mesh)]
             : nullptr;
}

const SkinData* ModelPart::Skin() const {
  return model && skin >= 0 && skin < static_cast<int>(model->skins.size())
             ? &model->skins[static_cast<size_t>(skin)]
             : nullptr;
}

// A part without a valid skin gives an empty vector. Otherwise the result has one matrix per bone,
// and a lost bone still takes up its place, since vertices pick their matrix by joint number.
std::vector<mat4> ModelPart::JointMatrices() const {
  std::vector<mat4> out;
  const SkinData* s = Skin();
  if (!s) return out;
  out.reserve(bones.size());
  for (size_t i = 0; i < bones.size(); ++i) {
    const GameObject* b = bones[i].get();
    out.push_back(b && i < s->inverseBindMatrices.size()
                      ? b->transform.LocalToWorld() * s->inverseBindMatrices[i]
                      : mat4(1.0f));
  }
  return out;
}

// The bones are the only object handles this class declares; another one added later has to go
// through the map here too.
void ModelPart::RemapReferences(const ReferenceMap& map) {
  for (ObjectHandle& b : bones) map.Remap(b);
}

std::shared_ptr<const TriangleMesh> ColliderMesh(const MeshData& mesh) {
  auto out = std::make_shared<TriangleMesh>();
  for (const PrimitiveData& p : mesh.primitives) {
    // Indices count from the start of their own primitive, so they are shifted by the vertices
    // already copied: after a first primitive of 24 vertices, index 0 of the second becomes 24.
    const auto base = static_cast<uint32_t>(out->vertices.size());
    out->vertices.insert(out->vertices.end(), p.positions.begin(), p.positions.end());
    for (uint32_t i : p.indices) out->indices.push_back(base + i);
  }
  return out;
}

namespace {

vec3 Vec(const nlohmann::json& j, vec3 fallback) {
  // One bad element rejects the whole vector, so the result never mixes file values with fallback
  // values.
  if (!j.is_array() || j.size() != 3) return fallback;
  for (const auto& v : j)
    if (!v.is_number()) return fallback;
  return {j[0].get<float>(), j[1].get<float>(), j[2].get<float>()};
}

// Strings, null, arrays and objects count as false, even the text "true".
bool Truthy(const nlohmann::json& j) {
  return j.is_boolean() ? j.get<bool>() : j.is_number() ? j.get<double>() != 0 : false;
}

// Components that the node's extras ask for.
void ApplyExtras(GameObject& o, const NodeData& n, const ModelData& d) {
  if (n.extras.empty()) return;
  nlohmann::json ex;
  try {
    ex = nlohmann::json::parse(n.extras);
  } catch (const nlohmann::json::exception&) {
    Log::Warningf("Model: {}: node {} has extras that are not JSON", d.source, n.name);
    return;
  }
  if (!ex.is_object()) return;
  if (auto t = ex.find("tag"); t != ex.end() && t->is_string()) o.tag = t->get<std::string>();
  if (auto l = ex.find("layer"); l != ex.end() && l->is_string()) {
    const int layer = NameToLayer(l->get<std::string>());
    if (layer >= 0)
      o.layer = layer;
    else
      Log::Warningf("Model: {}: node {} names an unknown layer '{}'", d.source, n.name,
                    l->get<std::string>());
  }
  // glTF space to game space: x is negated.
  const vec3 c = Vec(ex.value("center", nlohmann::json()), vec3(0.0f)) * vec3(-1, 1, 1);
  const bool trigger = Truthy(ex.value("trigger", nlohmann::json(false)));
  const std::string kind = ex.value("collider", "");
  Collider* collider = nullptr;
  if (kind == "box") {
    auto& b = o.AddComponent<BoxCollider>();
    // A size has no direction, so it is not mirrored as the centre is; a size of (-2, 1, 1)
    // becomes (2, 1, 1).
    b.size = glm::abs(Vec(ex.value("size", nlohmann::json()), vec3(1.0f)));
    collider = &b;
  } else if (kind == "sphere") {
    auto& s = o.AddComponent<SphereCollider>();
    s.radius = ex.value("radius", 0.5f);
    collider = &s;
  } else if (kind == "capsule") {
    auto& s = o.AddComponent<CapsuleCollider>();
    s.radius = ex.value("radius", 0.5f);
    s.height = ex.value("height", 2.0f);
    collider = &s;
  } else if (kind == "mesh") {
    if (n.mesh >= 0 && n.mesh < static_cast<int>(d.meshes.size())) {
      auto& m = o.AddComponent<MeshCollider>();
      m.mesh = ColliderMesh(d.meshes[static_cast<size_t>(n.mesh)]);
      collider = &m;
    } else {
      Log::Warningf("Model: {}: node {} asks for a mesh collider but has no mesh", d.source, n.name);
    }
  } else if (!kind.empty()) {
    Log::Warningf("Model: {}: node {} has an unknown collider '{}'", d.source, n.name, kind);
  }
  // The settings common to the four kinds are applied once here. The pointer is still null when no
  // collider was asked for or none could be made.
  if (collider) {
    collider->center = c;
    collider->isTrigger = trigger;
  }
  if (Truthy(ex.value("rigidbody", nlohmann::json(false))))
    o.AddComponent<Rigidbody>().mass = ex.value("mass", 1.0f);
  if (auto cc = ex.find("characterController"); cc != ex.end() && cc->is_object()) {
    auto& ctl = o.AddComponent<CharacterController>();
    ctl.radius = cc->value("radius", ctl.radius);
    ctl.height = cc->value("height", ctl.height);
    ctl.center = Vec(cc->value("center", nlohmann::json()), vec3(0.0f)) * vec3(-1, 1, 1);
    // Keeps the step below a third of the height: a controller 1 high steps at most 0.3, while a
    // smaller default stays as it is.
    ctl.stepOffset = std::min(ctl.stepOffset, ctl.height * 0.3f);
  }
}

GameObject& Build(World& world, const std::shared_ptr<const ModelData>& model, GameObject* parent,
                  bool asTemplate, const ModelBuildOptions& options) {
  const ModelData& d = *model;
  world.BeginBuild();
  // Indexed like d.nodes; an entry stays null for a node that the roots do not lead to, and the
  // later loops skip it.
  std::vector<GameObject*> objects(d.nodes.size(), nullptr);
  GameObject* root = nullptr;
  // Only an object without a parent is made as a template; the ones below it are ordinary
  // children.
  auto make = [&](const std::string& name, GameObject* under) -> GameObject& {
    if (!under && asTemplate) return world.CreateTemplate(name);
    return world.CreateObject(name, under);
  };
  // A model with no top nodes also takes this path and gets one holder object.
  const bool single = d.roots.size() == 1;
  if (!single) root = &make(d.rootName.empty() ? "Model" : d.rootName, parent);
  // Parents before children.
  std::vector<std::pair<int, GameObject*>> queue;
  for (int r : d.roots) queue.emplace_back(r, single ? parent : root);
  // The queue grows while it is walked, so it is indexed by position and each pair is copied out;
  // a reference could dangle after emplace_back.
  for (size_t q = 0; q < queue.size(); ++q) {
    const auto [index, under] = queue[q];
    if (index < 0 || index >= static_cast<int>(d.nodes.size()) || objects[static_cast<size_t>(index)])
      continue;
    const NodeData& n = d.nodes[static_cast<size_t>(index)];
    GameObject& o = make(n.name, under);
    o.transform.SetLocalPosition(n.translation);
    o.transform.SetLocalRotation(n.rotation);
    o.transform.SetLocalScale(n.scale);
    objects[static_cast<size_t>(index)] = &o;
    if (single && !root) root = &o;
    for (int c : n.children) queue.emplace_back(c, &o);
  }
  // Reached when the single top node had an index out of range, so that the function still has an
  // object to return.
  if (!root) root = &make(d.rootName.empty() ? "Model" : d.rootName, parent);
  if (options.physicsFromExtras)
    for (size_t i = 0; i < d.nodes.size(); ++i)
      if (objects[i]) ApplyExtras(*objects[i], d.nodes[i], d);
  std::vector<std::pair<GameObject*, ModelPart*>> parts;
  for (size_t i = 0; i < d.nodes.size(); ++i) {
    const NodeData& n = d.nodes[i];
    if (n.mesh < 0 || !objects[i]) continue;
    ModelPart& part = objects[i]->AddComponent<ModelPart>();
    part.model = model;
    part.mesh = n.mesh;
    part.skin = n.skin;
    // A joint out of range adds an empty handle instead of being skipped, which keeps bones[i] in
    // step with joint i and its inverse bind matrix.
    if (const SkinData* s = part.Skin())
      for (int j : s->joints)
        part.bones.emplace_back(
            j >= 0 && j < static_cast<int>(objects.size()) ? objects[static_cast<size_t>(j)] : nullptr);
    parts.emplace_back(objects[i], &part);
  }
  // A separate pass, so that a callback finds the other parts and their bones already in place. It
  // still runs before EndBuild.
  if (options.onMesh)
    for (auto& [o, p] : parts) options.onMesh(*o, *p);
  world.EndBuild();
  return *root;
}

}  // namespace

GameObject& InstantiateModel(World& world, const std::shared_ptr<const ModelData>& model, GameObject* parent,
                             const ModelBuildOptions& options) {
  return Build(world, model, parent, false, options);
}

GameObject& CreateModelTemplate(World& world, const std::shared_ptr<const ModelData>& model,
                                const ModelBuildOptions& options) {
  return Build(world, model, nullptr, true, options);
}

}  // namespace platform

/*
 * Reads a glTF model into ModelData in game space, and samples the curves and channels of its
 * clips. The public loaders all lead to Load, which gets the bytes, lets tinygltf parse them with
 * callbacks for pictures and external files, runs CheckModel on the result and passes it to
 * Convert. Convert uses some indices without testing them again, such as the scene's top nodes, so
 * the check must come first. When a load fails, Load logs the reason, copies it to the caller's
 * error string if there is one, and returns null. LoadModelShared puts a cache of weak pointers in
 * front, guarded by a mutex.
 */
#include "platform/anim/ModelData.h"

#include "platform/AssetFile.h"
#include "platform/Log.h"
#include "platform/render/Texture.h"

#include <tiny_gltf.h>
#include <nlohmann/json.hpp>

#include <glm/gtx/matrix_decompose.hpp>

#include <algorithm>
#include <filesystem>
#include <mutex>
#include <unordered_map>
#include <utility>

namespace platform {

// ------------------------------------------------------------- queries

float FloatCurve::Evaluate(float t) const {
  // A curve without keys, or with unequal numbers of times and values, evaluates to 0 instead of
  // failing.
  if (times.empty() || values.size() != times.size()) return 0.0f;
  if (t <= times.front()) return values.front();
  if (t >= times.back()) return values.back();
  // Finds the first key later than t. The two tests above leave t strictly between the ends, so i
  // is at least 1 and i - 1 is a valid key. With times {0, 1, 3}, values {0, 10, 20} and t = 2, i
  // is 2, u is 0.5 and the result is 15.
  const auto it = std::upper_bound(times.begin(), times.end(), t);
  const size_t i = static_cast<size_t>(it - times.begin());
  const float t0 = times[i - 1], t1 = times[i];
  const float u = t1 > t0 ? (t - t0) / (t1 - t0) : 0.0f;
  return values[i - 1] + (values[i] - values[i - 1]) * u;
}

// Expects one value per key, or three per key for a cubic spline, with times in rising order.
// Convert refuses a channel whose counts disagree, which is why no index is tested here.
vec4 ChannelData::Sample(float t) const {
  if (times.empty()) return vec4(0.0f);
  const bool cubic = interpolation == Interpolation::CubicSpline;
  // The value of a cubic key is the middle one of its three entries: key 2 has its value at index
  // 7, between its tangents at 6 and 8.
  auto value = [&](size_t k) { return cubic ? values[k * 3 + 1] : values[k]; };
  // Blending the components of quaternions does not keep their length at 1, so rotations are
  // normalised again. One of almost no length cannot be divided by its length and becomes the
  // identity, stored as (0, 0, 0, 1).
  const auto fix = [&](vec4 v) {
    if (path != ChannelPath::Rotation) return v;
    const float len = glm::length(v);
    return len > 1e-8f ? v / len : vec4(0, 0, 0, 1);
  };
  // Times outside the keys hold the end value. This also ensures that the search below finds a key
  // on either side of t.
  if (t <= times.front()) return fix(value(0));
  if (t >= times.back()) return fix(value(times.size() - 1));
  const size_t i = static_cast<size_t>(std::upper_bound(times.begin(), times.end(), t) - times.begin());
  const size_t k = i - 1;
  const float t0 = times[k], t1 = times[i];
  const float dt = t1 - t0;
  const float u = dt > 0 ? (t - t0) / dt : 0.0f;
  switch (interpolation) {
    case Interpolation::Step:
      return fix(value(k));
    case Interpolation::CubicSpline: {
      // Uses the out-tangent of the earlier key and the in-tangent of the later one. glTF stores
      // tangents per second, so they are multiplied by the time between the keys to fit a curve
      // that runs over u from 0 to 1.
      const vec4 p0 = values[k * 3 + 1], m0 = values[k * 3 + 2] * dt;
      const vec4 p1 = values[i * 3 + 1], m1 = values[i * 3] * dt;
      const float u2 = u * u, u3 = u2 * u;
      // The cubic Hermite form: u = 0 gives p0 and u = 1 gives p1 exactly. At u = 0.5 the weights
      // of p0, m0, p1 and m1 are 0.5, 0.125, 0.5 and -0.125.
      return fix((2 * u3 - 3 * u2 + 1) * p0 + (u3 - 2 * u2 + u) * m0 + (-2 * u3 + 3 * u2) * p1 +
                 (u3 - u2) * m1);
    }
    case Interpolation::Linear:
      break;
  }
  if (path == ChannelPath::Rotation) {
    // The values are stored as (x, y, z, w), but the quat constructor takes w first. slerp turns
    // at a steady rate along the shorter way round, which a mix of the components would not do.
    const vec4 a = values[k], b = values[i];
    const quat qa(a.w, a.x, a.y, a.z), qb(b.w, b.x, b.y, b.z);
    const quat q = glm::slerp(qa, qb, u);
    return vec4(q.x, q.y, q.z, q.w);
  }
  return glm::mix(values[k], values[i], u);
}

// Compares names exactly; of several clips with the same name the first in the file is returned.
// The pointer is into clips, so it lives only as long as the model data.
const ClipData* ModelData::FindClip(std::string_view name) const {
  for (const ClipData& c : clips)
    if (c.name == name) return &c;
  return nullptr;
}

// Siblings with the same name share a path, and then the lowest node index wins.
int ModelData::FindNode(std::string_view path) const {
  for (size_t i = 0; i < nodes.size(); ++i)
    if (nodes[i].path == path) return static_cast<int>(i);
  return -1;
}

// ------------------------------------------------------------- loading

namespace {

// glTF (right-handed) to game space (left-handed): X is negated.
vec3 MirrorVec(vec3 v) { return {-v.x, v.y, v.z}; }
// Negating x keeps a turn about the x axis and reverses turns about y and z. A quarter turn about
// y, (0.707, 0, 0.707, 0) with w first, becomes (0.707, 0, -0.707, 0).
quat MirrorQuat(quat q) { return quat(q.w, q.x, -q.y, -q.z); }
// The mirror is its own inverse, so the product takes a game point back to glTF space, applies m
// and mirrors the result. A translation of (2, 3, 4) comes out as (-2, 3, 4).
mat4 MirrorMat(const mat4& m) {
  const mat4 s = glm::scale(mat4(1.0f), vec3(-1, 1, 1));
  return s * m * s;
}

// The most elements one accessor may hold: more than any model of the game
// has by far, and few enough that reading them cannot exhaust memory.
constexpr size_t kMaxAccessorElements = size_t{1} << 20;

// The sign is tested before the cast, which would turn -1 into a huge number. An index of -1
// meaning "none" also fails, so callers that allow it test for it first.
template <typename T>
bool InRange(int index, const std::vector<T>& items) {
  return index >= 0 && static_cast<size_t>(index) < items.size();
}

// The bytes one element of an accessor takes, 0 for an unknown type.
size_t ElementSize(const tinygltf::Accessor& a) {
  // For example, a vec3 of floats takes 3 * 4 = 12 bytes.
  const int comps = tinygltf::GetNumComponentsInType(static_cast<uint32_t>(a.type));
  const int csize = tinygltf::GetComponentSizeInBytes(static_cast<uint32_t>(a.componentType));
  return comps > 0 && csize > 0 ? static_cast<size_t>(comps) * static_cast<size_t>(csize) : 0;
}

// What is wrong with one accessor, or empty: its view and buffer exist, its
// elements are of a known type, and the last of them ends inside its view
// and buffer (computed so that no product or sum can wrap).
std::string CheckAccessor(const tinygltf::Model& m, size_t index) {
  const tinygltf::Accessor& a = m.accessors[index];
  const std::string name = "accessor " + std::to_string(index);
  const size_t element = ElementSize(a);
  if (element == 0) return name + " has an unknown type";
  // Comes before any size is computed from the count: with at most 2^20 elements of 16 components,
  // ReadFloats allocates no more than 2^24 floats.
  if (a.count > kMaxAccessorElements)
    return name + " has " + std::to_string(a.count) + " elements, more than " +
           std::to_string(kMaxAccessorElements);
  if (a.bufferView < 0) return {};  // all zeros
  if (!InRange(a.bufferView, m.bufferViews)) return name + " names a buffer view out of range";
  const tinygltf::BufferView& v = m.bufferViews[static_cast<size_t>(a.bufferView)];
  if (!InRange(v.buffer, m.buffers)) return name + "'s buffer view names a buffer out of range";
  const size_t bufferSize = m.buffers[static_cast<size_t>(v.buffer)].data.size();
  // The order of the two tests matters: only once the offset is known to fit can it be subtracted
  // without wrapping below zero.
  if (v.byteOffset > bufferSize || v.byteLength > bufferSize - v.byteOffset)
    return name + "'s buffer view runs past its buffer";
  // A stride of 0 means that the elements are packed one after another.
  const size_t stride = v.byteStride ? v.byteStride : element;
  if (stride < element) return name + " has a stride shorter than its elements";
  // An empty accessor reads nothing. It has to leave here because count - 1 below would wrap
  // around.
  if (a.count == 0) return {};
  if (a.byteOffset > v.byteLength || element > v.byteLength - a.byteOffset)
    return name + " reads past its buffer view";
  // With a view of 40 bytes, no offset and packed elements of 12 bytes, room is 28 and 28 / 12
  // gives 2 further elements. Three elements pass, ending at byte 36, and a fourth is refused.
  const size_t room = v.byteLength - a.byteOffset - element;  // bytes left after the first element
  if ((a.count - 1) > room / stride) return name + " reads past its buffer view";
  return {};
}

// What is wrong with the file as a whole, or empty: every index names
// something that exists, every accessor stays inside its buffer, the node
// tree is a tree (no node is its own descendant or has two parents) and the
// scene's top nodes are nodes without parents.
std::string CheckModel(const tinygltf::Model& m) {
  // Accessors are checked first, and the first problem found in the file is the one reported.
  for (size_t i = 0; i < m.accessors.size(); ++i)
    if (std::string why = CheckAccessor(m, i); !why.empty()) return why;
  const auto accessorOk = [&](int index) { return InRange(index, m.accessors); };
  for (size_t i = 0; i < m.meshes.size(); ++i) {
    const std::string name = "mesh " + std::to_string(i);
    for (const tinygltf::Primitive& p : m.meshes[i].primitives) {
      size_t vertices = 0;
      bool first = true;
      // Positions, normals, texture coordinates, joints and weights are parallel arrays with one
      // entry per vertex, so the attributes of a primitive must agree in count.
      for (const auto& [attribute, index] : p.attributes) {
        if (!accessorOk(index)) return name + "'s " + attribute + " names an accessor out of range";
        const size_t count = m.accessors[static_cast<size_t>(index)].count;
        if (!first && count != vertices) return name + "'s attributes have different counts";
        vertices = count;
        first = false;
      }
      if (p.indices != -1 && !accessorOk(p.indices)) return name + "'s indices name an accessor out of range";
      // A missing buffer view stands for zeros, which ReadFloats accepts for other data but
      // ReadIndices does not.
      if (p.indices >= 0 && m.accessors[static_cast<size_t>(p.indices)].bufferView < 0)
        return name + "'s indices have no buffer view";
      if (p.material != -1 && !InRange(p.material, m.materials))
        return name + " names a material out of range";
    }
  }
  for (size_t i = 0; i < m.skins.size(); ++i) {
    const tinygltf::Skin& s = m.skins[i];
    for (int j : s.joints)
      if (!InRange(j, m.nodes)) return "skin " + std::to_string(i) + " names a joint out of range";
    if (s.inverseBindMatrices != -1 && !accessorOk(s.inverseBindMatrices))
      return "skin " + std::to_string(i) + " names an accessor out of range";
  }
  for (size_t i = 0; i < m.textures.size(); ++i)
    if (m.textures[i].source != -1 && !InRange(m.textures[i].source, m.images))
      return "texture " + std::to_string(i) + " names an image out of range";
  for (const tinygltf::Animation& a : m.animations)
    for (const tinygltf::AnimationSampler& s : a.samplers)
      if (!accessorOk(s.input) || !accessorOk(s.output))
        return "clip " + a.name + " names an accessor out of range";

  // Records the parent of each node while the children are listed, so a child whose entry is
  // already set has a second parent. The walks below and the check of the scenes use the finished
  // table.
  std::vector<int> parent(m.nodes.size(), -1);
  for (size_t i = 0; i < m.nodes.size(); ++i) {
    const tinygltf::Node& n = m.nodes[i];
    const std::string name = "node " + std::to_string(i);
    if (n.mesh != -1 && !InRange(n.mesh, m.meshes)) return name + " names a mesh out of range";
    if (n.skin != -1 && !InRange(n.skin, m.skins)) return name + " names a skin out of range";
    for (int c : n.children) {
      if (!InRange(c, m.nodes)) return name + " has a child out of range";
      if (static_cast<size_t>(c) == i) return name + " is its own child";
      if (parent[static_cast<size_t>(c)] >= 0) return "node " + std::to_string(c) + " has two parents";
      parent[static_cast<size_t>(c)] = static_cast<int>(i);
    }
  }
  // With one parent each, a node is its own descendant exactly when walking
  // up from it never reaches a node without a parent.
  std::vector<char> state(m.nodes.size(), 0);  // 0 not seen, 1 on the walk, 2 reaches a top
  for (size_t i = 0; i < m.nodes.size(); ++i) {
    // The walk climbs until it meets a node without a parent, one already known to reach a top, or
    // one marked on this same walk, which means a cycle. If 3 and 4 are each other's parent,
    // starting at 3 marks 3 and 4 and comes back to 3 with state 1.
    std::vector<size_t> walk;
    size_t at = i;
    while (state[at] == 0 && parent[at] >= 0) {
      state[at] = 1;
      walk.push_back(at);
      at = static_cast<size_t>(parent[at]);
    }
    if (state[at] == 1) return "node " + std::to_string(at) + " is its own descendant";
    // Also settles a node without a parent, for which the walk is empty. Nodes marked 2 end later
    // walks at once, so no node is climbed through twice.
    state[at] = 2;
    for (size_t w : walk) state[w] = 2;
  }
  // -1 means that the file names no default scene; Convert then takes the first one.
  if (m.defaultScene < -1 || (m.defaultScene >= 0 && !InRange(m.defaultScene, m.scenes)))
    return "the default scene is out of range";
  for (size_t i = 0; i < m.scenes.size(); ++i) {
    std::vector<char> seen(m.nodes.size(), 0);
    for (int r : m.scenes[i].nodes) {
      const std::string name = "scene " + std::to_string(i);
      if (!InRange(r, m.nodes)) return name + " names a top node out of range";
      if (parent[static_cast<size_t>(r)] >= 0)
        return name + "'s top node " + std::to_string(r) + " has a parent";
      // The increment yields the old value, so the first mention passes and a repeat is refused.
      // This keeps the list of roots free of duplicates.
      if (seen[static_cast<size_t>(r)]++) return name + " names node " + std::to_string(r) + " twice";
    }
  }
  return {};
}

// Reads an accessor as floats (normalised integers become 0..1), n per element.
bool ReadFloats(const tinygltf::Model& m, int accessorIndex, int n, std::vector<float>& out,
                std::string& err) {
  // The contents of out are replaced, not added to, so Convert can reuse one vector for several
  // accessors. On success out holds count * n floats, element after element.
  if (accessorIndex < 0 || accessorIndex >= static_cast<int>(m.accessors.size())) {
    err = "accessor out of range";
    return false;
  }
  const tinygltf::Accessor& a = m.accessors[static_cast<size_t>(accessorIndex)];
  const int comps = tinygltf::GetNumComponentsInType(static_cast<uint32_t>(a.type));
  // The file's type must match what the caller will unpack: a rotation asked for with n = 4 is
  // refused if the accessor holds vec3 elements.
  if (comps != n && !(n == 16 && comps == 16)) {
    err = "accessor has " + std::to_string(comps) + " components, wanted " + std::to_string(n);
    return false;
  }
  // CheckModel has made sure that every element lies inside the buffer.
  if (const std::string why = CheckAccessor(m, static_cast<size_t>(accessorIndex)); !why.empty()) {
    err = why;
    return false;
  }
  // The zeros are the finished answer for an accessor without a buffer view.
  out.assign(a.count * static_cast<size_t>(n), 0.0f);
  if (a.sparse.isSparse) Log::Warning("LoadModel: sparse accessors are read without their sparse values");
  if (a.bufferView < 0) return true;  // all zeros
  const tinygltf::BufferView& v = m.bufferViews[static_cast<size_t>(a.bufferView)];
  const tinygltf::Buffer& b = m.buffers[static_cast<size_t>(v.buffer)];
  const int csize = tinygltf::GetComponentSizeInBytes(static_cast<uint32_t>(a.componentType));
  const size_t stride = v.byteStride ? v.byteStride : static_cast<size_t>(csize * n);
  // The view's offset counts from the start of the buffer and the accessor's from the start of the
  // view, so they add up.
  const size_t base = v.byteOffset + a.byteOffset;
  for (size_t i = 0; i < a.count; ++i) {
    const uint8_t* p = b.data.data() + base + stride * i;
    for (int c = 0; c < n; ++c) {
      const uint8_t* q = p + static_cast<size_t>(c * csize);
      float f = 0;
      switch (a.componentType) {
        case TINYGLTF_COMPONENT_TYPE_FLOAT:
          // Copied byte by byte because the address inside the buffer need not be aligned for a
          // float; the wider integers below are read the same way.
          std::memcpy(&f, q, 4);
          break;
        case TINYGLTF_COMPONENT_TYPE_UNSIGNED_BYTE:
          f = a.normalized ? *q / 255.0f : *q;
          break;
        case TINYGLTF_COMPONENT_TYPE_BYTE: {
          const auto s = static_cast<int8_t>(*q);
          // Signed types have one more negative step than positive ones: -128 / 127 is about
          // -1.008, which is clamped to -1 so that the range is symmetric.
          f = a.normalized ? std::max(s / 127.0f, -1.0f) : s;
          break;
        }
        case TINYGLTF_COMPONENT_TYPE_UNSIGNED_SHORT: {
          uint16_t s;
          std::memcpy(&s, q, 2);
          f = a.normalized ? s / 65535.0f : s;
          break;
        }
        case TINYGLTF_COMPONENT_TYPE_SHORT: {
          int16_t s;
          std::memcpy(&s, q, 2);
          f = a.normalized ? std::max(s / 32767.0f, -1.0f) : s;
          break;
        }
        case TINYGLTF_COMPONENT_TYPE_UNSIGNED_INT: {
          uint32_t s;
          std::memcpy(&s, q, 4);
          f = static_cast<float>(s);
          break;
        }
        default:
          // Reached for component types whose size is known but which are not converted here, such
          // as double.
          err = "unsupported component type";
          return false;
      }
      out[i * static_cast<size_t>(n) + static_cast<size_t>(c)] = f;
    }
  }
  return true;
}

bool ReadIndices(const tinygltf::Model& m, int accessorIndex, std::vector<uint32_t>& out, std::string& err) {
  if (accessorIndex < 0 || accessorIndex >= static_cast<int>(m.accessors.size())) {
    err = "indices name an accessor out of range";
    return false;
  }
  const tinygltf::Accessor& a = m.accessors[static_cast<size_t>(accessorIndex)];
  // Tested before the data is read, because the loop below tells the types apart by their size
  // alone, and a float is 4 bytes wide just like an unsigned int.
  if (a.componentType != TINYGLTF_COMPONENT_TYPE_UNSIGNED_BYTE &&
      a.componentType != TINYGLTF_COMPONENT_TYPE_UNSIGNED_SHORT &&
      a.componentType != TINYGLTF_COMPONENT_TYPE_UNSIGNED_INT) {
    err = "indices are not unsigned integers";
    return false;
  }
  if (const std::string why = CheckAccessor(m, static_cast<size_t>(accessorIndex)); !why.empty()) {
    err = why;
    return false;
  }
  // Indices must be scalars with real data behind them. The stride below counts a single component
  // when the view gives none.
  if (a.bufferView < 0 || tinygltf::GetNumComponentsInType(static_cast<uint32_t>(a.type)) != 1) {
    err = "indices are not one integer each in a buffer view";
    return false;
  }
  // Integer indices read exactly through the float path only up to 2^24;
  // read them directly.
  const tinygltf::BufferView& v = m.bufferViews[static_cast<size_t>(a.bufferView)];
  const tinygltf::Buffer& b = m.buffers[static_cast<size_t>(v.buffer)];
  const int csize = tinygltf::GetComponentSizeInBytes(static_cast<uint32_t>(a.componentType));
  const size_t stride = v.byteStride ? v.byteStride : static_cast<size_t>(csize);
  const size_t base = v.byteOffset + a.byteOffset;
  out.resize(a.count);
  for (size_t i = 0; i < a.count; ++i) {
    const uint8_t* p = b.data.data() + base + stride * i;
    uint32_t x = 0;
    // The narrower types are widened to 32 bits, so the callers see one index type whatever the
    // file used.
    if (csize == 1)
      x = *p;
    else if (csize == 2) {
      uint16_t s;
      std::memcpy(&s, p, 2);
      x = s;
    } else
      std::memcpy(&x, p, 4);
    out[i] = x;
  }
  return true;
}

nlohmann::json ParseExtras(const std::string& text) {
  // Missing and unreadable extras both give a null value, which ReadClipExtras ignores because it
  // is not an object.
  if (text.empty()) return nlohmann::json();
  try {
    return nlohmann::json::parse(text);
  } catch (const nlohmann::json::exception&) {
    return nlohmann::json();
  }
}

// A field that is absent or of the wrong type leaves the clip's default in place, so bad extras do
// not make a model fail to load.
void ReadClipExtras(const nlohmann::json& ex, ClipData& clip) {
  if (!ex.is_object()) return;
  if (auto it = ex.find("loop"); it != ex.end() && it->is_boolean()) clip.loop = it->get<bool>();
  if (auto it = ex.find("tag"); it != ex.end() && it->is_string()) clip.tag = it->get<std::string>();
  if (auto it = ex.find("curves"); it != ex.end() && it->is_object()) {
    for (const auto& [name, keys] : it->items()) {
      FloatCurve curve;
      if (!keys.is_array()) continue;
      // A curve is a list of [time, value] pairs, such as [[0, 1], [0.5, 2]]. A malformed pair is
      // dropped whole, which keeps times and values equally long, as Evaluate requires. Keys are
      // taken in the order written, and Evaluate's search needs them in rising time.
      for (const auto& k : keys) {
        if (!k.is_array() || k.size() != 2 || !k[0].is_number() || !k[1].is_number()) continue;
        curve.times.push_back(k[0].get<float>());
        curve.values.push_back(k[1].get<float>());
      }
      clip.curves[name] = std::move(curve);
    }
  }
}

// Builds the data in an order that its parts depend on: nodes first, then the roots and paths, and
// the clips last, because a channel copies the path of its node. Any null return has put its
// reason in err, and the half-built data is freed with the shared pointer.
std::shared_ptr<ModelData> Convert(const tinygltf::Model& m, const std::string& source, std::string& err) {
  auto out = std::make_shared<ModelData>();
  ModelData& d = *out;
  d.source = source;
  // The file name without folder or extension: "models/tree.glb" gives "tree". It is replaced
  // further down when the model has a single top node.
  d.rootName = std::filesystem::path(source).stem().string();

  // Nodes.
  d.nodes.resize(m.nodes.size());
  for (size_t i = 0; i < m.nodes.size(); ++i) {
    const tinygltf::Node& n = m.nodes[i];
    NodeData& nd = d.nodes[i];
    // The index gives unnamed nodes distinct default names, such as "node7", so that they can have
    // a path.
    nd.name = n.name.empty() ? "node" + std::to_string(i) : n.name;
    nd.mesh = n.mesh;
    nd.skin = n.skin;
    nd.extras = n.extras_json_string;
    for (int c : n.children) {
      if (c < 0 || c >= static_cast<int>(m.nodes.size())) {
        err = "node " + nd.name + " has a child out of range";
        return nullptr;
      }
      nd.children.push_back(c);
      // Fills in the parent of a node that may not have been visited yet, which works because the
      // vector already has its full size.
      d.nodes[static_cast<size_t>(c)].parent = static_cast<int>(i);
    }
    vec3 t(0.0f), s(1.0f);
    quat r(1, 0, 0, 0);
    // A node gives either a matrix or separate translation, rotation and scale; parts that are
    // absent keep the identity values set above.
    if (n.matrix.size() == 16) {
      mat4 mm;
      // glTF stores matrices column by column and glm indexes the column first, so elements 12 to
      // 14 land in mm[3], the translation.
      for (int k = 0; k < 16; ++k) mm[k / 4][k % 4] = static_cast<float>(n.matrix[static_cast<size_t>(k)]);
      vec3 skew;
      vec4 persp;
      // Skew and perspective are dropped, since a node holds only translation, rotation and scale.
      glm::decompose(mm, s, r, t, skew, persp);
    } else {
      if (n.translation.size() == 3) t = vec3(n.translation[0], n.translation[1], n.translation[2]);
      // glTF writes a quaternion as x, y, z, w, while the constructor takes w first.
      if (n.rotation.size() == 4)
        r = glm::normalize(quat(static_cast<float>(n.rotation[3]), static_cast<float>(n.rotation[0]),
                                static_cast<float>(n.rotation[1]), static_cast<float>(n.rotation[2])));
      if (n.scale.size() == 3) s = vec3(n.scale[0], n.scale[1], n.scale[2]);
    }
    nd.translation = MirrorVec(t);
    nd.rotation = MirrorQuat(r);
    // Scale needs no mirroring: negating x before and after a scale along the axes cancels out.
    nd.scale = s;
  }
  const int sceneIndex = m.defaultScene >= 0 ? m.defaultScene : 0;
  if (sceneIndex < static_cast<int>(m.scenes.size())) {
    d.roots = m.scenes[static_cast<size_t>(sceneIndex)].nodes;
  } else {
    // A file without scenes uses the nodes that have no parent as its top nodes.
    for (size_t i = 0; i < d.nodes.size(); ++i)
      if (d.nodes[i].parent < 0) d.roots.push_back(static_cast<int>(i));
  }
  // Paths below the root object.
  const bool singleRoot = d.roots.size() == 1;
  // An explicit stack, so that a deep skeleton does not use up the call stack. A parent's path is
  // finished before its children are pushed, and the loop ends because CheckModel has ruled out
  // cycles.
  std::vector<int> stack(d.roots.rbegin(), d.roots.rend());
  for (int r : d.roots)
    d.nodes[static_cast<size_t>(r)].path = singleRoot ? "" : d.nodes[static_cast<size_t>(r)].name;
  while (!stack.empty()) {
    const int i = stack.back();
    stack.pop_back();
    const NodeData& nd = d.nodes[static_cast<size_t>(i)];
    for (int c : nd.children) {
      NodeData& cd = d.nodes[static_cast<size_t>(c)];
      // Below a single root "hero", whose path is empty, the bone "hips" under "metarig" gets
      // "metarig/hips". With several top nodes the path includes the top node's name, as in
      // "hero/metarig/hips".
      cd.path = nd.path.empty() ? cd.name : nd.path + "/" + cd.name;
      stack.push_back(c);
    }
  }
  // The single top node becomes the root object itself, so the model takes its name in place of
  // the file's.
  if (singleRoot) d.rootName = d.nodes[static_cast<size_t>(d.roots[0])].name;

  // Meshes.
  for (const tinygltf::Mesh& mesh : m.meshes) {
    MeshData md;
    md.name = mesh.name;
    for (const tinygltf::Primitive& p : mesh.primitives) {
      // A mode of -1 is treated as triangles. Other kinds of primitive are left out with a
      // warning, and the rest of the mesh is still loaded.
      if (p.mode != TINYGLTF_MODE_TRIANGLES && p.mode != -1) {
        Log::Warningf("LoadModel: {}: mesh {} has a primitive that is not triangles; skipped", source,
                      mesh.name);
        continue;
      }
      PrimitiveData pd;
      pd.material = p.material;
      std::vector<float> f;
      // Gives -1 for an attribute that the primitive lacks, so optional ones can be tested by
      // sign.
      auto attr = [&](const char* name) {
        auto it = p.attributes.find(name);
        return it == p.attributes.end() ? -1 : it->second;
      };
      if (attr("POSITION") < 0) {
        err = "mesh " + mesh.name + " has no positions";
        return nullptr;
      }
      if (!ReadFloats(m, attr("POSITION"), 3, f, err)) return nullptr;
      for (size_t i = 0; i + 2 < f.size(); i += 3)
        pd.positions.push_back(MirrorVec({f[i], f[i + 1], f[i + 2]}));
      if (attr("NORMAL") >= 0) {
        if (!ReadFloats(m, attr("NORMAL"), 3, f, err)) return nullptr;
        for (size_t i = 0; i + 2 < f.size(); i += 3)
          pd.normals.push_back(MirrorVec({f[i], f[i + 1], f[i + 2]}));
      }
      if (attr("TEXCOORD_0") >= 0) {
        if (!ReadFloats(m, attr("TEXCOORD_0"), 2, f, err)) return nullptr;
        // Flips the texture's vertical axis: a v of 0.25 becomes 0.75.
        for (size_t i = 0; i + 1 < f.size(); i += 2) pd.uvs.emplace_back(f[i], 1.0f - f[i + 1]);
      }
      // Joints and weights are useful only together, so if either is missing both vectors stay
      // empty. Joint numbers survive the trip through float because 16-bit integers are exact in
      // it.
      if (attr("JOINTS_0") >= 0 && attr("WEIGHTS_0") >= 0) {
        if (!ReadFloats(m, attr("JOINTS_0"), 4, f, err)) return nullptr;
        for (size_t i = 0; i + 3 < f.size(); i += 4)
          pd.joints.emplace_back(static_cast<uint16_t>(f[i]), static_cast<uint16_t>(f[i + 1]),
                                 static_cast<uint16_t>(f[i + 2]), static_cast<uint16_t>(f[i + 3]));
        if (!ReadFloats(m, attr("WEIGHTS_0"), 4, f, err)) return nullptr;
        for (size_t i = 0; i + 3 < f.size(); i += 4) {
          vec4 w(f[i], f[i + 1], f[i + 2], f[i + 3]);
          const float sum = w.x + w.y + w.z + w.w;
          // Weights are scaled to sum to 1, so (1, 1, 0, 0) becomes (0.5, 0.5, 0, 0). A vertex
          // with no weight goes entirely to its first joint; with all zeros its skinned position
          // would collapse to the origin.
          pd.weights.push_back(sum > 0 ? w / sum : vec4(1, 0, 0, 0));
        }
      }
      if (p.indices >= 0) {
        if (!ReadIndices(m, p.indices, pd.indices, err)) return nullptr;
      } else {
        // Without indices, each three vertices in a row form a triangle, so the list 0, 1, 2 and
        // so on is written out and users of the data always have indices.
        for (uint32_t i = 0; i < pd.positions.size(); ++i) pd.indices.push_back(i);
      }
      // CheckModel looks at where the indices are stored, not at their values, so the values are
      // compared with the vertex count here before anything follows them.
      for (uint32_t idx : pd.indices)
        if (idx >= pd.positions.size()) {
          err = "mesh " + mesh.name + " has an index out of range";
          return nullptr;
        }
      // Mirroring x turns the file's counter-clockwise front faces clockwise
      // in the mirrored space; the triangle's corners are swapped back so
      // that the outside of a model faces outwards (lit, and kept by
      // back-face culling) as it does in the file.
      for (size_t i = 0; i + 2 < pd.indices.size(); i += 3) std::swap(pd.indices[i + 1], pd.indices[i + 2]);
      md.primitives.push_back(std::move(pd));
    }
    d.meshes.push_back(std::move(md));
  }

  // Skins.
  for (const tinygltf::Skin& s : m.skins) {
    SkinData sd;
    sd.name = s.name;
    // Joints remain node indices. The order must not change, because the vertices refer to joints
    // by their position in this list.
    sd.joints = s.joints;
    if (s.inverseBindMatrices >= 0) {
      std::vector<float> f;
      if (!ReadFloats(m, s.inverseBindMatrices, 16, f, err)) return nullptr;
      for (size_t i = 0; i + 15 < f.size(); i += 16) {
        mat4 mm;
        for (int k = 0; k < 16; ++k) mm[k / 4][k % 4] = f[i + static_cast<size_t>(k)];
        sd.inverseBindMatrices.push_back(MirrorMat(mm));
      }
    }
    // Makes the list match the joints one to one: joints without a matrix get the identity, and
    // surplus matrices are cut off.
    sd.inverseBindMatrices.resize(sd.joints.size(), mat4(1.0f));
    d.skins.push_back(std::move(sd));
  }

  // Materials and images.
  for (const tinygltf::Material& mat : m.materials) {
    MaterialData md;
    md.name = mat.name;
    const auto& pbr = mat.pbrMetallicRoughness;
    if (pbr.baseColorFactor.size() == 4)
      md.baseColor = vec4(pbr.baseColorFactor[0], pbr.baseColorFactor[1], pbr.baseColorFactor[2],
                          pbr.baseColorFactor[3]);
    // A material names a texture, and the texture names an image. The step between is resolved
    // here, so the result indexes images directly, or is -1 when the texture has no source.
    if (pbr.baseColorTexture.index >= 0 && pbr.baseColorTexture.index < static_cast<int>(m.textures.size()))
      md.baseColorTexture = m.textures[static_cast<size_t>(pbr.baseColorTexture.index)].source;
    md.metallic = static_cast<float>(pbr.metallicFactor);
    md.roughness = static_cast<float>(pbr.roughnessFactor);
    md.doubleSided = mat.doubleSided;
    md.alphaMode = mat.alphaMode;
    d.materials.push_back(std::move(md));
  }
  for (const tinygltf::Image& img : m.images) {
    ImageData id;
    id.name = img.name;
    id.uri = img.uri;
    id.width = img.width;
    id.height = img.height;
    id.components = img.component;
    // An image is added to the list even when its pixels are left out, because materials refer to
    // images by position.
    if (img.bits == 8)
      id.pixels = img.image;
    else
      Log::Warningf("LoadModel: {}: image {} is not 8 bits per channel; left empty", source, img.name);
    d.images.push_back(std::move(id));
  }

  // Clips.
  for (const tinygltf::Animation& a : m.animations) {
    ClipData clip;
    clip.name = a.name;
    for (const tinygltf::AnimationChannel& ch : a.channels) {
      // A channel without a usable target is skipped, and the rest of the clip is kept.
      if (ch.target_node < 0 || ch.target_node >= static_cast<int>(d.nodes.size())) continue;
      ChannelData cd;
      cd.node = ch.target_node;
      cd.targetPath = d.nodes[static_cast<size_t>(ch.target_node)].path;
      if (ch.target_path == "translation")
        cd.path = ChannelPath::Translation;
      else if (ch.target_path == "rotation")
        cd.path = ChannelPath::Rotation;
      else if (ch.target_path == "scale")
        cd.path = ChannelPath::Scale;
      else
        continue;  // morph weights: not used
      if (ch.sampler < 0 || ch.sampler >= static_cast<int>(a.samplers.size())) continue;
      const tinygltf::AnimationSampler& s = a.samplers[static_cast<size_t>(ch.sampler)];
      // Any other interpolation name is read as linear.
      cd.interpolation = s.interpolation == "STEP"          ? Interpolation::Step
                         : s.interpolation == "CUBICSPLINE" ? Interpolation::CubicSpline
                                                            : Interpolation::Linear;
      if (!ReadFloats(m, s.input, 1, cd.times, err)) return nullptr;
      std::vector<float> f;
      // Rotations have four components per value; translations and scales have three and get a w
      // of 0 below.
      const int n = cd.path == ChannelPath::Rotation ? 4 : 3;
      if (!ReadFloats(m, s.output, n, f, err)) return nullptr;
      for (size_t i = 0; i + static_cast<size_t>(n) - 1 < f.size(); i += static_cast<size_t>(n)) {
        // Applies the same mirroring as MirrorQuat and MirrorVec, here with w last. Cubic tangents
        // pass through the same sign changes as the values, so the curve keeps its shape in game
        // space.
        if (cd.path == ChannelPath::Rotation)
          cd.values.emplace_back(f[i], -f[i + 1], -f[i + 2], f[i + 3]);
        else if (cd.path == ChannelPath::Translation)
          cd.values.emplace_back(-f[i], f[i + 1], f[i + 2], 0.0f);
        else
          cd.values.emplace_back(f[i], f[i + 1], f[i + 2], 0.0f);
      }
      // With 5 keys a cubic channel must have 15 values and the other kinds 5. Sample indexes the
      // values on the strength of this check.
      const size_t want = cd.times.size() * (cd.interpolation == Interpolation::CubicSpline ? 3 : 1);
      if (cd.values.size() != want) {
        err = "clip " + clip.name + " has a channel whose keys and values disagree";
        return nullptr;
      }
      // The clip lasts until the latest last key among its channels, and the curves from the
      // extras can lengthen it further below. Empty lists are passed over because back() needs an
      // element.
      if (!cd.times.empty()) clip.length = std::max(clip.length, cd.times.back());
      clip.channels.push_back(std::move(cd));
    }
    ReadClipExtras(ParseExtras(a.extras_json_string), clip);
    for (const auto& [name, curve] : clip.curves)
      if (!curve.times.empty()) clip.length = std::max(clip.length, curve.times.back());
    d.clips.push_back(std::move(clip));
  }
  return out;
}

}  // namespace

namespace {

// Decodes the pictures inside a model through the game's own picture
// reader, which refuses a header claiming an absurd size before decoding.
bool LoadImage(tinygltf::Image* image, const int index, std::string* err, std::string* /*warn*/,
               int wantWidth, int wantHeight, const unsigned char* bytes, int size, void* /*user*/) {
  int w = 0, h = 0;
  std::vector<uint8_t> rgba;
  // The reason is empty when decoding worked. A negative size is passed as 0 so that the cast
  // cannot turn it into a huge one.
  const std::string why =
      DecodePicture(bytes, size > 0 ? static_cast<size_t>(size) : 0, kMaxPictureSide, false, w, h, rgba);
  const std::string name = "image " + std::to_string(index);
  // A wanted width or height of 0 means that the file states none; otherwise the decoded picture
  // must match it.
  if (!why.empty() || (wantWidth > 0 && wantWidth != w) || (wantHeight > 0 && wantHeight != h)) {
    if (err) *err += name + " " + (why.empty() ? "is not the size the file gives it" : why);
    return false;
  }
  image->width = w;
  image->height = h;
  // The decoded pixels are RGBA with 8 bits per channel, whatever the source had. Convert keeps an
  // image's pixels only when bits is 8.
  image->component = 4;
  image->bits = 8;
  image->pixel_type = TINYGLTF_COMPONENT_TYPE_UNSIGNED_BYTE;
  image->image = std::move(rgba);
  return true;
}

// A model's external buffers and pictures are read only from regular files
// beside it or below it (never an absolute path, never out through "..");
// a model read from memory reads none.
struct ModelFolder {
  // Absolute and normalised, because ExternalFileExists compares it with paths in that form.
  std::filesystem::path dir;
  bool any = false;
};

bool ExternalFileExists(const std::string& file, void* user) {
  const auto* folder = static_cast<const ModelFolder*>(user);
  if (!folder->any) return false;
  // By the path as written, so that a model linked in from elsewhere reads
  // what lies beside the link.
  std::error_code ec;
  // Normalising folds any ".." into the path before the comparison. With the folder
  // "/data/models", the file "/data/models/tex/a.png" is relatively "tex/a.png" and is accepted,
  // while "/data/b.png" is "../b.png" and is refused.
  const std::filesystem::path at = std::filesystem::absolute(file, ec).lexically_normal();
  if (ec || !AssetFileExists(at)) return false;
  const std::filesystem::path relative = at.lexically_relative(folder->dir);
  // The relative path is empty when the two paths have no common root, and that counts as outside.
  return !relative.empty() && *relative.begin() != "..";
}

// Returns the path without expanding anything in it, so the name that is checked is also the name
// that is read.
std::string KeepPath(const std::string& file, void*) { return file; }

bool ReadExternalFile(std::vector<unsigned char>* out, std::string* err, const std::string& file,
                      void* user) {
  // Applies the folder rule again, so it holds even if the loader did not ask ExternalFileExists
  // first.
  if (!ExternalFileExists(file, user)) {
    if (err) *err += "the file " + file + " may not be read";
    return false;
  }
  const auto read = ReadAssetFile(file);
  if (!read) {
    if (err) *err += "cannot read " + file;
    return false;
  }
  out->assign(read->begin(), read->end());
  return true;
}

// Fills the writing slot of the callbacks with one that always fails, as loading a model writes no
// files.
bool WriteNothing(std::string*, const std::string&, const std::vector<unsigned char>&, void*) {
  return false;
}

// With bytes the model is parsed from them and path only names it; without them path is read from
// disk or package. The folder for external files is set up only in the second case.
std::shared_ptr<const ModelData> Load(const std::string& path, const std::vector<uint8_t>* bytes,
                                      std::string* error) {
  tinygltf::TinyGLTF loader;
  // Keeps the extras as JSON text, which Convert stores with the nodes and reads for the clips.
  loader.SetStoreOriginalJSONForExtrasAndExtensions(true);
  loader.SetImageLoader(LoadImage, nullptr);
  ModelFolder folder;
  if (!bytes) {
    std::error_code ec;
    std::filesystem::path dir = std::filesystem::path(path).parent_path();
    // A bare file name has no parent path, so the current folder stands in for it.
    if (dir.empty()) dir = ".";
    folder.dir = std::filesystem::absolute(dir, ec).lexically_normal();
    folder.any = !ec;
  }
  // The callbacks receive a pointer to folder, which must therefore outlive the parsing done by
  // loader.
  loader.SetFsCallbacks({ExternalFileExists, KeepPath, ReadExternalFile, WriteNothing, &folder});
  tinygltf::Model model;
  std::string err, warn;
  const std::string ext = std::filesystem::path(path).extension().string();
  // The extension decides, not the content; any name without one of these two endings is parsed as
  // text.
  const bool binary = ext == ".glb" || ext == ".GLB";
  // The model itself through the same file I/O as every asset, so that a
  // phone reads it from the application package.
  std::vector<uint8_t> read;
  if (!bytes) {
    auto file = ReadAssetFile(path);
    if (!file) {
      Log::Notice("the model " + path + " cannot be used: it cannot be read");
      if (error) *error = "LoadModel: " + path + ": cannot be read";
      return nullptr;
    }
    read.assign(file->begin(), file->end());
    bytes = &read;
  }
  const std::string base = std::filesystem::path(path).parent_path().string();
  // The parser takes a 32-bit size, so a larger one is capped instead of wrapping to a small
  // number.
  const auto size = static_cast<unsigned>(std::min<size_t>(bytes->size(), 0xffffffffu));
  const bool ok = binary ? loader.LoadBinaryFromMemory(&model, &err, &warn, bytes->data(), size, base)
                         : loader.LoadASCIIFromString(
                               &model, &err, &warn, reinterpret_cast<const char*>(bytes->data()), size, base);
  if (ok) {
    // Replaces whatever the parser left in err, so that from here on it holds only the reason for
    // refusing the model.
    err = CheckModel(model);
    if (err.empty())
      if (auto data = Convert(model, path, err)) return data;
  }
  while (!err.empty() && (err.back() == '\n' || err.back() == ' ')) err.pop_back();
  // Keeps the first line of a longer parser message, so the log entry and the caller's error stay
  // on one line.
  if (const size_t line = err.find('\n'); line != std::string::npos) err.resize(line);
  if (err.empty()) err = "it cannot be read";
  Log::Notice("the model " + path + " cannot be used: " + err);
  if (error) *error = "LoadModel: " + path + ": " + err;
  return nullptr;
}

}  // namespace

std::shared_ptr<const ModelData> LoadModel(const std::string& path, std::string* error) {
  return Load(path, nullptr, error);
}

std::shared_ptr<const ModelData> LoadModelFromMemory(const std::vector<uint8_t>& bytes,
                                                     const std::string& name, std::string* error) {
  return Load(name, &bytes, error);
}

std::shared_ptr<const ModelData> LoadModelShared(const std::string& path) {
  static std::mutex lock;
  static std::unordered_map<std::string, std::weak_ptr<const ModelData>> cache;
  // Held during the load as well, so two threads asking for the same path load it once; requests
  // for other paths wait too.
  const std::lock_guard guard(lock);
  // The cache holds weak pointers and does not keep a model alive. An entry whose model is gone
  // fails to lock, and the load below replaces it. The key is the path as written, so two
  // spellings of one path are loaded separately.
  if (auto it = cache.find(path); it != cache.end())
    if (auto alive = it->second.lock()) return alive;
  auto loaded = LoadModel(path);
  // A failed load is not remembered, so the next request tries the file again.
  if (loaded) cache[path] = loaded;
  return loaded;
}

}  // namespace platform

#include "platform/anim/ModelData.h"

#include "platform/AssetFile.h"
#include "platform/Log.h"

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
  if (times.empty() || values.size() != times.size()) return 0.0f;
  if (t <= times.front()) return values.front();
  if (t >= times.back()) return values.back();
  const auto it = std::upper_bound(times.begin(), times.end(), t);
  const size_t i = static_cast<size_t>(it - times.begin());
  const float t0 = times[i - 1], t1 = times[i];
  const float u = t1 > t0 ? (t - t0) / (t1 - t0) : 0.0f;
  return values[i - 1] + (values[i] - values[i - 1]) * u;
}

vec4 ChannelData::Sample(float t) const {
  if (times.empty()) return vec4(0.0f);
  const bool cubic = interpolation == Interpolation::CubicSpline;
  auto value = [&](size_t k) { return cubic ? values[k * 3 + 1] : values[k]; };
  const auto fix = [&](vec4 v) {
    if (path != ChannelPath::Rotation) return v;
    const float len = glm::length(v);
    return len > 1e-8f ? v / len : vec4(0, 0, 0, 1);
  };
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
      const vec4 p0 = values[k * 3 + 1], m0 = values[k * 3 + 2] * dt;
      const vec4 p1 = values[i * 3 + 1], m1 = values[i * 3] * dt;
      const float u2 = u * u, u3 = u2 * u;
      return fix((2 * u3 - 3 * u2 + 1) * p0 + (u3 - 2 * u2 + u) * m0 + (-2 * u3 + 3 * u2) * p1 +
                 (u3 - u2) * m1);
    }
    case Interpolation::Linear:
      break;
  }
  if (path == ChannelPath::Rotation) {
    const vec4 a = values[k], b = values[i];
    const quat qa(a.w, a.x, a.y, a.z), qb(b.w, b.x, b.y, b.z);
    const quat q = glm::slerp(qa, qb, u);
    return vec4(q.x, q.y, q.z, q.w);
  }
  return glm::mix(values[k], values[i], u);
}

const ClipData* ModelData::FindClip(std::string_view name) const {
  for (const ClipData& c : clips)
    if (c.name == name) return &c;
  return nullptr;
}

int ModelData::FindNode(std::string_view path) const {
  for (size_t i = 0; i < nodes.size(); ++i)
    if (nodes[i].path == path) return static_cast<int>(i);
  return -1;
}

// ------------------------------------------------------------- loading

namespace {

// glTF (right-handed) to game space (left-handed): X is negated.
vec3 MirrorVec(vec3 v) { return {-v.x, v.y, v.z}; }
quat MirrorQuat(quat q) { return quat(q.w, q.x, -q.y, -q.z); }
mat4 MirrorMat(const mat4& m) {
  const mat4 s = glm::scale(mat4(1.0f), vec3(-1, 1, 1));
  return s * m * s;
}

// Reads an accessor as floats (normalised integers become 0..1), n per element.
bool ReadFloats(const tinygltf::Model& m, int accessorIndex, int n, std::vector<float>& out,
                std::string& err) {
  if (accessorIndex < 0 || accessorIndex >= static_cast<int>(m.accessors.size())) {
    err = "accessor out of range";
    return false;
  }
  const tinygltf::Accessor& a = m.accessors[static_cast<size_t>(accessorIndex)];
  const int comps = tinygltf::GetNumComponentsInType(static_cast<uint32_t>(a.type));
  if (comps != n && !(n == 16 && comps == 16)) {
    err = "accessor has " + std::to_string(comps) + " components, wanted " + std::to_string(n);
    return false;
  }
  out.assign(a.count * static_cast<size_t>(n), 0.0f);
  if (a.sparse.isSparse) Log::Warning("LoadModel: sparse accessors are read without their sparse values");
  if (a.bufferView < 0) return true;  // all zeros
  const tinygltf::BufferView& v = m.bufferViews[static_cast<size_t>(a.bufferView)];
  const tinygltf::Buffer& b = m.buffers[static_cast<size_t>(v.buffer)];
  const int csize = tinygltf::GetComponentSizeInBytes(static_cast<uint32_t>(a.componentType));
  const size_t stride = v.byteStride ? v.byteStride : static_cast<size_t>(csize * n);
  const size_t base = v.byteOffset + a.byteOffset;
  if (a.count > 0 && base + stride * (a.count - 1) + static_cast<size_t>(csize * n) > b.data.size()) {
    err = "accessor reads past its buffer";
    return false;
  }
  for (size_t i = 0; i < a.count; ++i) {
    const uint8_t* p = b.data.data() + base + stride * i;
    for (int c = 0; c < n; ++c) {
      const uint8_t* q = p + static_cast<size_t>(c * csize);
      float f = 0;
      switch (a.componentType) {
        case TINYGLTF_COMPONENT_TYPE_FLOAT:
          std::memcpy(&f, q, 4);
          break;
        case TINYGLTF_COMPONENT_TYPE_UNSIGNED_BYTE:
          f = a.normalized ? *q / 255.0f : *q;
          break;
        case TINYGLTF_COMPONENT_TYPE_BYTE: {
          const auto s = static_cast<int8_t>(*q);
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
          err = "unsupported component type";
          return false;
      }
      out[i * static_cast<size_t>(n) + static_cast<size_t>(c)] = f;
    }
  }
  return true;
}

bool ReadIndices(const tinygltf::Model& m, int accessorIndex, std::vector<uint32_t>& out, std::string& err) {
  const tinygltf::Accessor& a = m.accessors[static_cast<size_t>(accessorIndex)];
  if (a.componentType == TINYGLTF_COMPONENT_TYPE_FLOAT) {
    err = "float indices";
    return false;
  }
  // Integer indices read exactly through the float path only up to 2^24;
  // read them directly.
  const tinygltf::BufferView& v = m.bufferViews[static_cast<size_t>(a.bufferView)];
  const tinygltf::Buffer& b = m.buffers[static_cast<size_t>(v.buffer)];
  const int csize = tinygltf::GetComponentSizeInBytes(static_cast<uint32_t>(a.componentType));
  const size_t stride = v.byteStride ? v.byteStride : static_cast<size_t>(csize);
  const size_t base = v.byteOffset + a.byteOffset;
  if (a.count > 0 && base + stride * (a.count - 1) + static_cast<size_t>(csize) > b.data.size()) {
    err = "indices read past their buffer";
    return false;
  }
  out.resize(a.count);
  for (size_t i = 0; i < a.count; ++i) {
    const uint8_t* p = b.data.data() + base + stride * i;
    uint32_t x = 0;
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
  if (text.empty()) return nlohmann::json();
  try {
    return nlohmann::json::parse(text);
  } catch (const nlohmann::json::exception&) {
    return nlohmann::json();
  }
}

void ReadClipExtras(const nlohmann::json& ex, ClipData& clip) {
  if (!ex.is_object()) return;
  if (auto it = ex.find("loop"); it != ex.end() && it->is_boolean()) clip.loop = it->get<bool>();
  if (auto it = ex.find("tag"); it != ex.end() && it->is_string()) clip.tag = it->get<std::string>();
  if (auto it = ex.find("curves"); it != ex.end() && it->is_object()) {
    for (const auto& [name, keys] : it->items()) {
      FloatCurve curve;
      if (!keys.is_array()) continue;
      for (const auto& k : keys) {
        if (!k.is_array() || k.size() != 2 || !k[0].is_number() || !k[1].is_number()) continue;
        curve.times.push_back(k[0].get<float>());
        curve.values.push_back(k[1].get<float>());
      }
      clip.curves[name] = std::move(curve);
    }
  }
}

std::shared_ptr<ModelData> Convert(const tinygltf::Model& m, const std::string& source, std::string& err) {
  auto out = std::make_shared<ModelData>();
  ModelData& d = *out;
  d.source = source;
  d.rootName = std::filesystem::path(source).stem().string();

  // Nodes.
  d.nodes.resize(m.nodes.size());
  for (size_t i = 0; i < m.nodes.size(); ++i) {
    const tinygltf::Node& n = m.nodes[i];
    NodeData& nd = d.nodes[i];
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
      d.nodes[static_cast<size_t>(c)].parent = static_cast<int>(i);
    }
    vec3 t(0.0f), s(1.0f);
    quat r(1, 0, 0, 0);
    if (n.matrix.size() == 16) {
      mat4 mm;
      for (int k = 0; k < 16; ++k) mm[k / 4][k % 4] = static_cast<float>(n.matrix[static_cast<size_t>(k)]);
      vec3 skew;
      vec4 persp;
      glm::decompose(mm, s, r, t, skew, persp);
    } else {
      if (n.translation.size() == 3) t = vec3(n.translation[0], n.translation[1], n.translation[2]);
      if (n.rotation.size() == 4)
        r = glm::normalize(quat(static_cast<float>(n.rotation[3]), static_cast<float>(n.rotation[0]),
                                static_cast<float>(n.rotation[1]), static_cast<float>(n.rotation[2])));
      if (n.scale.size() == 3) s = vec3(n.scale[0], n.scale[1], n.scale[2]);
    }
    nd.translation = MirrorVec(t);
    nd.rotation = MirrorQuat(r);
    nd.scale = s;
  }
  const int sceneIndex = m.defaultScene >= 0 ? m.defaultScene : 0;
  if (sceneIndex < static_cast<int>(m.scenes.size())) {
    d.roots = m.scenes[static_cast<size_t>(sceneIndex)].nodes;
  } else {
    for (size_t i = 0; i < d.nodes.size(); ++i)
      if (d.nodes[i].parent < 0) d.roots.push_back(static_cast<int>(i));
  }
  // Paths below the root object.
  const bool singleRoot = d.roots.size() == 1;
  std::vector<int> stack(d.roots.rbegin(), d.roots.rend());
  for (int r : d.roots)
    d.nodes[static_cast<size_t>(r)].path = singleRoot ? "" : d.nodes[static_cast<size_t>(r)].name;
  while (!stack.empty()) {
    const int i = stack.back();
    stack.pop_back();
    const NodeData& nd = d.nodes[static_cast<size_t>(i)];
    for (int c : nd.children) {
      NodeData& cd = d.nodes[static_cast<size_t>(c)];
      cd.path = nd.path.empty() ? cd.name : nd.path + "/" + cd.name;
      stack.push_back(c);
    }
  }
  if (singleRoot) d.rootName = d.nodes[static_cast<size_t>(d.roots[0])].name;

  // Meshes.
  for (const tinygltf::Mesh& mesh : m.meshes) {
    MeshData md;
    md.name = mesh.name;
    for (const tinygltf::Primitive& p : mesh.primitives) {
      if (p.mode != TINYGLTF_MODE_TRIANGLES && p.mode != -1) {
        Log::Warningf("LoadModel: {}: mesh {} has a primitive that is not triangles; skipped", source,
                      mesh.name);
        continue;
      }
      PrimitiveData pd;
      pd.material = p.material;
      std::vector<float> f;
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
        for (size_t i = 0; i + 1 < f.size(); i += 2) pd.uvs.emplace_back(f[i], 1.0f - f[i + 1]);
      }
      if (attr("JOINTS_0") >= 0 && attr("WEIGHTS_0") >= 0) {
        if (!ReadFloats(m, attr("JOINTS_0"), 4, f, err)) return nullptr;
        for (size_t i = 0; i + 3 < f.size(); i += 4)
          pd.joints.emplace_back(static_cast<uint16_t>(f[i]), static_cast<uint16_t>(f[i + 1]),
                                 static_cast<uint16_t>(f[i + 2]), static_cast<uint16_t>(f[i + 3]));
        if (!ReadFloats(m, attr("WEIGHTS_0"), 4, f, err)) return nullptr;
        for (size_t i = 0; i + 3 < f.size(); i += 4) {
          vec4 w(f[i], f[i + 1], f[i + 2], f[i + 3]);
          const float sum = w.x + w.y + w.z + w.w;
          pd.weights.push_back(sum > 0 ? w / sum : vec4(1, 0, 0, 0));
        }
      }
      if (p.indices >= 0) {
        if (!ReadIndices(m, p.indices, pd.indices, err)) return nullptr;
      } else {
        for (uint32_t i = 0; i < pd.positions.size(); ++i) pd.indices.push_back(i);
      }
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
      cd.interpolation = s.interpolation == "STEP"          ? Interpolation::Step
                         : s.interpolation == "CUBICSPLINE" ? Interpolation::CubicSpline
                                                            : Interpolation::Linear;
      if (!ReadFloats(m, s.input, 1, cd.times, err)) return nullptr;
      std::vector<float> f;
      const int n = cd.path == ChannelPath::Rotation ? 4 : 3;
      if (!ReadFloats(m, s.output, n, f, err)) return nullptr;
      for (size_t i = 0; i + static_cast<size_t>(n) - 1 < f.size(); i += static_cast<size_t>(n)) {
        if (cd.path == ChannelPath::Rotation)
          cd.values.emplace_back(f[i], -f[i + 1], -f[i + 2], f[i + 3]);
        else if (cd.path == ChannelPath::Translation)
          cd.values.emplace_back(-f[i], f[i + 1], f[i + 2], 0.0f);
        else
          cd.values.emplace_back(f[i], f[i + 1], f[i + 2], 0.0f);
      }
      const size_t want = cd.times.size() * (cd.interpolation == Interpolation::CubicSpline ? 3 : 1);
      if (cd.values.size() != want) {
        err = "clip " + clip.name + " has a channel whose keys and values disagree";
        return nullptr;
      }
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

// The files a model names (buffers, pictures) are read through the same
// file I/O as the model.
tinygltf::FsCallbacks AssetFileCallbacks() {
  tinygltf::FsCallbacks fs{};
  fs.FileExists = [](const std::string& file, void*) { return AssetFileExists(file); };
  fs.ExpandFilePath = [](const std::string& file, void*) { return file; };
  fs.ReadWholeFile = [](std::vector<unsigned char>* out, std::string* err, const std::string& file, void*) {
    const auto bytes = ReadAssetFile(file);
    if (!bytes) {
      if (err) *err += "cannot read " + file + "\n";
      return false;
    }
    out->assign(bytes->begin(), bytes->end());
    return true;
  };
  fs.WriteWholeFile = [](std::string* err, const std::string&, const std::vector<unsigned char>&, void*) {
    if (err) *err += "models are not written\n";
    return false;
  };
  return fs;
}

}  // namespace

std::shared_ptr<const ModelData> LoadModel(const std::string& path, std::string* error) {
  tinygltf::TinyGLTF loader;
  loader.SetStoreOriginalJSONForExtrasAndExtensions(true);
  loader.SetFsCallbacks(AssetFileCallbacks());
  tinygltf::Model model;
  std::string err, warn;
  const std::string ext = std::filesystem::path(path).extension().string();
  const std::string baseDir = std::filesystem::path(path).parent_path().string();
  const auto bytes = ReadAssetFile(path);
  bool ok = false;
  if (!bytes)
    err = "cannot be read";
  else if (ext == ".glb" || ext == ".GLB")
    ok = loader.LoadBinaryFromMemory(&model, &err, &warn,
                                     reinterpret_cast<const unsigned char*>(bytes->data()),
                                     static_cast<unsigned>(bytes->size()), baseDir);
  else
    ok = loader.LoadASCIIFromString(&model, &err, &warn, bytes->data(), static_cast<unsigned>(bytes->size()),
                                    baseDir);
  if (ok) {
    auto data = Convert(model, path, err);
    if (data) return data;
  }
  const std::string message = "LoadModel: " + path + ": " + (err.empty() ? "cannot be read" : err);
  Log::Error(message);
  if (error) *error = message;
  return nullptr;
}

std::shared_ptr<const ModelData> LoadModelShared(const std::string& path) {
  static std::mutex lock;
  static std::unordered_map<std::string, std::weak_ptr<const ModelData>> cache;
  const std::lock_guard guard(lock);
  if (auto it = cache.find(path); it != cache.end())
    if (auto alive = it->second.lock()) return alive;
  auto loaded = LoadModel(path);
  if (loaded) cache[path] = loaded;
  return loaded;
}

}  // namespace platform

#pragma once
// A small skinned glTF written by the tests: a root "Rig" with a bone chain
// metarig/hips/spine/head, a one-triangle skinned "BODY" and a few clips.
// Values are in glTF space (right-handed); the loader mirrors X.

#include <nlohmann/json.hpp>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace rigfixture {

inline std::string Base64(const std::vector<unsigned char>& data) {
  static const char* k = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
  std::string out;
  size_t i = 0;
  for (; i + 2 < data.size(); i += 3) {
    const unsigned v = (data[i] << 16) | (data[i + 1] << 8) | data[i + 2];
    out += k[(v >> 18) & 63], out += k[(v >> 12) & 63], out += k[(v >> 6) & 63], out += k[v & 63];
  }
  if (i + 1 == data.size()) {
    const unsigned v = data[i] << 16;
    out += k[(v >> 18) & 63], out += k[(v >> 12) & 63], out += "==";
  } else if (i + 2 == data.size()) {
    const unsigned v = (data[i] << 16) | (data[i + 1] << 8);
    out += k[(v >> 18) & 63], out += k[(v >> 12) & 63], out += k[(v >> 6) & 63], out += '=';
  }
  return out;
}

// Builds buffers, views and accessors as data is added.
class Builder {
 public:
  nlohmann::json doc;
  std::vector<unsigned char> bin;

  Builder() {
    doc["asset"] = {{"version", "2.0"}};
    doc["accessors"] = nlohmann::json::array();
    doc["bufferViews"] = nlohmann::json::array();
  }
  int Floats(const std::vector<float>& v, const char* type) {
    return Add(v.data(), v.size() * 4, 5126, type, Count(v.size(), type));
  }
  int Bytes(const std::vector<unsigned char>& v, const char* type) {
    return Add(v.data(), v.size(), 5121, type, Count(v.size(), type));
  }
  int Indices(const std::vector<unsigned short>& v) {
    return Add(v.data(), v.size() * 2, 5123, "SCALAR", v.size());
  }
  void Write(const std::string& path) {
    doc["buffers"] = {
        {{"byteLength", bin.size()}, {"uri", "data:application/octet-stream;base64," + Base64(bin)}}};
    std::ofstream(path) << doc.dump(1);
  }

 private:
  static size_t Count(size_t n, const std::string& type) {
    const size_t per = type == "SCALAR" ? 1
                       : type == "VEC2" ? 2
                       : type == "VEC3" ? 3
                       : type == "VEC4" ? 4
                                        : 16;
    return n / per;
  }
  int Add(const void* p, size_t bytes, int componentType, const char* type, size_t count) {
    while (bin.size() % 4) bin.push_back(0);
    const size_t offset = bin.size();
    bin.resize(offset + bytes);
    std::memcpy(bin.data() + offset, p, bytes);
    doc["bufferViews"].push_back({{"buffer", 0}, {"byteOffset", offset}, {"byteLength", bytes}});
    doc["accessors"].push_back({{"bufferView", doc["bufferViews"].size() - 1},
                                {"componentType", componentType},
                                {"count", count},
                                {"type", type}});
    return static_cast<int>(doc["accessors"].size() - 1);
  }
};

// Writes the rig to dir/Rig.gltf and returns the path.
inline std::string WriteRig(const std::filesystem::path& dir) {
  Builder b;
  auto& d = b.doc;
  d["scene"] = 0;
  d["scenes"] = {{{"nodes", {0}}}};
  d["nodes"] = {
      {{"name", "Rig"}, {"children", {1, 5}}},
      {{"name", "metarig"}, {"children", {2}}},
      {{"name", "hips"}, {"translation", {0.1, 1.0, 0.0}}, {"children", {3}}},
      {{"name", "spine"},
       {"translation", {0.0, 0.5, 0.0}},
       {"rotation", {0.0, 0.0, 0.2588190, 0.9659258}},
       {"children", {4}}},
      {{"name", "head"}, {"translation", {0.0, 0.3, 0.0}}},
      {{"name", "BODY"},
       {"mesh", 0},
       {"skin", 0},
       {"extras",
        {{"collider", "capsule"},
         {"radius", 0.2},
         {"height", 1.0},
         {"center", {0.1, 0.5, 0.0}},
         {"layer", "Wumble"},
         {"tag", "Player"}}}},
  };
  // One triangle, each corner on its own bone.
  const int pos = b.Floats({1, 0, 0, 0, 1, 0, 0, 0, 1}, "VEC3");
  const int nrm = b.Floats({1, 0, 0, 1, 0, 0, 1, 0, 0}, "VEC3");
  const int uv = b.Floats({0, 0, 1, 0, 0.25f, 1}, "VEC2");
  const int joints = b.Bytes({0, 0, 0, 0, 1, 0, 0, 0, 2, 0, 0, 0}, "VEC4");
  const int weights = b.Floats({1, 0, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0}, "VEC4");
  const int idx = b.Indices({0, 1, 2});
  d["meshes"] = {{{"name", "BODY"},
                  {"primitives",
                   {{{"attributes",
                      {{"POSITION", pos},
                       {"NORMAL", nrm},
                       {"TEXCOORD_0", uv},
                       {"JOINTS_0", joints},
                       {"WEIGHTS_0", weights}}},
                     {"indices", idx},
                     {"material", 0}}}}}};
  d["materials"] = {{{"name", "Skin"}, {"pbrMetallicRoughness", {{"baseColorFactor", {1, 0.5, 0.25, 1}}}}}};
  // Inverse bind matrices, worked out for the bind pose above (column major).
  // hips world: T(0.1,1,0); spine world: hips * T(0,0.5,0) * Rz(30); head: spine * T(0,0.3,0).
  const float c = 0.8660254f, s = 0.5f;
  auto inv = [&](float tx, float ty, float rotated) {
    // inverse of T(tx,ty,0) * R, R = Rz(30) when rotated
    std::vector<float> m(16, 0.0f);
    if (!rotated) {
      m = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, -tx, -ty, 0, 1};
    } else {
      // R^T * -t
      m = {c, -s, 0, 0, s, c, 0, 0, 0, 0, 1, 0, -(c * tx + s * ty), -(-s * tx + c * ty), 0, 1};
    }
    return m;
  };
  std::vector<float> ibm;
  for (float v : inv(0.1f, 1.0f, false)) ibm.push_back(v);
  for (float v : inv(0.1f, 1.5f, true)) ibm.push_back(v);
  // head world origin: spine origin + Rz(30) * (0, 0.3, 0)
  for (float v : inv(0.1f - 0.3f * s, 1.5f + 0.3f * c, true)) ibm.push_back(v);
  d["skins"] = {{{"name", "metarig"}, {"joints", {2, 3, 4}}, {"inverseBindMatrices", b.Floats(ibm, "MAT4")}}};

  // Clips, one second each.
  const int t2 = b.Floats({0, 1}, "SCALAR");
  const int t3 = b.Floats({0, 0.5f, 1}, "SCALAR");
  auto clip = [&](const char* name, nlohmann::json channels, nlohmann::json samplers, nlohmann::json extras) {
    nlohmann::json a = {{"name", name}, {"channels", channels}, {"samplers", samplers}};
    if (!extras.is_null()) a["extras"] = extras;
    d["animations"].push_back(a);
  };
  // Idle: hips stand still.
  clip("Idle", {{{"sampler", 0}, {"target", {{"node", 2}, {"path", "translation"}}}}},
       {{{"input", t2}, {"output", b.Floats({0.1f, 1, 0, 0.1f, 1, 0}, "VEC3")}}}, {{"loop", true}});
  // Walk: the hips travel 1 m along +Z per loop and bob.
  clip("Walk", {{{"sampler", 0}, {"target", {{"node", 2}, {"path", "translation"}}}}},
       {{{"input", t3}, {"output", b.Floats({0.1f, 1, 0, 0.1f, 1.1f, 0.5f, 0.1f, 1, 1}, "VEC3")}}},
       {{"loop", true}});
  // Turn: the hips turn 90 degrees about +Y per loop (glTF space).
  clip("Turn", {{{"sampler", 0}, {"target", {{"node", 2}, {"path", "rotation"}}}}},
       {{{"input", t3},
         {"output",
          b.Floats({0, 0, 0, 1, 0, 0.3826834f, 0, 0.9238795f, 0, 0.7071068f, 0, 0.7071068f}, "VEC4")}}},
       {{"loop", true}});
  // Raise: the spine rises by one metre, carrying the head (not looping).
  clip("Raise", {{{"sampler", 0}, {"target", {{"node", 3}, {"path", "translation"}}}}},
       {{{"input", t2}, {"output", b.Floats({0, 0.5f, 0, 0, 1.5f, 0}, "VEC3")}}}, nullptr);
  // Jump: a one-shot tagged clip.
  clip("Jump", {{{"sampler", 0}, {"target", {{"node", 4}, {"path", "scale"}}}}},
       {{{"input", t2}, {"output", b.Floats({1, 1, 1, 2, 2, 2}, "VEC3")}}},
       {{"loop", false}, {"tag", "spray"}});
  // Climb: a speed curve beside a still pose.
  clip("Climb", {{{"sampler", 0}, {"target", {{"node", 4}, {"path", "translation"}}}}},
       {{{"input", t2}, {"output", b.Floats({0, 0.3f, 0, 0, 0.3f, 0}, "VEC3")}}},
       {{"loop", true}, {"curves", {{"ClimbSpeed", {{0, 0.0}, {0.5, 1.0}, {1.0, 0.0}}}}}});
  const std::string path = (dir / "Rig.gltf").string();
  b.Write(path);
  return path;
}

}  // namespace rigfixture

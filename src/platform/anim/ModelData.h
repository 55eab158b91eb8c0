#pragma once
// A loaded glTF 2.0 model on the CPU side, already in game space: meshes,
// materials, images, the node tree (skeleton bones are nodes), skins and
// animation clips. Nothing here touches the GPU; the renderer uploads the
// meshes it draws.
//
// Game space from glTF: X is negated (glTF (x, y, z) is game (-x, y, z));
// rotations are mirrored to match (quaternion (w, x, y, z) becomes
// (w, x, -y, -z)), normals likewise, and inverse bind matrices are mirrored
// on both sides. Triangle indices keep glTF's order, which the mirror turns
// into clockwise front faces seen from the front, as the renderer expects.
// Texture v is flipped (1 - v) so (0, 0) is the bottom-left of a picture.

#include "platform/Math.h"

#include <glm/gtc/type_precision.hpp>

#include <map>
#include <memory>
#include <string>
#include <vector>

namespace platform {

struct PrimitiveData {
  std::vector<vec3> positions;
  std::vector<vec3> normals;         // empty when the file has none
  std::vector<vec2> uvs;             // empty when the file has none
  std::vector<glm::u16vec4> joints;  // skinned: indices into the skin's joints
  std::vector<vec4> weights;         // skinned: four weights summing to 1
  std::vector<uint32_t> indices;     // triangles
  int material = -1;                 // index into ModelData::materials
};

struct MeshData {
  std::string name;
  std::vector<PrimitiveData> primitives;
};

struct MaterialData {
  std::string name;
  vec4 baseColor{1.0f};
  int baseColorTexture = -1;  // index into ModelData::images
  float metallic = 0.0f;
  float roughness = 1.0f;
  bool doubleSided = false;
  std::string alphaMode = "OPAQUE";  // "OPAQUE", "MASK", "BLEND"
};

// A decoded picture (8 bits per channel, rows from the top).
struct ImageData {
  std::string name;
  std::string uri;
  int width = 0, height = 0, components = 0;
  std::vector<uint8_t> pixels;
};

struct SkinData {
  std::string name;
  std::vector<int> joints;                // node indices
  std::vector<mat4> inverseBindMatrices;  // one per joint
};

struct NodeData {
  std::string name;
  // Path of names below the model's root object ("metarig/hips/spine");
  // empty for the root itself.
  std::string path;
  int parent = -1;
  std::vector<int> children;
  vec3 translation{0.0f};
  quat rotation{1, 0, 0, 0};
  vec3 scale{1.0f};
  int mesh = -1;
  int skin = -1;
  std::string extras;  // the node's glTF extras as JSON text ("" when none)
};

// A float curve of a clip (speed curves such as "ClimbSpeed"), linear
// between keys and held beyond the ends.
struct FloatCurve {
  std::vector<float> times;
  std::vector<float> values;
  [[nodiscard]] float Evaluate(float t) const;
};

enum class ChannelPath { Translation, Rotation, Scale };
enum class Interpolation { Linear, Step, CubicSpline };

struct ChannelData {
  int node = -1;
  std::string targetPath;  // the node's path, as NodeData::path
  ChannelPath path = ChannelPath::Translation;
  Interpolation interpolation = Interpolation::Linear;
  std::vector<float> times;
  // xyz in .xyz, or a quaternion as (x, y, z, w); cubic splines keep
  // (in-tangent, value, out-tangent) per key.
  std::vector<vec4> values;
  // The value at time t (seconds, clamped to the keys).
  [[nodiscard]] vec4 Sample(float t) const;
};

struct ClipData {
  std::string name;
  float length = 0.0f;  // seconds
  bool loop = false;    // from the clip's extras ("loop")
  std::string tag;      // from the clip's extras ("tag")
  std::vector<ChannelData> channels;
  std::map<std::string, FloatCurve> curves;  // from the clip's extras ("curves")
};

struct ModelData {
  std::string source;  // the file it came from
  std::string rootName;
  std::vector<NodeData> nodes;
  // Node indices of the scene's top nodes. A model with one top node uses
  // it as its root object; with several, a root object named rootName holds them.
  std::vector<int> roots;
  std::vector<MeshData> meshes;
  std::vector<SkinData> skins;
  std::vector<MaterialData> materials;
  std::vector<ImageData> images;
  std::vector<ClipData> clips;

  [[nodiscard]] const ClipData* FindClip(std::string_view name) const;
  [[nodiscard]] int FindNode(std::string_view path) const;
};

// Reads a .glb or .gltf file. Empty (with the reason in error) when the file
// cannot be read or is not glTF 2.0.
[[nodiscard]] std::shared_ptr<const ModelData> LoadModel(const std::string& path,
                                                         std::string* error = nullptr);
// The same from a file's bytes; name (ending .glb for binary glTF) stands
// for the file in messages and is where external buffers are looked for.
[[nodiscard]] std::shared_ptr<const ModelData> LoadModelFromMemory(const std::vector<uint8_t>& bytes,
                                                                   const std::string& name,
                                                                   std::string* error = nullptr);
// The same, shared: a second load of the same path gives the same data
// while anyone still holds it.
[[nodiscard]] std::shared_ptr<const ModelData> LoadModelShared(const std::string& path);

}  // namespace platform

#pragma once
// Triangle meshes in game space (left-handed, +Y up, metres). A mesh is
// filled once on the CPU side and uploaded by the renderer on first draw;
// change the arrays and call MarkModified to upload again.
//
// Winding: front faces are clockwise seen from the front (left-handed
// space), which is what the model loader produces after mirroring glTF's X.
// Texture coordinate (0, 0) is the bottom-left of the picture; glTF's v
// runs downward, so the loader writes 1 - v.

#include "platform/Math.h"

#include <glm/gtc/type_precision.hpp>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace platform {

struct Bounds {
  vec3 min{0.0f}, max{0.0f};
  [[nodiscard]] vec3 Center() const { return (min + max) * 0.5f; }
  [[nodiscard]] vec3 Size() const { return max - min; }
};

class Mesh {
 public:
  Mesh() = default;
  ~Mesh();
  Mesh(const Mesh&) = delete;
  Mesh& operator=(const Mesh&) = delete;

  std::string name;
  std::vector<vec3> positions;
  std::vector<vec3> normals;         // one per position, or empty (then computed)
  std::vector<vec2> uvs;             // one per position, or empty
  std::vector<glm::u16vec4> joints;  // skinned meshes: four bone indices per vertex
  std::vector<vec4> weights;         // and their weights (summing to 1)
  std::vector<uint32_t> indices;     // triangles

  [[nodiscard]] bool IsSkinned() const { return !joints.empty() && joints.size() == positions.size(); }
  // Kept from the last call until MarkModified (or a change in the vertex count).
  [[nodiscard]] Bounds GetBounds() const;
  // Skinned meshes: per joint, the bounds of the vertices it moves (min above
  // max for a joint that moves none). Empty when some vertex's weights do not
  // sum to one or are negative: then a bent vertex may leave every such box.
  // Kept like GetBounds.
  [[nodiscard]] const std::vector<Bounds>& JointBounds() const;
  // Whether the triangles close up into solids (every edge, vertices joined
  // by position, is walked as often one way as the other) whose front faces
  // all look the same way: all outwards, or all inwards (IsInsideOut; the
  // model loader's meshes are wound so, and show both sides). Seen from
  // outside, such a mesh hides the faces turned away from the camera
  // behind the ones turned towards it. Kept like GetBounds.
  [[nodiscard]] bool IsClosed() const;
  [[nodiscard]] bool IsInsideOut() const;
  // Smooth normals from the triangles.
  void RecalculateNormals();
  void MarkModified() {
    modified = true;
    boundsValid = false;
    jointBoundsValid = false;
    closedValid = false;
  }

  // Simple shapes for placeholders and effects, centred on the origin.
  [[nodiscard]] static std::shared_ptr<Mesh> Box(vec3 size = vec3(1.0f));
  [[nodiscard]] static std::shared_ptr<Mesh> Sphere(float radius = 0.5f, int segments = 24);
  // A flat square on the XZ plane facing +Y.
  [[nodiscard]] static std::shared_ptr<Mesh> Plane(vec2 size = vec2(10.0f));
  // A square on the XY plane facing -Z (towards a camera looking along +Z).
  [[nodiscard]] static std::shared_ptr<Mesh> Quad(vec2 size = vec2(1.0f));
  [[nodiscard]] static std::shared_ptr<Mesh> Cylinder(float radius = 0.5f, float height = 1.0f,
                                                      int segments = 24);

  // Renderer side: binds the vertex array (uploading when needed); returns
  // the index count to draw.
  int Bind();

 private:
  void Release();
  uint32_t vao = 0, vbo = 0, ebo = 0, generation = 0;
  bool modified = true;
  mutable Bounds bounds;
  mutable size_t boundsCount = 0;
  mutable bool boundsValid = false;
  mutable std::vector<Bounds> jointBounds;
  mutable size_t jointBoundsCount = 0;
  mutable bool jointBoundsValid = false;
  void Winding() const;
  mutable bool closed = false, insideOut = false, closedValid = false;
  mutable size_t closedCount = 0;
};

}  // namespace platform

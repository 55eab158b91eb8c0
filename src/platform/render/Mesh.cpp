/*
 * Holds triangle geometry on the CPU, builds basic shapes and uploads them to GL on demand. The
 * shape makers fill positions, normals, uvs and indices; Bind creates the GL objects and copies
 * the arrays when modified is set. Bounds, joint boxes and the closed test are computed on first
 * request and cached beside the element count they were made for. Triangles run clockwise seen
 * from the front, and the normals and the inside-out test both depend on that order.
 */
#include "platform/render/Mesh.h"

#include "platform/render/Gl.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstring>
#include <limits>
#include <unordered_map>

namespace platform {
namespace {

// The interleaved layout of the vertex buffer. Bind describes it to GL through offsetof and
// sizeof, so a new field also needs an attribute there.
struct Vertex {
  vec3 position;
  vec3 normal;
  vec2 uv;
  vec4 joints;
  vec4 weights;
};

constexpr float kPi = 3.14159265358979f;

void AddQuad(Mesh& m, vec3 a, vec3 b, vec3 c, vec3 d, vec3 n) {
  // a b c d go clockwise seen from the side the normal points to.
  const auto base = static_cast<uint32_t>(m.positions.size());
  for (vec3 p : {a, b, c, d}) {
    m.positions.push_back(p);
    m.normals.push_back(n);
  }
  m.uvs.insert(m.uvs.end(), {{0, 0}, {0, 1}, {1, 1}, {1, 0}});
  m.indices.insert(m.indices.end(), {base, base + 1, base + 2, base, base + 2, base + 3});
}

}  // namespace

Mesh::~Mesh() { Release(); }

void Mesh::Release() {
  // Names from an earlier context may now belong to other objects in the new one, so they are
  // deleted only in the generation that made them; otherwise they are just forgotten.
  if (vao && gl::ContextAlive() && generation == gl::Generation()) {
    glDeleteVertexArrays(1, &vao);
    glDeleteBuffers(1, &vbo);
    glDeleteBuffers(1, &ebo);
  }
  vao = vbo = ebo = 0;
}

Bounds Mesh::GetBounds() const {
  if (positions.empty()) return {};
  // The count notices added or removed positions. Positions moved in place leave it equal, so the
  // old box is returned until boundsValid is cleared.
  if (boundsValid && boundsCount == positions.size()) return bounds;
  Bounds b{positions[0], positions[0]};
  for (const vec3& p : positions) {
    b.min = glm::min(b.min, p);
    b.max = glm::max(b.max, p);
  }
  bounds = b;
  boundsCount = positions.size();
  boundsValid = true;
  return b;
}

// One box per joint around the positions that joint influences, before any skinning. The result is
// empty when the mesh is not skinned or its weights are unfit for bounding.
const std::vector<Bounds>& Mesh::JointBounds() const {
  if (jointBoundsValid && jointBoundsCount == positions.size()) return jointBounds;
  jointBoundsValid = true;
  jointBoundsCount = positions.size();
  jointBounds.clear();
  if (!IsSkinned() || weights.size() != positions.size()) return jointBounds;
  // An inverted box, so the first position sets both ends. A joint that influences nothing keeps
  // min above max, which readers must expect.
  const Bounds none{vec3(std::numeric_limits<float>::max()), vec3(std::numeric_limits<float>::lowest())};
  for (size_t i = 0; i < positions.size(); ++i) {
    const vec4 w = weights[i];
    // With weights that are non-negative and sum to 1, a skinned vertex is an average of its
    // places under each joint and stays within the box around the moved joint boxes. Other weights
    // could push it outside, so a single bad vertex discards all the boxes.
    if (glm::any(glm::lessThan(w, vec4(0.0f))) || std::abs(w.x + w.y + w.z + w.w - 1.0f) > 1e-3f) {
      jointBounds.clear();
      return jointBounds;
    }
    for (int k = 0; k < 4; ++k) {
      if (w[k] <= 0.0f) continue;
      const size_t joint = joints[i][k];
      if (joint >= jointBounds.size()) jointBounds.resize(joint + 1, none);
      jointBounds[joint].min = glm::min(jointBounds[joint].min, positions[i]);
      jointBounds[joint].max = glm::max(jointBounds[joint].max, positions[i]);
    }
  }
  return jointBounds;
}

bool Mesh::IsClosed() const {
  Winding();
  return closed;
}

bool Mesh::IsInsideOut() const {
  Winding();
  return closed && insideOut;
}

// Decides whether the triangles enclose space and which way they face. It merges positions into
// corners, checks that edges cancel, then takes the signed volume of each connected piece.
void Mesh::Winding() const {
  if (closedValid && closedCount == indices.size()) return;
  closedValid = true;
  closedCount = indices.size();
  // Every early return below leaves the mesh reported as open, the answer for anything in doubt.
  closed = false;
  insideOut = false;
  // Vertices at the same place are one corner (models split them where
  // normals or texture coordinates change; shapes made with sines meet
  // within rounding).
  const Bounds box = GetBounds();
  // Scales with the mesh: a box diagonal of 10 gives 0.0001. The lower limit keeps the cell size
  // above zero for a mesh without extent.
  const float tolerance = std::max(1e-6f, glm::length(box.Size()) * 1e-5f);
  // Two cells may share a key without harm, because the positions themselves are compared
  // afterwards.
  auto cellKey = [](glm::i64vec3 c) {
    return static_cast<uint64_t>(c.x) * 0x9E3779B97F4A7C15ull ^
           static_cast<uint64_t>(c.y) * 0xC2B2AE3D27D4EB4Full ^
           static_cast<uint64_t>(c.z) * 0x165667B19E3779F9ull;
  };
  std::unordered_map<uint64_t, std::vector<std::pair<vec3, uint32_t>>> byCell;
  std::vector<uint32_t> corner(positions.size());
  uint32_t corners = 0;
  for (size_t i = 0; i < positions.size(); ++i) {
    const vec3 p = positions[i];
    const glm::i64vec3 cell(glm::floor(glm::dvec3(p) / static_cast<double>(tolerance)));
    bool found = false;
    // Cells are as wide as the tolerance, so a match can lie one cell away on each axis. With a
    // tolerance of 0.001, x values 0.0009 and 0.0011 fall in cells 0 and 1 although they are close
    // enough to merge.
    for (int dx = -1; dx <= 1 && !found; ++dx)
      for (int dy = -1; dy <= 1 && !found; ++dy)
        for (int dz = -1; dz <= 1 && !found; ++dz) {
          const auto it = byCell.find(cellKey(cell + glm::i64vec3(dx, dy, dz)));
          if (it == byCell.end()) continue;
          for (const auto& [q, id] : it->second)
            if (glm::all(glm::lessThanEqual(glm::abs(q - p), vec3(tolerance)))) {
              corner[i] = id;
              found = true;
              break;
            }
        }
    if (!found) {
      byCell[cellKey(cell)].emplace_back(p, corners);
      corner[i] = corners++;
    }
  }
  // Each edge walked one way must be walked as often the other way.
  std::unordered_map<uint64_t, int> edges;
  // A union-find forest over the corners: each corner points towards the representative of its
  // connected piece, at first itself.
  std::vector<uint32_t> piece(corners);
  for (uint32_t c = 0; c < corners; ++c) piece[c] = c;
  // Shortens the chain while walking it, which keeps later lookups quick.
  auto root = [&](uint32_t c) {
    while (piece[c] != c) c = piece[c] = piece[piece[c]];
    return c;
  };
  bool any = false;
  for (size_t t = 0; t + 2 < indices.size(); t += 3) {
    if (indices[t] >= positions.size() || indices[t + 1] >= positions.size() ||
        indices[t + 2] >= positions.size())
      return;
    const uint32_t c[3] = {corner[indices[t]], corner[indices[t + 1]], corner[indices[t + 2]]};
    if (c[0] == c[1] || c[1] == c[2] || c[2] == c[0]) continue;  // covers no pixel
    any = true;
    for (int k = 0; k < 3; ++k) {
      const uint32_t a = c[k], b = c[(k + 1) % 3];
      // The key holds the start corner in the high half and the end corner in the low half.
      // Walking 2 to 5 adds one to (2, 5) and takes one from (5, 2); a neighbour walking 5 to 2
      // brings both back to zero. Two neighbours walking the same way leave a balance of 2, which
      // shows as unbalanced.
      ++edges[uint64_t{a} << 32 | b];
      --edges[uint64_t{b} << 32 | a];
      piece[root(a)] = root(b);
    }
  }
  if (!any) return;
  int unbalanced = 0;
  for (const auto& [edge, balance] : edges)
    if (balance != 0) ++unbalanced;
  if (unbalanced > 0) return;
  // Front faces looking outwards enclose a positive volume.
  std::unordered_map<uint32_t, double> volume;
  for (size_t t = 0; t + 2 < indices.size(); t += 3) {
    const uint32_t c0 = corner[indices[t]];
    const glm::dvec3 a(positions[indices[t]]), b(positions[indices[t + 1]]), c(positions[indices[t + 2]]);
    // Six times the signed volume of the tetrahedron from the origin to this triangle. Over a
    // closed piece the parts outside cancel, wherever the origin lies. For (1,0,0), (0,1,0),
    // (0,0,1) the term is +1, as that triangle faces away from the origin.
    volume[root(c0)] += glm::dot(a, glm::cross(b, c));
  }
  int outward = 0, inward = 0;
  for (const auto& [p, v] : volume) {
    if (v == 0.0) return;  // flat: no inside to hide anything
    ++(v > 0.0 ? outward : inward);
  }
  if (outward > 0 && inward > 0) return;  // no one side to leave out
  closed = true;
  // Mixed pieces have already returned, so one inward piece means all of them face inwards.
  insideOut = inward > 0;
}

// Works per vertex, not per merged corner, so vertices split at a hard edge keep separate normals.
void Mesh::RecalculateNormals() {
  normals.assign(positions.size(), vec3(0.0f));
  for (size_t i = 0; i + 2 < indices.size(); i += 3) {
    const vec3 a = positions[indices[i]], b = positions[indices[i + 1]], c = positions[indices[i + 2]];
    // Clockwise front faces in a left-handed space: (b - a) x (c - a) points out.
    const vec3 n = glm::cross(b - a, c - a);
    // The cross product is left unnormalised: its length is twice the triangle's area, so larger
    // triangles count for more in the average.
    for (int k = 0; k < 3; ++k) normals[indices[i + k]] += n;
  }
  // A vertex in no triangle, or one whose contributions cancel, has a zero sum that cannot be
  // normalised; it gets the up direction.
  for (vec3& n : normals) n = glm::length(n) > 0 ? glm::normalize(n) : VEC_UP;
  modified = true;
}

std::shared_ptr<Mesh> Mesh::Box(vec3 size) {
  auto m = std::make_shared<Mesh>();
  m->name = "Box";
  // Each face has four vertices of its own, 24 in all, because a box corner needs three different
  // normals.
  const vec3 h = size * 0.5f;
  // Each face: corners clockwise as seen from outside.
  AddQuad(*m, {-h.x, -h.y, -h.z}, {-h.x, h.y, -h.z}, {h.x, h.y, -h.z}, {h.x, -h.y, -h.z},
          {0, 0, -1});  // front (-Z)
  AddQuad(*m, {h.x, -h.y, h.z}, {h.x, h.y, h.z}, {-h.x, h.y, h.z}, {-h.x, -h.y, h.z},
          {0, 0, 1});  // back (+Z)
  AddQuad(*m, {-h.x, -h.y, h.z}, {-h.x, h.y, h.z}, {-h.x, h.y, -h.z}, {-h.x, -h.y, -h.z},
          {-1, 0, 0});                                                                             // left
  AddQuad(*m, {h.x, -h.y, -h.z}, {h.x, h.y, -h.z}, {h.x, h.y, h.z}, {h.x, -h.y, h.z}, {1, 0, 0});  // right
  AddQuad(*m, {-h.x, h.y, -h.z}, {-h.x, h.y, h.z}, {h.x, h.y, h.z}, {h.x, h.y, -h.z}, {0, 1, 0});  // top
  AddQuad(*m, {-h.x, -h.y, h.z}, {-h.x, -h.y, -h.z}, {h.x, -h.y, -h.z}, {h.x, -h.y, h.z},
          {0, -1, 0});  // bottom
  return m;
}

std::shared_ptr<Mesh> Mesh::Plane(vec2 size) {
  auto m = std::make_shared<Mesh>();
  m->name = "Plane";
  const vec2 h = size * 0.5f;
  AddQuad(*m, {-h.x, 0, -h.y}, {-h.x, 0, h.y}, {h.x, 0, h.y}, {h.x, 0, -h.y}, {0, 1, 0});
  // A plane of 4 by 2 gets coordinates up to (4, 2), so a texture shows its repeats only if it is
  // set to wrap.
  for (size_t i = 0; i < 4; ++i) m->uvs[i] *= size;  // one repeat per metre
  return m;
}

std::shared_ptr<Mesh> Mesh::Quad(vec2 size) {
  auto m = std::make_shared<Mesh>();
  m->name = "Quad";
  const vec2 h = size * 0.5f;
  AddQuad(*m, {-h.x, -h.y, 0}, {-h.x, h.y, 0}, {h.x, h.y, 0}, {h.x, -h.y, 0}, {0, 0, -1});
  return m;
}

// Needs at least 2 segments, or there are no rings to divide by. With 16 segments there are 8
// rings, hence 9 rows of 17 vertices.
std::shared_ptr<Mesh> Mesh::Sphere(float radius, int segments) {
  auto m = std::make_shared<Mesh>();
  m->name = "Sphere";
  const int rings = segments / 2;
  for (int r = 0; r <= rings; ++r) {
    const float v = static_cast<float>(r) / static_cast<float>(rings);
    const float phi = v * kPi;  // from the bottom pole up
    // The last column repeats the place of the first with u = 1 instead of 0; sharing vertices
    // would squeeze the whole texture backwards into the last strip.
    for (int s = 0; s <= segments; ++s) {
      const float u = static_cast<float>(s) / static_cast<float>(segments);
      const float theta = u * 2.0f * kPi;
      const vec3 n(std::sin(phi) * std::sin(theta), -std::cos(phi), std::sin(phi) * std::cos(theta));
      m->positions.push_back(n * radius);
      m->normals.push_back(n);
      m->uvs.emplace_back(u, v);
    }
  }
  const auto row = static_cast<uint32_t>(segments + 1);
  for (uint32_t r = 0; r < static_cast<uint32_t>(rings); ++r)
    for (uint32_t s = 0; s < static_cast<uint32_t>(segments); ++s) {
      const uint32_t a = r * row + s, b = a + row, c = b + 1, d = a + 1;
      // a is the lower corner, b the one above it, c and d their neighbours in the next column. At
      // each pole one triangle of the pair shrinks to nothing, which Winding skips.
      m->indices.insert(m->indices.end(), {a, c, b, a, d, c});
    }
  return m;
}

std::shared_ptr<Mesh> Mesh::Cylinder(float radius, float height, int segments) {
  auto m = std::make_shared<Mesh>();
  m->name = "Cylinder";
  const float h = height * 0.5f;
  for (int s = 0; s <= segments; ++s) {
    const float u = static_cast<float>(s) / static_cast<float>(segments);
    const float theta = u * 2.0f * kPi;
    const vec3 n(std::sin(theta), 0, std::cos(theta));
    m->positions.push_back(n * radius + vec3(0, -h, 0));
    m->positions.push_back(n * radius + vec3(0, h, 0));
    m->normals.insert(m->normals.end(), {n, n});
    m->uvs.insert(m->uvs.end(), {{u, 0}, {u, 1}});
  }
  // Bottom and top vertices alternate, so column s holds 2s and 2s + 1. The first strip is (0, 3,
  // 1) and (0, 2, 3).
  for (uint32_t s = 0; s < static_cast<uint32_t>(segments); ++s) {
    const uint32_t a = s * 2, b = a + 1, c = a + 3, d = a + 2;
    m->indices.insert(m->indices.end(), {a, c, b, a, d, c});
  }
  // The caps repeat the rim vertices because their normals point along the axis, while those of
  // the side point outwards.
  for (int cap = 0; cap < 2; ++cap) {
    const float y = cap ? h : -h;
    const vec3 n(0, cap ? 1.0f : -1.0f, 0);
    const auto centre = static_cast<uint32_t>(m->positions.size());
    m->positions.emplace_back(0, y, 0);
    m->normals.push_back(n);
    m->uvs.emplace_back(0.5f, 0.5f);
    for (int s = 0; s <= segments; ++s) {
      const float theta = static_cast<float>(s) / static_cast<float>(segments) * 2.0f * kPi;
      m->positions.emplace_back(std::sin(theta) * radius, y, std::cos(theta) * radius);
      m->normals.push_back(n);
      m->uvs.emplace_back(0.5f + 0.5f * std::sin(theta), 0.5f + 0.5f * std::cos(theta));
    }
    for (uint32_t s = 0; s < static_cast<uint32_t>(segments); ++s) {
      const uint32_t a = centre + 1 + s, b = a + 1;
      // The same rim order looks reversed from below, so the bottom cap swaps two indices to face
      // outwards.
      if (cap)
        m->indices.insert(m->indices.end(), {centre, a, b});
      else
        m->indices.insert(m->indices.end(), {centre, b, a});
    }
  }
  return m;
}

// Leaves the vertex array bound and returns the index count for the draw call. It needs a current
// context.
int Mesh::Bind() {
  // Objects of an earlier context are gone, so their names are dropped without a delete and new
  // ones are made below.
  if (vao && generation != gl::Generation()) vao = vbo = ebo = 0;
  if (!vao) {
    glGenVertexArrays(1, &vao);
    glGenBuffers(1, &vbo);
    glGenBuffers(1, &ebo);
    generation = gl::Generation();
    // Fresh buffers are empty, so the data must be uploaded even if the arrays have not changed.
    modified = true;
  }
  // Comes before the upload because the vertex array records the index buffer binding and the
  // attribute pointers set there.
  glBindVertexArray(vao);
  if (modified) {
    if (normals.size() != positions.size()) RecalculateNormals();
    std::vector<Vertex> vertices(positions.size());
    const bool skinned = IsSkinned() && weights.size() == positions.size();
    for (size_t i = 0; i < positions.size(); ++i) {
      Vertex& v = vertices[i];
      v.position = positions[i];
      v.normal = normals[i];
      v.uv = i < uvs.size() ? uvs[i] : vec2(0.0f);
      v.joints = skinned ? vec4(joints[i]) : vec4(0.0f);
      // An unskinned vertex follows joint 0 with full weight, so both kinds of mesh share one
      // layout.
      v.weights = skinned ? weights[i] : vec4(1, 0, 0, 0);
    }
    glBindBuffer(GL_ARRAY_BUFFER, vbo);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(vertices.size() * sizeof(Vertex)), vertices.data(),
                 GL_STATIC_DRAW);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, ebo);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(indices.size() * sizeof(uint32_t)),
                 indices.data(), GL_STATIC_DRAW);
    const auto stride = static_cast<GLsizei>(sizeof(Vertex));
    auto attrib = [&](GLuint loc, GLint n, size_t offset) {
      glEnableVertexAttribArray(loc);
      // The pointer call takes the buffer bound to GL_ARRAY_BUFFER at this moment, so vbo must
      // still be bound.
      glVertexAttribPointer(loc, n, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<const void*>(offset));
    };
    attrib(0, 3, offsetof(Vertex, position));
    attrib(1, 3, offsetof(Vertex, normal));
    attrib(2, 2, offsetof(Vertex, uv));
    attrib(3, 4, offsetof(Vertex, joints));
    attrib(4, 4, offsetof(Vertex, weights));
    modified = false;
  }
  return static_cast<int>(indices.size());
}

}  // namespace platform

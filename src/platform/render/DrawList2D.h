#pragma once
// Flat, screen-space drawing for the interface: textured, coloured quads in
// pixels (bottom-left origin), in the order they are added, with optional
// clip rectangles. The UI toolkit fills one list per frame and the renderer
// draws it over the cameras' pictures.

#include "platform/Math.h"
#include "platform/Screen.h"

#include <cstdint>
#include <optional>
#include <vector>

namespace platform {

class Texture;

struct Vertex2D {
  vec2 position;
  vec2 uv;
  vec4 color;
};

struct DrawCommand2D {
  Texture* texture = nullptr;  // null: white
  bool alphaTexture = false;   // one-channel picture (text): colour times its coverage
  std::optional<Rect> clip;    // pixels
  uint32_t firstIndex = 0;
  uint32_t indexCount = 0;
};

class DrawList2D {
 public:
  // Corners in order bottom-left, top-left, top-right, bottom-right.
  void AddQuad(const vec2 (&corners)[4], const vec2 (&uvs)[4], vec4 color, Texture* texture,
               bool alphaTexture = false);
  // An axis-aligned quad.
  void AddRect(Rect r, Rect uv, vec4 color, Texture* texture, bool alphaTexture = false);
  // A fan of triangles about centre (radial fill); points in order.
  void AddFan(vec2 centre, vec2 centreUv, const std::vector<vec2>& points, const std::vector<vec2>& uvs,
              vec4 color, Texture* texture);
  // Clips what follows to r (intersected with the clip in force).
  void PushClip(Rect r);
  void PopClip();
  void Clear();

  std::vector<Vertex2D> vertices;
  std::vector<uint32_t> indices;
  std::vector<DrawCommand2D> commands;

 private:
  DrawCommand2D& CommandFor(Texture* texture, bool alphaTexture);
  std::vector<Rect> clips;
};

}  // namespace platform

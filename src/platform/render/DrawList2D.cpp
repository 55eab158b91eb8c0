/*
 * Gathers flat shapes into one vertex array and one index array, with a command for each run of
 * indices that shares texture, texture kind and clip. Every shape goes through CommandFor, which
 * extends the last command or starts another, so drawing the commands in order keeps the order of
 * adding. The clip stack matters at the moment a shape is added, when its top is copied into the
 * command.
 */
#include "platform/render/DrawList2D.h"

#include <algorithm>

namespace platform {

DrawCommand2D& DrawList2D::CommandFor(Texture* texture, bool alphaTexture) {
  std::optional<Rect> clip;
  if (!clips.empty()) clip = clips.back();
  auto sameClip = [&](const DrawCommand2D& c) {
    if (c.clip.has_value() != clip.has_value()) return false;
    return !clip || (c.clip->x == clip->x && c.clip->y == clip->y && c.clip->width == clip->width &&
                     c.clip->height == clip->height);
  };
  if (!commands.empty()) {
    DrawCommand2D& last = commands.back();
    // Joining an earlier command would paint this shape beneath the ones added in between.
    if (last.texture == texture && last.alphaTexture == alphaTexture && sameClip(last)) return last;
  }
  // firstIndex is the present end of the indices, so callers append theirs after this call and
  // raise indexCount to match.
  commands.push_back({texture, alphaTexture, clip, static_cast<uint32_t>(indices.size()), 0});
  return commands.back();
}

void DrawList2D::AddQuad(const vec2 (&corners)[4], const vec2 (&uvs)[4], vec4 color, Texture* texture,
                         bool alphaTexture) {
  if (color.a <= 0.0f) return;
  DrawCommand2D& cmd = CommandFor(texture, alphaTexture);
  const auto base = static_cast<uint32_t>(vertices.size());
  for (int i = 0; i < 4; ++i) vertices.push_back({corners[i], uvs[i], color});
  indices.insert(indices.end(), {base, base + 1, base + 2, base, base + 2, base + 3});
  cmd.indexCount += 6;
}

void DrawList2D::AddRect(Rect r, Rect uv, vec4 color, Texture* texture, bool alphaTexture) {
  const vec2 p[4] = {
      {r.x, r.y}, {r.x, r.y + r.height}, {r.x + r.width, r.y + r.height}, {r.x + r.width, r.y}};
  const vec2 t[4] = {
      {uv.x, uv.y}, {uv.x, uv.y + uv.height}, {uv.x + uv.width, uv.y + uv.height}, {uv.x + uv.width, uv.y}};
  AddQuad(p, t, color, texture, alphaTexture);
}

void DrawList2D::AddFan(vec2 centre, vec2 centreUv, const std::vector<vec2>& points,
                        const std::vector<vec2>& uvs, vec4 color, Texture* texture) {
  if (color.a <= 0.0f || points.size() < 2) return;
  DrawCommand2D& cmd = CommandFor(texture, false);
  const auto base = static_cast<uint32_t>(vertices.size());
  vertices.push_back({centre, centreUv, color});
  for (size_t i = 0; i < points.size(); ++i) vertices.push_back({points[i], uvs[i], color});
  // The fan stays open: three points with base 10 give (10, 11, 12) and (10, 12, 13), so a full
  // circle must repeat its first point.
  for (uint32_t i = 1; i < points.size(); ++i) {
    indices.insert(indices.end(), {base, base + i, base + i + 1});
    cmd.indexCount += 3;
  }
}

void DrawList2D::PushClip(Rect r) {
  if (!clips.empty()) {
    const Rect& c = clips.back();
    const float x0 = std::max(r.x, c.x), y0 = std::max(r.y, c.y);
    const float x1 = std::min(r.x + r.width, c.x + c.width), y1 = std::min(r.y + r.height, c.y + c.height);
    // Clipping {80, 80, 50, 50} inside {0, 0, 100, 100} leaves {80, 80, 20, 20}. Rectangles that
    // don't meet give zero width or height, not a negative size.
    r = Rect{x0, y0, std::max(0.0f, x1 - x0), std::max(0.0f, y1 - y0)};
  }
  clips.push_back(r);
}

void DrawList2D::PopClip() {
  if (!clips.empty()) clips.pop_back();
}

void DrawList2D::Clear() {
  vertices.clear();
  indices.clear();
  commands.clear();
  clips.clear();
}

}  // namespace platform

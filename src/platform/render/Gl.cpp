#include "platform/render/Gl.h"

namespace platform::gl {
namespace {
bool gAlive = false;
bool gGles = false;
uint32_t gGeneration = 0;
}  // namespace

void SetContext(bool alive, bool gles) {
  gAlive = alive;
  gGles = gles;
  ++gGeneration;
}
bool ContextAlive() { return gAlive; }
uint32_t Generation() { return gGeneration; }
bool IsGles() { return gGles; }

const char* ShaderPrelude() {
  return gGles ? "#version 300 es\nprecision highp float;\nprecision highp int;\nprecision highp sampler2D;\n"
               : "#version 330 core\n";
}

std::string RendererString() {
  if (!gAlive) return "none";
  const auto* renderer = reinterpret_cast<const char*>(glGetString(GL_RENDERER));
  const auto* version = reinterpret_cast<const char*>(glGetString(GL_VERSION));
  return std::string(renderer ? renderer : "?") + " / " + (version ? version : "?");
}

}  // namespace platform::gl

/*
 * Holds what is known of the current GL context in three file-wide values, and answers queries
 * from them or from the driver. SetContext writes the values, so the shader prelude and the
 * renderer checks fit the context only after it has run. Owners of GPU objects, such as Mesh,
 * store Generation() on creation and compare it later to tell whether their names still belong to
 * this context.
 */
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
  // Counts up on losing a context as well as on gaining one, so names made before either no longer
  // match.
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

bool IsSoftwareRasterizer() {
  if (!gAlive) return false;
  const auto* renderer = reinterpret_cast<const char*>(glGetString(GL_RENDERER));
  if (!renderer) return false;
  const std::string name(renderer);
  for (const char* cpu : {"llvmpipe", "softpipe", "SwiftShader", "swrast"})
    if (name.find(cpu) != std::string::npos) return true;
  return false;
}

bool CreateColorDepthTarget(int width, int height, GLuint& color, GLuint& depth, GLuint& fbo) {
  glGenTextures(1, &color);
  glBindTexture(GL_TEXTURE_2D, color);
  glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, width, height, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
  // The default minifying filter expects mipmaps; with level 0 alone the texture would be
  // incomplete and could not be sampled.
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
  glGenRenderbuffers(1, &depth);
  glBindRenderbuffer(GL_RENDERBUFFER, depth);
  glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH_COMPONENT24, width, height);
  glGenFramebuffers(1, &fbo);
  glBindFramebuffer(GL_FRAMEBUFFER, fbo);
  glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, color, 0);
  glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, depth);
  return glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
}

}  // namespace platform::gl

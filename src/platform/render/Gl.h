#pragma once
// The one place that includes OpenGL. The renderer targets OpenGL 3.3 core
// and OpenGL ES 3.0 with one shader source set; libepoxy resolves the calls
// (on iOS the system's OpenGL ES headers give them).

#if defined(__APPLE__)
#include <TargetConditionals.h>
#endif
#if defined(TARGET_OS_IPHONE) && TARGET_OS_IPHONE
// iOS has OpenGL ES 3.0 in the system and no libepoxy. The one desktop-only
// query the renderer makes (fragment counts, only when !IsGles()) is never
// reached there; these stand-ins only let it build.
#include <OpenGLES/ES3/gl.h>
#include <OpenGLES/ES3/glext.h>
#define GL_FRAGMENT_SHADER_INVOCATIONS_ARB 0x82F4
inline bool epoxy_has_gl_extension(const char*) { return false; }
inline void glGetQueryObjectui64v(GLuint, GLenum, GLuint64* value) { *value = 0; }
#else
#include <epoxy/gl.h>
#endif

#include <cstdint>
#include <string>

namespace platform::gl {

// Set by the window when a context is made current or destroyed. GPU objects
// remember the generation they were made in and free themselves only while
// that context lives.
void SetContext(bool alive, bool gles);
[[nodiscard]] bool ContextAlive();
[[nodiscard]] uint32_t Generation();
[[nodiscard]] bool IsGles();
// "#version 330 core" or "#version 300 es" with the precision line.
[[nodiscard]] const char* ShaderPrelude();
// GL_RENDERER and GL_VERSION, for logs and the benchmark.
[[nodiscard]] std::string RendererString();
// True when the GL draws on the CPU (Mesa's llvmpipe or softpipe,
// SwiftShader), where every extra sample per pixel costs real time.
[[nodiscard]] bool IsSoftwareRasterizer();

// A picture to draw into: an RGBA8 texture (linear, clamped) with a 24-bit
// depth buffer on a framebuffer, left bound. False when the framebuffer is
// incomplete (the objects are made all the same, for the caller to free).
bool CreateColorDepthTarget(int width, int height, GLuint& color, GLuint& depth, GLuint& fbo);

}  // namespace platform::gl

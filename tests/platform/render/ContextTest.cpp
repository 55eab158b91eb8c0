// CI runs the rendering tests twice, on OpenGL 3.3 core and, with
// WUMBLES_GLES=1, on OpenGL ES 3.0, the only API phones have. The window
// falls back to the other API when the asked one cannot be made; in a test
// run that would quietly test the wrong one.

#include "RenderFixture.h"
#include "platform/render/Gl.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <string_view>

namespace {

class RenderContext : public RenderTest {};

TEST_F(RenderContext, IsTheApiTheRunAskedFor) {
  const char* want = std::getenv("WUMBLES_GLES");
  const bool gles = want && std::string_view(want) == "1";
  EXPECT_EQ(window->IsGles(), gles) << platform::gl::RendererString();
  EXPECT_EQ(platform::gl::IsGles(), gles);
  GLint major = 0, minor = 0;
  glGetIntegerv(GL_MAJOR_VERSION, &major);
  glGetIntegerv(GL_MINOR_VERSION, &minor);
  const std::string version = reinterpret_cast<const char*>(glGetString(GL_VERSION));
  if (gles) {
    EXPECT_EQ(version.rfind("OpenGL ES 3.", 0), 0u) << version;
  } else {
    EXPECT_GE(major * 10 + minor, 33) << version;
  }
}

}  // namespace

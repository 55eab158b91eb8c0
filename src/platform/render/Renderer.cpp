/*
 * Draws the world's enabled cameras and then the 2D interface into an off-screen frame, and copies
 * that frame to the window. Render sends each camera through DrawCamera and DrawMeshes, calls
 * Resolve to bring the picture into the frame, then draws the interface on top; Step runs Render,
 * hands the pixels to waiting grabs and presents. Which buffer the cameras draw into depends on
 * what EnsureFrame could create, and DrawTarget answers that for the other methods. Mesh shaders
 * are built per variant key when first needed and kept, and a serial per camera pass tells each
 * one when its camera uniforms are stale. A current GL context is needed throughout, and the
 * passes share GL state, so several of them restore what the next one relies on.
 */
#include "platform/render/Renderer.h"

#include "platform/Camera.h"
#include "platform/Log.h"
#include "platform/render/Gl.h"
#include "platform/render/ParticleSystem.h"
#include "platform/render/Renderers.h"
#include "platform/ui/UiRender.h"

#include <stb/stb_image_write.h>

#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtc/type_ptr.hpp>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <limits>
#include <map>
#include <optional>
#include <tuple>

namespace platform {
namespace {

// The number of lights goes into a variant key as 3 bits, so a limit above 7 would spill into the
// skinned bit.
constexpr int kMaxPointLights = 4;

// What GatherLights found, with defaults for a world that has no settings or lights. The direction
// is the one the sunlight travels in, and it must not be zero because UseMeshProgram normalises
// it; without a sun the black colour makes it add nothing. The w of a point position is that
// light's range.
struct Lights {
  vec3 ambient{0.4f};
  vec3 sunDir{0, -1, 0};
  vec3 sunColor{0.0f};
  int pointCount = 0;
  vec4 pointPos[kMaxPointLights];
  vec3 pointColor[kMaxPointLights];
};

// A colour moved towards the grey of its own brightness.
vec3 Saturate(vec3 c, float saturation) {
  // The weights add up to 1, so a grey stays as it is. Pure red at saturation 0.5 has a luma of
  // 0.2126 and becomes (0.6063, 0.1063, 0.1063); saturation 0 gives plain grey and 1 the colour
  // unchanged.
  const float luma = glm::dot(c, vec3(0.2126f, 0.7152f, 0.0722f));
  return glm::mix(vec3(luma), c, saturation);
}

// Collects the enabled lights in the order the world lists them. The first directional light
// becomes the sun, and point lights beyond kMaxPointLights are dropped, whatever their distance to
// the camera.
Lights GatherLights(const World& world) {
  Lights l;
  float saturation = 1.0f;
  if (const RenderSettings* s = RenderSettings::Find(world)) {
    // Clamped so that the mix stays between grey and the full colour.
    saturation = std::clamp(s->lightSaturation, 0.0f, 1.0f);
    l.ambient = Saturate(vec3(s->ambientLight), saturation);
  }
  bool haveSun = false;
  for (const Light* light : world.FindObjectsOfType<Light>()) {
    if (!light->Enabled()) continue;
    const vec3 c = vec3(light->color) * light->intensity;
    if (light->type == LightType::Directional) {
      // Further directional lights are skipped here, so that they do not fall through and take up
      // a point light's place.
      if (haveSun) continue;
      haveSun = true;
      l.sunDir = light->transform().Forward();
      l.sunColor = Saturate(c, saturation);
    } else if (l.pointCount < kMaxPointLights) {
      // The floor of 0.01 keeps the reach positive for a light whose range is zero or negative.
      l.pointPos[l.pointCount] = vec4(light->transform().Position(), std::max(0.01f, light->range));
      // Point lights keep their full colour; the saturation setting mutes just the ambient light
      // and the sun.
      l.pointColor[l.pointCount] = c;
      ++l.pointCount;
    }
  }
  return l;
}

// The number becomes the low 3 bits of a variant key and the LOOK value the shader is compiled
// with, so it must stay below 8. Flat and Sky share 4, and VariantKey counts 1 to 3 as the looks
// that mirror the sky, so renumbering here means changing the ranges there.
int LookIndex(Look look) {
  switch (look) {
    case Look::Soft:
      return 0;
    case Look::Reflection:
      return 1;
    case Look::Gold:
      return 2;
    case Look::Clear:
      return 3;
    case Look::Flat:
      return 4;
    case Look::Sky:
      return 4;
  }
  // Reached for a value outside the enum, which is then drawn as Soft.
  return 0;
}

// A layer outside 0 to 31 is in no mask; the range is tested first because shifting a 32-bit value
// by a negative count or by 32 and more is undefined. Mask 5 (binary 101) holds layers 0 and 2.
bool InMask(uint32_t mask, int layer) { return layer >= 0 && layer < 32 && ((mask >> layer) & 1u) != 0; }

// The constructor describes this layout to GL as attributes 0, 1 and 2 through offsetof, so a
// change of a field's type or a new field needs a matching change there.
struct ParticleVertex {
  vec3 position;
  vec2 uv;
  vec4 color;
};

}  // namespace

// One compiled mesh program and the uniforms it takes, with the camera pass
// whose uniforms it holds now.
struct Renderer::MeshVariant {
  ShaderProgram program;
  // The serial of the pass whose camera uniforms were last uploaded; UseMeshProgram compares it
  // with the current pass.
  unsigned serial = 0;
  // GL ignores a glUniform call at location -1, so a field left at its default sets nothing and
  // raises no error.
  int model = -1, viewProj = -1, cameraPos = -1, ambient = -1, toSun = -1, sunColor = -1;
  int pointPos = -1, pointColor = -1, uvTransform = -1, color = -1, emission = -1;
  int reflectivity = -1, smoothness = -1, texture = -1, bones = -1, sky = -1;
  int skyTop = -1, skyHorizon = -1, skyGround = -1;
};

// What every mesh of one camera shares.
struct Renderer::CameraPass {
  // Different for each pass, so that a mesh program can tell whether it holds this camera's
  // values.
  unsigned serial = 0;
  mat4 viewProj{1.0f};
  vec3 cameraPos{0.0f};
  Lights lights;
  // Borrowed from the render settings for the length of the pass. It is set even when no sky is
  // drawn, because the mirroring looks need it.
  const Material* sky = nullptr;
  bool skyTextured = false;
};

// The pixels are tightly packed RGBA, top row first, and the vector must hold width * height * 4
// bytes. The last argument is the length of one row in bytes.
bool WritePng(const std::string& path, const std::vector<uint8_t>& rgba, int width, int height) {
  return stbi_write_png(path.c_str(), width, height, 4, rgba.data(), width * 4) != 0;
}

// Needs a current GL context, since it creates buffers and vertex arrays at once. The environment
// variables override the members' defaults; atoi turns text that is no number into 0, which
// switches the on/off options off.
Renderer::Renderer(Engine& e) : engine(e) {
  // At least 1, because EnsureFrame reads a value of 0 or less as "choose for me". Setting the
  // variable to 0 therefore means one sample, not the default.
  if (const char* samples = std::getenv("WUMBLES_MSAA")) msaaSamples = std::max(1, std::atoi(samples));
  if (const char* smooth = std::getenv("WUMBLES_EDGE_SMOOTHING")) edgeSmoothing = std::atoi(smooth) != 0;
  if (const char* prepass = std::getenv("WUMBLES_DEPTH_PREPASS")) depthPrepass = std::atoi(prepass) != 0;
  if (const char* count = std::getenv("WUMBLES_COUNT_FRAGMENTS")) countFragments = std::atoi(count) != 0;
  if (const char* hidden = std::getenv("WUMBLES_HIDDEN_FACES")) cullHiddenFaces = std::atoi(hidden) != 0;
  // A given number wins, and 0 turns the early flushes off. Without one, a software rasteriser
  // gets 6000 and other drivers keep the member's default.
  if (const char* flush = std::getenv("WUMBLES_FLUSH_TRIANGLES"))
    flushTriangles = std::max(0, std::atoi(flush));
  else if (gl::IsSoftwareRasterizer())
    flushTriangles = 6000;
  struct Source {
    ShaderProgram* program;
    const char* vs;
    const char* fs;
    const char* name;
  };
  // Both sky programs come from the same sources; the second is built with SKY_TEXTURED, and
  // DrawSky picks one of them by whether the material has a picture.
  const Source sources[] = {
      {&skyPrograms[0], shaders::SKY_VS, shaders::SKY_FS, "sky"},
      {&skyPrograms[1], shaders::SKY_VS, shaders::SKY_FS, "sky"},
      {&particleProgram, shaders::PARTICLE_VS, shaders::PARTICLE_FS, "particle"},
      {&uiProgram, shaders::UI_VS, shaders::UI_FS, "interface"},
      {&blurProgram, shaders::FULLSCREEN_VS, shaders::BLUR_FS, "blur"},
      {&copyProgram, shaders::FULLSCREEN_VS, shaders::COPY_FS, "copy"},
      {&shadowProgram, shaders::MESH_VS, shaders::SHADOW_FS, "shadow"},
      {&smoothProgram, shaders::FULLSCREEN_VS, shaders::SMOOTH_FS, "edge smoothing"},
  };
  // Each is compiled when first drawn with (or loaded from the program
  // cache), so that the start compiles only what its first frame draws.
  ok = true;
  for (const Source& s : sources)
    s.program->BuildOnFirstUse(s.vs, s.fs, s.program == &skyPrograms[1] ? "#define SKY_TEXTURED 1\n" : "",
                               s.name);
  // For the full-screen passes, which draw three vertices without any buffer. A core profile
  // context refuses to draw with no vertex array bound, so an empty one stands in.
  glGenVertexArrays(1, &emptyVao);
  glGenVertexArrays(1, &particleVao);
  glGenBuffers(1, &particleVbo);
  // glVertexAttribPointer stores the buffer bound at that moment in the bound vertex array, so
  // both must be bound before the attributes are described.
  glBindVertexArray(particleVao);
  glBindBuffer(GL_ARRAY_BUFFER, particleVbo);
  const auto ps = static_cast<GLsizei>(sizeof(ParticleVertex));
  glEnableVertexAttribArray(0);
  glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, ps,
                        reinterpret_cast<const void*>(offsetof(ParticleVertex, position)));
  glEnableVertexAttribArray(1);
  glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, ps,
                        reinterpret_cast<const void*>(offsetof(ParticleVertex, uv)));
  glEnableVertexAttribArray(2);
  glVertexAttribPointer(2, 4, GL_FLOAT, GL_FALSE, ps,
                        reinterpret_cast<const void*>(offsetof(ParticleVertex, color)));
  glGenVertexArrays(1, &uiVao);
  glGenBuffers(1, &uiVbo);
  glGenBuffers(1, &uiEbo);
  // The vertex array must be bound before the index buffer, because the element buffer binding is
  // part of its state; DrawInterface then gets both back by binding uiVao.
  glBindVertexArray(uiVao);
  glBindBuffer(GL_ARRAY_BUFFER, uiVbo);
  glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, uiEbo);
  const auto us = static_cast<GLsizei>(sizeof(Vertex2D));
  glEnableVertexAttribArray(0);
  glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, us,
                        reinterpret_cast<const void*>(offsetof(Vertex2D, position)));
  glEnableVertexAttribArray(1);
  glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, us, reinterpret_cast<const void*>(offsetof(Vertex2D, uv)));
  glEnableVertexAttribArray(2);
  glVertexAttribPointer(2, 4, GL_FLOAT, GL_FALSE, us,
                        reinterpret_cast<const void*>(offsetof(Vertex2D, color)));
  // Unbound so that a later element buffer binding cannot change uiVao.
  glBindVertexArray(0);
  glGenTextures(1, &boneTexture);
  glBindTexture(GL_TEXTURE_2D, boneTexture);
  // The texels are matrix columns, so blending neighbours would give wrong bones. The default
  // minifying filter also expects mipmaps, and without them the texture would be incomplete.
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
  // One unit square serves all the soft shadows; DrawMeshes scales and moves it for each caster.
  shadowQuad = Mesh::Plane(vec2(1.0f));
  shadowQuad->uvs = {{0, 0}, {0, 1}, {1, 1}, {1, 0}};
}

// Unhooks itself from the engine only if the engine still points here, so that another renderer
// put in its place stays. GL objects are deleted only while the context lives, since their names
// mean nothing without it.
Renderer::~Renderer() {
  if (engine.renderer == this) engine.renderer = nullptr;
  if (!gl::ContextAlive()) return;
  glDeleteVertexArrays(1, &emptyVao);
  glDeleteVertexArrays(1, &particleVao);
  glDeleteVertexArrays(1, &uiVao);
  glDeleteBuffers(1, &particleVbo);
  glDeleteBuffers(1, &uiVbo);
  glDeleteBuffers(1, &uiEbo);
  glDeleteTextures(1, &boneTexture);
  if (fragmentQuery) glDeleteQueries(1, &fragmentQuery);
  ReleaseFrameTargets();
}

// Builds at once the fixed programs that otherwise wait for their first use, and stops at the
// first failure with the reason in why. Mesh variants are not among them; MeshProgram builds those
// when a draw asks for them.
bool Renderer::BuildAllPrograms(std::string& why) {
  for (ShaderProgram* p : {&skyPrograms[0], &skyPrograms[1], &particleProgram, &uiProgram, &blurProgram,
                           &copyProgram, &shadowProgram, &smoothProgram})
    if (!p->BuildNow(why)) return false;
  return true;
}

// Each group of buffers is tested and marked by its framebuffer name alone. Zeroing that name
// makes a second call harmless and tells DrawTarget and EnsureFrame that the group is gone; the
// texture names left behind are not used until new ones replace them.
void Renderer::ReleaseFrameTargets() {
  if (frameFbo) {
    glDeleteFramebuffers(1, &frameFbo);
    glDeleteTextures(1, &frameColor);
    glDeleteRenderbuffers(1, &frameDepth);
    frameFbo = 0;
  }
  if (msFbo) {
    glDeleteFramebuffers(1, &msFbo);
    glDeleteRenderbuffers(1, &msColor);
    glDeleteRenderbuffers(1, &msDepth);
    msFbo = 0;
  }
  if (sceneFbo) {
    glDeleteFramebuffers(1, &sceneFbo);
    glDeleteTextures(1, &sceneColor);
    glDeleteRenderbuffers(1, &sceneDepth);
    sceneFbo = 0;
  }
  if (blurFbo[0]) {
    glDeleteFramebuffers(2, blurFbo);
    glDeleteTextures(2, blurTex);
    blurFbo[0] = blurFbo[1] = 0;
  }
}

// Creates the frame, its optional multisampled or smoothing buffer, and the blur buffers for one
// size. While the size stays the same it returns at once; otherwise everything is released and
// made again, as the buffers must match the frame for the copies between them. It leaves a blur
// framebuffer bound, so the caller must bind its own target afterwards.
void Renderer::EnsureFrame(int w, int h) {
  if (frameFbo && w == frameWidth && h == frameHeight) return;
  ReleaseFrameTargets();
  frameWidth = w;
  frameHeight = h;
  if (!gl::CreateColorDepthTarget(w, h, frameColor, frameDepth, frameFbo))
    Log::Warningf("renderer: the {}x{} frame buffer is incomplete", w, h);
  // Smooth edges: the cameras and the interface draw into a multisampled
  // buffer that is resolved into the frame before anything reads it.
  GLint maxSamples = 0;
  glGetIntegerv(GL_MAX_SAMPLES, &maxSamples);
  // With no request a software rasteriser gets 1 sample and other drivers 4; the driver's limit
  // caps either. A request for 8 where the limit is 4 gives 4, and a result of 1 skips the
  // multisampled buffer.
  const int wanted = msaaSamples > 0 ? msaaSamples : gl::IsSoftwareRasterizer() ? 1 : 4;
  const int samples = std::min(wanted, static_cast<int>(maxSamples));
  if (samples > 1) {
    // Colour and depth must use the same sample count, or the framebuffer is incomplete.
    glGenRenderbuffers(1, &msColor);
    glBindRenderbuffer(GL_RENDERBUFFER, msColor);
    glRenderbufferStorageMultisample(GL_RENDERBUFFER, samples, GL_RGBA8, w, h);
    glGenRenderbuffers(1, &msDepth);
    glBindRenderbuffer(GL_RENDERBUFFER, msDepth);
    glRenderbufferStorageMultisample(GL_RENDERBUFFER, samples, GL_DEPTH_COMPONENT24, w, h);
    glGenFramebuffers(1, &msFbo);
    glBindFramebuffer(GL_FRAMEBUFFER, msFbo);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, msColor);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, msDepth);
    // On failure the name goes back to 0, so that DrawTarget passes the buffer over and the edge
    // smoothing below can take its place.
    if (glCheckFramebufferStatus(GL_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE) {
      Log::Warning("renderer: no multisampled frame; edges stay hard");
      glDeleteFramebuffers(1, &msFbo);
      glDeleteRenderbuffers(1, &msColor);
      glDeleteRenderbuffers(1, &msDepth);
      msFbo = 0;
    }
  }
  // Used only without multisampling. The smoothing pass reads the picture as a texture while it
  // writes the frame, and GL does not define reading from the texture being drawn into, so the
  // scene needs a buffer of its own.
  if (!msFbo && edgeSmoothing) {
    if (!gl::CreateColorDepthTarget(w, h, sceneColor, sceneDepth, sceneFbo)) {
      Log::Warning("renderer: no picture to smooth; edges stay hard");
      glDeleteFramebuffers(1, &sceneFbo);
      glDeleteTextures(1, &sceneColor);
      glDeleteRenderbuffers(1, &sceneDepth);
      sceneFbo = 0;
    }
  }
  // Half-size buffers for the blur.
  blurWidth = std::max(1, w / 2);
  // At least one pixel, since a frame of height 1 would otherwise halve to 0. A height of 721
  // gives 360.
  blurHeight = std::max(1, h / 2);
  glGenFramebuffers(2, blurFbo);
  glGenTextures(2, blurTex);
  for (int i = 0; i < 2; ++i) {
    glBindTexture(GL_TEXTURE_2D, blurTex[i]);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, blurWidth, blurHeight, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
    // There are no mipmaps, so the minifying filter has to be one that does not ask for them.
    // Clamping makes samples beyond the border repeat the edge instead of bringing in colours from
    // the opposite side.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    glBindFramebuffer(GL_FRAMEBUFFER, blurFbo[i]);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, blurTex[i], 0);
  }
}

// One frame from start to finish. Grabs are served between drawing and presenting, from the frame
// buffer and not from the window, whose contents are undefined after a swap.
void Renderer::Step(float /*deltaTime*/) {
  Render();
  if (!grabs.empty()) {
    // Taken before anything can ask for another, so a callback that asks
    // again gets the next frame.
    std::vector<FrameGrabbed> waiting;
    // The swap empties the member list before a callback runs, so a callback that adds to it does
    // not disturb the loop over waiting.
    waiting.swap(grabs);
    FramePixels frame;
    // When there are no pixels, the callbacks still run and get an empty frame, so nobody waits in
    // vain.
    if (!ReadPixels(frame.rgba, frame.width, frame.height)) frame = {};
    for (FrameGrabbed& done : waiting) done(frame);
  }
  Present();
}

// Returns false when the engine has no renderer of this class or the callback is empty, and the
// callback is then not kept. True means it was handed over; Step calls it later, after the next
// frame is drawn.
bool GrabFrame(Engine& engine, FrameGrabbed done) {
  auto* renderer = dynamic_cast<Renderer*>(engine.renderer);
  if (!renderer || !done) return false;
  renderer->GrabNextFrame(std::move(done));
  return true;
}

namespace {

// Variant keys: look (3 bits), point lights (3 bits), skinned, sky picture,
// depth only, textured, instanced.
constexpr unsigned kLightsShift = 3, kSkinnedBit = 1u << 6, kSkyTexturedBit = 1u << 7,
                   kDepthOnlyBit = 1u << 8, kTexturedBit = 1u << 9, kInstancedBit = 1u << 10;
// Copies of one mesh placed by one instanced draw (their model matrices
// take 4 of the vertex shader's uniform vectors each; GLES 3 promises 256).
constexpr int kMaxInstances = 32;

// Leaves out what makes no difference to a look, so that fewer programs are compiled: Flat drops
// the light count, and only looks 1 to 3 record a sky picture. Gold (2) with three lights and a
// texture gives 2 + (3 << 3) + 512 = 538. Callers add the instanced and depth-only bits
// themselves.
unsigned VariantKey(Look look, int pointLights, bool skinned, bool skyTextured, bool textured) {
  const int index = LookIndex(look);
  const bool mirrors = index >= 1 && index <= 3;
  const bool flat = index == 4;
  unsigned key =
      static_cast<unsigned>(index) | (flat ? 0u : static_cast<unsigned>(pointLights) << kLightsShift);
  if (skinned) key |= kSkinnedBit;
  if (mirrors && skyTextured) key |= kSkyTexturedBit;
  if (textured) key |= kTexturedBit;
  return key;
}

// Turns a key back into the lines put before the shader sources. Key 538 gives TEXTURED, LOOK 2
// and POINT_LIGHTS 3. LOOK and POINT_LIGHTS are written for each key, also as 0 for a depth-only
// one.
std::string VariantDefines(unsigned key) {
  std::string d;
  if (key & kDepthOnlyBit) d += "#define DEPTH_ONLY 1\n";
  if (key & kSkinnedBit) d += "#define SKINNED 1\n";
  if (key & kSkyTexturedBit) d += "#define SKY_TEXTURED 1\n";
  if (key & kTexturedBit) d += "#define TEXTURED 1\n";
  // The shader's array length comes from the same constant that limits the batches, so the two
  // cannot drift apart.
  if (key & kInstancedBit)
    d += "#define INSTANCED 1\n#define MAX_INSTANCES " + std::to_string(kMaxInstances) + "\n";
  d += "#define LOOK " + std::to_string(key & 7u) + "\n";
  d += "#define POINT_LIGHTS " + std::to_string((key >> kLightsShift) & 7u) + "\n";
  return d;
}

// The six planes of a view-projection (inside: dot(plane, (p, 1)) >= 0).
struct Frustum {
  // In the order left, right, bottom, top, near, far; BeyondNear relies on near being index 4. The
  // planes are not normalised, which is enough here because just the sign of a result is used.
  vec4 planes[6];
  explicit Frustum(const mat4& m) {
    // glm stores columns first, so a row is gathered across the four columns. The dot product of
    // row0 and a point is its clip x, and x >= -w is the same as (row3 + row0) giving at least 0;
    // the other planes follow in the same way.
    const vec4 row0(m[0][0], m[1][0], m[2][0], m[3][0]);
    const vec4 row1(m[0][1], m[1][1], m[2][1], m[3][1]);
    const vec4 row2(m[0][2], m[1][2], m[2][2], m[3][2]);
    const vec4 row3(m[0][3], m[1][3], m[2][3], m[3][3]);
    planes[0] = row3 + row0;
    planes[1] = row3 - row0;
    planes[2] = row3 + row1;
    planes[3] = row3 - row1;
    planes[4] = row3 + row2;
    planes[5] = row3 - row2;
  }
  // A box given by its centre and half extents.
  [[nodiscard]] bool Sees(vec3 centre, vec3 extent) const {
    for (const vec4& p : planes) {
      // How far the box stretches along the plane's normal. For the plane x >= 0, a box centred at
      // x = -2 with half extent 3 gives -2 + 3 = 1 and is kept; with half extent 1 it gives -1 and
      // is out. A box near a corner of the view may pass without being visible, which costs a draw
      // but loses nothing.
      const float reach = std::abs(p.x) * extent.x + std::abs(p.y) * extent.y + std::abs(p.z) * extent.z;
      if (glm::dot(vec3(p), centre) + p.w + reach < 0.0f) return false;
    }
    return true;
  }
  // Whether the whole box lies beyond the near plane: then every ray the
  // camera draws starts outside it.
  [[nodiscard]] bool BeyondNear(vec3 centre, vec3 extent) const {
    // Here the reach is subtracted, so the corner nearest to the camera decides. If the near plane
    // cut into a solid, its inner faces would show, and DrawMeshes must then not leave them out.
    const vec4& p = planes[4];
    const float reach = std::abs(p.x) * extent.x + std::abs(p.y) * extent.y + std::abs(p.z) * extent.z;
    return glm::dot(vec3(p), centre) + p.w - reach > 0.0f;
  }
};

// A mesh about to be drawn, with what the sorting and the lights need.
struct DrawItem {
  // Borrowed from the world for the length of the pass. DrawMeshes makes items just for renderers
  // with both a mesh and a material, so the batching and drawing code uses them without a test.
  MeshRenderer* renderer = nullptr;
  mat4 model{1.0f};
  vec3 centre{0.0f};  // where it is sorted from
  // Stays 0 for skinned items, which are then sorted by their centre alone.
  float radius = 0.0f;
  float depth = 0.0f;  // of its far side, along the camera's forward
  bool skinned = false;
  unsigned lights = 0;  // the point lights (bits of the pass's list) that reach it
  // A solid seen from outside, its material showing both sides: the faces
  // turned away from the camera lie behind the ones turned towards it, so
  // they are left out (GL_BACK, or GL_FRONT for a mesh wound inside out).
  unsigned cullFaces = 0;
  std::vector<mat4> joints;  // skinned: this frame's joint matrices
};

// Whether a box (centre, half extents) lies within a light's reach.
bool Reaches(const vec4& light, vec3 centre, float radius) {
  // Tests the sphere around the box, so a light that barely misses a corner may still count; it
  // costs shading time but leaves no box unlit. With range 5 and radius 1, a light 5.9 away
  // reaches and one exactly 6 away does not.
  return glm::length(vec3(light) - centre) < light.w + radius;
}

// Items that can share one instanced draw: the same mesh with the same
// material, not bent by bones (each copy's vertices come from its own model
// matrix). Their lights are joined: a light that does not reach a copy adds
// exactly nothing to its pixels.
bool SameBatch(const DrawItem& a, const DrawItem& b) {
  // Mesh and material are compared by identity, so two materials with equal values stay apart. The
  // culled side must agree as well, because it is GL state set once for the whole draw.
  return !a.skinned && !b.skinned && a.renderer->mesh == b.renderer->mesh &&
         a.renderer->sharedMaterial == b.renderer->sharedMaterial && a.cullFaces == b.cullFaces;
}

// Opaque items (sorted near to far) grouped into batches of up to
// kMaxInstances; a batch is drawn where its nearest item stands in the
// order. The picture does not depend on the order of opaque draws.
std::vector<std::vector<const DrawItem*>> BatchOpaque(const std::vector<DrawItem>& items) {
  // The batches point into items, which must therefore stay alive and unchanged until the last
  // batch is drawn.
  std::vector<std::vector<const DrawItem*>> batches;
  // Maps each kind of item to the batch now being filled for it. When that one is full the entry
  // moves on to a new batch, so 70 equal items become batches of 32, 32 and 6.
  std::map<std::tuple<const Mesh*, const Material*, unsigned>, size_t> open;
  for (const DrawItem& item : items) {
    // A skinned item goes alone, because the bone texture holds the joints of one item at a time.
    if (item.skinned) {
      batches.push_back({&item});
      continue;
    }
    const auto key =
        std::make_tuple(item.renderer->mesh.get(), item.renderer->sharedMaterial.get(), item.cullFaces);
    const auto it = open.find(key);
    if (it != open.end() && batches[it->second].size() < static_cast<size_t>(kMaxInstances)) {
      batches[it->second].push_back(&item);
    } else {
      open[key] = batches.size();
      batches.push_back({&item});
    }
  }
  return batches;
}

// See-through items (sorted far to near) grouped only where equal ones
// follow each other, so that every pixel blends in the same order.
std::vector<std::vector<const DrawItem*>> BatchInOrder(const std::vector<DrawItem>& items) {
  // Looks at the last batch only. The order A A B A gives three batches, {A, A}, {B} and {A};
  // joining the last A to the first two would blend it before B.
  std::vector<std::vector<const DrawItem*>> batches;
  for (const DrawItem& item : items) {
    if (!batches.empty() && batches.back().size() < static_cast<size_t>(kMaxInstances) &&
        SameBatch(*batches.back().front(), item))
      batches.back().push_back(&item);
    else
      batches.push_back({&item});
  }
  return batches;
}

}  // namespace

// Finds or builds the program for a key; null means it cannot be used and the caller skips that
// draw. A failed build keeps its slot, so the error is logged once and later calls return null
// without compiling again each frame.
Renderer::MeshVariant* Renderer::MeshProgram(unsigned key) {
  auto& slot = meshVariants[key];
  if (slot) return slot->program.Id() ? slot.get() : nullptr;
  slot = std::make_unique<MeshVariant>();
  std::string why;
  if (!slot->program.Build(shaders::MESH_VS, shaders::MESH_FS, why, VariantDefines(key))) {
    Log::Errorf("renderer: mesh variant {} {}", key, why);
    return nullptr;
  }
  MeshVariant& v = *slot;
  ShaderProgram& p = v.program;
  // The instanced shader takes an array of matrices under another name. Both go into the same
  // field, so the drawing code differs just in how many matrices it uploads.
  v.model = p.Uniform(key & kInstancedBit ? "u_models" : "u_model");
  v.viewProj = p.Uniform("u_viewProj");
  v.cameraPos = p.Uniform("u_cameraPos");
  v.ambient = p.Uniform("u_ambient");
  v.toSun = p.Uniform("u_toSun");
  v.sunColor = p.Uniform("u_sunColor");
  v.pointPos = p.Uniform("u_pointPos");
  v.pointColor = p.Uniform("u_pointColor");
  v.uvTransform = p.Uniform("u_uvTransform");
  v.color = p.Uniform("u_color");
  v.emission = p.Uniform("u_emission");
  v.reflectivity = p.Uniform("u_reflectivity");
  v.smoothness = p.Uniform("u_smoothness");
  v.texture = p.Uniform("u_texture");
  v.bones = p.Uniform("u_bones");
  v.sky = p.Uniform("u_sky");
  v.skyTop = p.Uniform("u_skyTop");
  v.skyHorizon = p.Uniform("u_skyHorizon");
  v.skyGround = p.Uniform("u_skyGround");
  return &v;
}

// Uniforms belong to a program and survive a switch to another, so the camera's values are
// uploaded the first time a program is used in a pass and skipped after that. Values that differ
// per mesh must not be set here.
void Renderer::UseMeshProgram(MeshVariant& v, const CameraPass& pass) {
  v.program.Use();
  if (v.serial == pass.serial) return;
  v.serial = pass.serial;
  const Lights& l = pass.lights;
  glUniformMatrix4fv(v.viewProj, 1, GL_FALSE, glm::value_ptr(pass.viewProj));
  glUniform3fv(v.cameraPos, 1, glm::value_ptr(pass.cameraPos));
  glUniform3fv(v.ambient, 1, glm::value_ptr(l.ambient));
  // Turned around, as the shader gets the direction to the sun: light falling along (0, -1, 0)
  // gives (0, 1, 0).
  const vec3 towardsSun = -glm::normalize(l.sunDir);
  glUniform3fv(v.toSun, 1, glm::value_ptr(towardsSun));
  glUniform3fv(v.sunColor, 1, glm::value_ptr(l.sunColor));
  // Fixes the texture units: 0 for the material's picture, 1 for the sky and 2 for the bones.
  // DrawMeshes and its uploadBones bind their textures to these same units.
  glUniform1i(v.texture, 0);
  glUniform1i(v.sky, 1);
  glUniform1i(v.bones, 2);
  // Without a sky, a default material supplies the horizon and ground colours, while the top gets
  // a light blue of its own. SetSkyUniforms uses the same values, so keep the two alike.
  const Material fallback;
  const Material& m = pass.sky ? *pass.sky : fallback;
  const vec4 top = pass.sky ? m.color : vec4(0.55f, 0.75f, 0.95f, 1.0f);
  glUniform4fv(v.skyTop, 1, glm::value_ptr(top));
  glUniform4fv(v.skyHorizon, 1, glm::value_ptr(m.horizonColor));
  glUniform4fv(v.skyGround, 1, glm::value_ptr(m.groundColor));
}

// Fills the frame without showing it. The order matters: all cameras, then the resolve, then the
// interface.
void Renderer::Render() {
  if (!ok) return;
  stats = {};
  trianglesSinceFlush = 0;
  // At least one pixel each way, since a buffer of size 0 cannot be drawn into.
  const int w = std::max(1, engine.screen.width), h = std::max(1, engine.screen.height);
  EnsureFrame(w, h);
  // The fragment count needs a desktop extension, so on OpenGL ES the option has no effect.
  const bool counting =
      countFragments && !gl::IsGles() && epoxy_has_gl_extension("GL_ARB_pipeline_statistics_query");
  if (counting) {
    if (!fragmentQuery) glGenQueries(1, &fragmentQuery);
    glBeginQuery(GL_FRAGMENT_SHADER_INVOCATIONS_ARB, fragmentQuery);
  }
  glBindFramebuffer(GL_FRAMEBUFFER, DrawTarget());
  glViewport(0, 0, w, h);
  // Clears obey the scissor, so a leftover rectangle would leave part of the old frame standing.
  glDisable(GL_SCISSOR_TEST);
  glClearColor(0, 0, 0, 1);
  glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);

  std::vector<Camera*> cameras;
  for (Camera* c : engine.world.FindObjectsOfType<Camera>())
    if (c->Enabled()) cameras.push_back(c);
  // Picture targets first, so raw images show this frame's picture; then by depth.
  std::stable_sort(cameras.begin(), cameras.end(), [](Camera* a, Camera* b) {
    // A camera counts as a picture camera only if its target is enabled and has a texture. Within
    // each group a lower depth draws first, and the stable sort keeps the world's order for equal
    // depths.
    const auto* ta = a->GetComponent<CameraTarget>();
    const auto* tb = b->GetComponent<CameraTarget>();
    const bool ra = ta && ta->Enabled() && ta->texture, rb = tb && tb->Enabled() && tb->texture;
    if (ra != rb) return ra;
    return a->depth < b->depth;
  });
  for (Camera* c : cameras) DrawCamera(*c, w, h);
  // The interface's shapes are laid out while the GL still fills in the 3D
  // picture (a software rasteriser does it on its own threads once the
  // triangles are sent off), not after the wait for it.
  if (flushTriangles > 0) glFlush();
  interfaceList.Clear();
  ui::BuildDrawList(engine.world, engine.screen, interfaceList);
  // The interface goes on the resolved frame: its pictures bring their own
  // soft edges, and one sample per pixel blends far cheaper than four.
  Resolve();
  // Must come after the resolve, which copies over the whole frame and would wipe out an interface
  // drawn earlier.
  DrawInterface(w, h);
  if (counting) {
    glEndQuery(GL_FRAGMENT_SHADER_INVOCATIONS_ARB);
    GLuint64 n = 0;
    // Asking for the result waits until the GL has finished the frame's drawing, so frame times
    // measured while counting are longer.
    glGetQueryObjectui64v(fragmentQuery, GL_QUERY_RESULT, &n);
    stats.fragments = static_cast<long long>(n);
  }
  // From now on Present and ReadPixels have a picture to work with; before the first frame both do
  // nothing.
  framed = true;
}

// The program must be in use already, since glUniform writes to the current one. Unit 1 gets a
// white texture when the sky has no picture, and unit 0 is made active again because the other
// texture bindings assume it.
void Renderer::SetSkyUniforms(ShaderProgram& p, const Material* sky) {
  glActiveTexture(GL_TEXTURE1);
  const bool textured = sky && sky->mainTexture;
  glBindTexture(GL_TEXTURE_2D, textured ? sky->mainTexture->GpuId() : Texture::White()->GpuId());
  glUniform1i(p.Uniform("u_sky"), 1);
  const Material fallback;
  const Material& m = sky ? *sky : fallback;
  const vec4 top = sky ? m.color : vec4(0.55f, 0.75f, 0.95f, 1.0f);
  glUniform4fv(p.Uniform("u_skyTop"), 1, glm::value_ptr(top));
  glUniform4fv(p.Uniform("u_skyHorizon"), 1, glm::value_ptr(m.horizonColor));
  glUniform4fv(p.Uniform("u_skyGround"), 1, glm::value_ptr(m.groundColor));
  glActiveTexture(GL_TEXTURE0);
}

// Paints the background of a camera with one triangle that covers the screen. It belongs after the
// opaque meshes, whose depth keeps hidden sky pixels from being shaded.
void Renderer::DrawSky(const Material& sky, const mat4& viewProj, vec3 cameraPos, vec4 tint) {
  ShaderProgram& skyProgram = skyPrograms[sky.mainTexture ? 1 : 0];
  skyProgram.Use();
  glUniformMatrix4fv(skyProgram.Uniform("u_invViewProj"), 1, GL_FALSE,
                     glm::value_ptr(glm::inverse(viewProj)));
  glUniform3fv(skyProgram.Uniform("u_cameraPos"), 1, glm::value_ptr(cameraPos));
  glUniform4fv(skyProgram.Uniform("u_tint"), 1, glm::value_ptr(tint));
  SetSkyUniforms(skyProgram, &sky);
  // At the far plane behind what is already drawn: only open pixels shade.
  glEnable(GL_DEPTH_TEST);
  // A cleared depth buffer holds the far plane's value, and the sky lies at exactly that depth.
  // GL_LESS would reject it everywhere.
  glDepthFunc(GL_LEQUAL);
  glDepthMask(GL_FALSE);
  glDisable(GL_BLEND);
  glDisable(GL_CULL_FACE);
  glBindVertexArray(emptyVao);
  glDrawArrays(GL_TRIANGLES, 0, 3);
  // Depth writing is switched on again because a depth clear does nothing while it is off.
  glDepthMask(GL_TRUE);
  ++stats.drawCalls;
}

// Sets up one camera's target, rectangle, matrices and lights, then lets DrawMeshes do the
// drawing. The camera draws either into the texture of its CameraTarget or into its viewport's
// part of the frame.
void Renderer::DrawCamera(Camera& camera, int fw, int fh) {
  const World& world = engine.world;
  // A copy, as a picture target resizes it to the texture and the engine's own screen must keep
  // its size.
  Screen screen = engine.screen;
  int vx = 0, vy = 0, vw = fw, vh = fh;
  CameraTarget* target = camera.GetComponent<CameraTarget>();
  if (target && target->Enabled() && target->texture) {
    target->texture->Bind();
    screen.Resize(target->texture->Width(), target->texture->Height());
    vw = screen.width;
    vh = screen.height;
  } else {
    // From here on a non-null target means that the camera draws into a picture; a disabled or
    // empty one counts as none.
    target = nullptr;
    glBindFramebuffer(GL_FRAMEBUFFER, DrawTarget());
    // The viewport is given in fractions of the frame: x 0.5 and width 0.5 of 1280 pixels give a
    // start of 640 and a width of 640.
    vx = static_cast<int>(std::lround(camera.viewport.x * static_cast<float>(fw)));
    vy = static_cast<int>(std::lround(camera.viewport.y * static_cast<float>(fh)));
    vw = static_cast<int>(std::lround(camera.viewport.width * static_cast<float>(fw)));
    vh = static_cast<int>(std::lround(camera.viewport.height * static_cast<float>(fh)));
  }
  // An empty rectangle has nothing to show, and a later aspect ratio would divide by zero.
  // Returning here leaves the scissor test off for the next camera.
  if (vw <= 0 || vh <= 0) return;
  ++stats.cameras;
  glViewport(vx, vy, vw, vh);
  // The viewport does not limit glClear, but the scissor does; it keeps one camera's clear out of
  // another's part of the frame.
  glScissor(vx, vy, vw, vh);
  glEnable(GL_SCISSOR_TEST);
  // A picture target sees the whole picture, whatever the camera's viewport says.
  const Rect savedViewport = camera.viewport;
  if (target) camera.viewport = Rect{0, 0, 1, 1};
  const mat4 view = camera.ViewMatrix();
  const mat4 proj = camera.ProjectionMatrix(screen);
  // Put back as soon as the projection is made, as the camera belongs to the world and drawing
  // must not change it.
  camera.viewport = savedViewport;
  CameraPass pass;
  // A new serial makes each mesh program take this camera's uniforms at its first use in the pass.
  pass.serial = ++passSerial;
  pass.viewProj = proj * view;
  pass.cameraPos = camera.transform().Position();
  const RenderSettings* settings = RenderSettings::Find(world);
  const Material* sky = settings && settings->skybox ? settings->skybox.get() : nullptr;
  pass.sky = sky;
  pass.skyTextured = sky && sky->mainTexture;
  pass.lights = GatherLights(world);

  if (camera.clearColor) {
    const vec4 bg = camera.backgroundColor;
    // A picture keeps the background's alpha, so that it can be transparent where nothing was
    // drawn; the frame itself is opaque.
    glClearColor(bg.r, bg.g, bg.b, target ? bg.a : 1.0f);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
  }
  // The sky is painted only for a camera that clears and draws into the frame. For other cameras
  // pass.sky is still set, so their mirroring materials keep their reflections.
  DrawMeshes(camera, pass, camera.clearColor && !target ? sky : nullptr);

  // Comes last, so it takes in this camera's whole picture and what earlier cameras left in the
  // same rectangle. Picture targets are left out because Blur reads from and writes to the frame's
  // buffers.
  if (const auto* blur = camera.GetComponent<BlurEffect>(); blur && blur->Enabled() && !target)
    Blur(*blur, vx, vy, vw, vh);
  glDisable(GL_SCISSOR_TEST);
}

// Sorts the camera's visible meshes into opaque and see-through ones, then draws opaque meshes,
// sky, soft shadows, see-through meshes and particles in that order. The later steps test against
// the depth the opaque meshes wrote but write none of their own. A null sky means that none is
// painted.
void Renderer::DrawMeshes(Camera& camera, const CameraPass& pass, const Material* sky) {
  const World& world = engine.world;
  const vec3 camPos = pass.cameraPos;
  const vec3 forward = camera.transform().Forward();
  const Frustum frustum(pass.viewProj);
  const Lights& lights = pass.lights;

  std::vector<DrawItem> opaque, transparent;
  std::vector<MeshRenderer*> shadowCasters;
  // A box in world space: culled when the camera cannot see it, and lit only
  // by the point lights that reach it.
  // mirrored: the mesh is turned by matrices that all mirror it (its faces
  // then wind the other way on the screen); null when they disagree.
  auto place = [&](DrawItem& item, vec3 centre, vec3 extent, std::optional<bool> mirrored) {
    const float radius = glm::length(extent);
    if (!frustum.Sees(centre, extent)) return false;
    const Material& m = *item.renderer->sharedMaterial;
    const Mesh& mesh = *item.renderer->mesh;
    // Back faces may go only if nothing could show them: the mesh is closed, the material opaque,
    // and the camera outside the box. Single-sided materials need no entry, since cull already
    // drops their back faces. Mirroring and an inside-out mesh each reverse the winding, so one of
    // them gives GL_FRONT and both together cancel to GL_BACK.
    if (cullHiddenFaces && mirrored && m.doubleSided && m.Blend() == BlendMode::Opaque && mesh.IsClosed() &&
        frustum.BeyondNear(centre, extent))
      item.cullFaces = mesh.IsInsideOut() != *mirrored ? GL_FRONT : GL_BACK;
    for (int i = 0; i < lights.pointCount; ++i)
      if (Reaches(lights.pointPos[i], centre, radius)) item.lights |= 1u << i;
    return true;
  };
  for (MeshRenderer* r : world.FindObjectsOfType<MeshRenderer>()) {
    if (!r->Enabled() || !r->mesh || !r->sharedMaterial || !InMask(camera.cullingMask, r->gameObject().layer))
      continue;
    const Material& m = *r->sharedMaterial;
    // Meshes with the Sky look are not drawn; the background comes from the settings' skybox.
    if (m.look == Look::Sky) continue;
    DrawItem item;
    item.renderer = r;
    auto* skinned = dynamic_cast<SkinnedMeshRenderer*>(r);
    // A skinned renderer without bones, or whose mesh has no skin, is drawn as a rigid mesh by its
    // own transform.
    item.skinned = skinned && r->mesh->IsSkinned() && !skinned->bones.empty();
    item.model = r->transform().LocalToWorld();
    const Bounds b = r->mesh->GetBounds();
    bool seen = true;
    if (item.skinned) {
      // Bent vertices are placed by the bones, not by the object. A vertex
      // is a weighted mean of where its joints would take it, so it stays
      // within the joints' boxes of the vertices they move.
      item.centre = skinned->rootBone ? skinned->rootBone->transform.Position() : r->transform().Position();
      item.joints = skinned->JointMatrices();
      const std::vector<Bounds>& moved = r->mesh->JointBounds();
      // Each box is paired with the joint matrix of the same index, so there must be at least as
      // many matrices as boxes.
      if (!moved.empty() && moved.size() <= item.joints.size()) {
        // Starts inside out, with the largest value as minimum, so that the first corner sets both
        // ends.
        Bounds box{vec3(std::numeric_limits<float>::max()), vec3(std::numeric_limits<float>::lowest())};
        int mirroring = 0, turning = 0;
        for (size_t j = 0; j < moved.size(); ++j) {
          // A minimum above the maximum marks a joint without a box of its own; its corners would
          // blow up the result.
          if (moved[j].min.x > moved[j].max.x) continue;
          // A negative determinant means that the matrix mirrors. If some joints mirror and others
          // do not, no single side can be left out, and place is told so with an empty optional.
          ++(glm::determinant(glm::mat3(item.joints[j])) < 0.0f ? mirroring : turning);
          // The three bits of corner choose minimum or maximum per axis: corner 5 (binary 101)
          // takes maximum x, minimum y and maximum z.
          for (int corner = 0; corner < 8; ++corner) {
            const vec3 p((corner & 1) ? moved[j].max.x : moved[j].min.x,
                         (corner & 2) ? moved[j].max.y : moved[j].min.y,
                         (corner & 4) ? moved[j].max.z : moved[j].min.z);
            const vec3 q = vec3(item.joints[j] * vec4(p, 1.0f));
            box.min = glm::min(box.min, q);
            box.max = glm::max(box.max, q);
          }
        }
        seen = place(item, box.Center(), box.Size() * 0.5f,
                     mirroring > 0 && turning > 0 ? std::nullopt : std::optional<bool>(mirroring > 0));
      } else {
        // Sets one bit per light, so three lights give binary 111. The item also skips the view
        // test and is drawn wherever it is.
        item.lights = (1u << lights.pointCount) - 1u;  // bounds unknown: every light may reach it
      }
    } else {
      const vec3 localCentre = b.Center(), localExtent = b.Size() * 0.5f;
      item.centre = vec3(item.model * vec4(localCentre, 1.0f));
      const glm::mat3 basis(item.model);
      // The half extents of the upright box around the turned one. Half extents (2, 1, 1) turned
      // by 90 degrees about y give (1, 1, 2).
      const vec3 extent = glm::abs(basis[0]) * localExtent.x + glm::abs(basis[1]) * localExtent.y +
                          glm::abs(basis[2]) * localExtent.z;
      item.radius = glm::length(extent);
      seen = place(item, item.centre, extent, glm::determinant(basis) < 0.0f);
    }
    if (!seen) {
      ++stats.culled;
      // Its soft shadow may still show on the floor in view.
      if (r->castShadows) shadowCasters.push_back(r);
      continue;
    }
    // Keeps flat items from asking for light uploads, in step with VariantKey, which leaves the
    // light count out for them.
    if (m.look == Look::Flat) item.lights = 0;  // unlit
    // Sorted by the far side: a wall, the floor or the sky plane outside
    // reaches far back, so it comes after the furniture standing before it.
    item.depth = glm::dot(item.centre - camPos, forward) + item.radius;
    if (r->castShadows) shadowCasters.push_back(r);
    if (m.Blend() == BlendMode::Opaque)
      opaque.push_back(item);
    else
      transparent.push_back(item);
  }
  if (!camera.clearColor && opaque.empty() && transparent.empty() && shadowCasters.empty()) {
    bool anyParticles = false;
    for (ParticleSystem* ps : world.FindObjectsOfType<ParticleSystem>())
      anyParticles |=
          ps->Enabled() && ps->ParticleCount() > 0 && InMask(camera.cullingMask, ps->gameObject().layer);
    if (!anyParticles) return;  // nothing to draw: not even the depth needs clearing
  }
  // A camera that keeps the colour still starts with fresh depth, so its meshes stand in front of
  // what earlier cameras drew. The clearing cameras did this in DrawCamera.
  if (!camera.clearColor) glClear(GL_DEPTH_BUFFER_BIT);

  glEnable(GL_DEPTH_TEST);
  // Equal depth must pass, because after the depth prepass the same surfaces are drawn again at
  // the depth they already wrote.
  glDepthFunc(GL_LEQUAL);
  glFrontFace(GL_CW);  // left-handed world: front faces wind clockwise on screen
  // The sky's picture, for the looks that mirror it.
  glActiveTexture(GL_TEXTURE1);
  glBindTexture(GL_TEXTURE_2D, pass.skyTextured ? pass.sky->mainTexture->GpuId() : Texture::White()->GpuId());
  glActiveTexture(GL_TEXTURE0);

  // Stores the joints as a texture one row high, with four texels per matrix, one for each column:
  // 20 joints make 80 texels. Unit 0 is made active again for the material's picture.
  auto uploadBones = [&](const DrawItem& item) {
    glActiveTexture(GL_TEXTURE2);
    glBindTexture(GL_TEXTURE_2D, boneTexture);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA32F, static_cast<GLsizei>(item.joints.size() * 4), 1, 0, GL_RGBA,
                 GL_FLOAT, item.joints.data());
    glActiveTexture(GL_TEXTURE0);
  };
  // Both sides are drawn only for a double-sided material without a side chosen by place. The
  // depth prepass and the colour pass both call this, so they agree on the faces.
  auto cull = [](const DrawItem& item) {
    if (item.renderer->sharedMaterial->doubleSided && !item.cullFaces) {
      glDisable(GL_CULL_FACE);
      return;
    }
    glEnable(GL_CULL_FACE);
    glCullFace(item.cullFaces ? item.cullFaces : GL_BACK);
  };
  // One mesh and material, once or as instances: the copies of a batch.
  std::vector<mat4> models;
  auto draw = [&](const std::vector<const DrawItem*>& batch) {
    const DrawItem& item = *batch.front();
    const Material& m = *item.renderer->sharedMaterial;
    // Joins the lights of all copies and packs them to the front of the arrays, since the shader
    // variant is compiled for exactly n lights. With lights 0 and 2 (binary 101), light 2 moves to
    // index 1 and n is 2.
    unsigned reach = 0;
    for (const DrawItem* i : batch) reach |= i->lights;
    vec4 pos[kMaxPointLights];
    vec3 color[kMaxPointLights];
    int n = 0;
    for (int i = 0; i < lights.pointCount; ++i) {
      if (!(reach & (1u << i))) continue;
      pos[n] = lights.pointPos[i];
      color[n] = lights.pointColor[i];
      ++n;
    }
    const bool instanced = batch.size() > 1;
    MeshVariant* v =
        MeshProgram(VariantKey(m.look, n, item.skinned, pass.skyTextured, m.mainTexture != nullptr) |
                    (instanced ? kInstancedBit : 0u));
    // Without a working program this batch is left out and the rest of the picture goes on.
    if (!v) return;
    UseMeshProgram(*v, pass);
    if (item.skinned) uploadBones(item);
    if (instanced) {
      models.clear();
      for (const DrawItem* i : batch) models.push_back(i->model);
      glUniformMatrix4fv(v->model, static_cast<GLsizei>(models.size()), GL_FALSE, glm::value_ptr(models[0]));
    } else {
      glUniformMatrix4fv(v->model, 1, GL_FALSE, glm::value_ptr(item.model));
    }
    // With no lights the local arrays were never filled, so nothing is uploaded from them.
    if (n > 0) {
      glUniform4fv(v->pointPos, n, glm::value_ptr(pos[0]));
      glUniform3fv(v->pointColor, n, glm::value_ptr(color[0]));
    }
    const vec4 uvt(m.mainTextureScale, m.mainTextureOffset);
    glUniform4fv(v->uvTransform, 1, glm::value_ptr(uvt));
    glUniform4fv(v->color, 1, glm::value_ptr(m.color));
    glUniform3fv(v->emission, 1, glm::value_ptr(m.emission));
    glUniform1f(v->reflectivity, m.reflectivity);
    glUniform1f(v->smoothness, m.smoothness);
    // Goes to unit 0, which the code before leaves active. An untextured material needs no
    // binding, as its variant is compiled without TEXTURED.
    if (m.mainTexture) glBindTexture(GL_TEXTURE_2D, m.mainTexture->GpuId());
    cull(item);
    const int count = item.renderer->mesh->Bind();
    const auto copies = static_cast<GLsizei>(batch.size());
    if (instanced)
      glDrawElementsInstanced(GL_TRIANGLES, count, GL_UNSIGNED_INT, nullptr, copies);
    else
      glDrawElements(GL_TRIANGLES, count, GL_UNSIGNED_INT, nullptr);
    ++stats.drawCalls;
    // Three indices make a triangle: 36 indices in 10 copies count as 120.
    stats.triangles += count / 3 * copies;
    SubmitWork(count / 3 * copies);
  };

  // Opaque meshes near to far, so that the early depth test spares the
  // pixels that nearer ones already cover.
  std::sort(opaque.begin(), opaque.end(),
            [](const DrawItem& a, const DrawItem& b) { return a.depth < b.depth; });
  glDisable(GL_BLEND);
  // Writes depth alone first, so that the colour pass shades hidden pixels no more than it must.
  // Depth-only programs depend just on skinning, so two variants serve all materials.
  if (depthPrepass && !opaque.empty()) {
    glColorMask(GL_FALSE, GL_FALSE, GL_FALSE, GL_FALSE);
    glDepthMask(GL_TRUE);
    for (const DrawItem& item : opaque) {
      MeshVariant* v = MeshProgram(kDepthOnlyBit | (item.skinned ? kSkinnedBit : 0u));
      if (!v) continue;
      UseMeshProgram(*v, pass);
      if (item.skinned) uploadBones(item);
      glUniformMatrix4fv(v->model, 1, GL_FALSE, glm::value_ptr(item.model));
      // Must match the colour pass. A face drawn here but left out there would leave depth with no
      // colour behind it.
      cull(item);
      const int count = item.renderer->mesh->Bind();
      glDrawElements(GL_TRIANGLES, count, GL_UNSIGNED_INT, nullptr);
      ++stats.drawCalls;
    }
    // Clears obey the colour mask too, so leaving it off would spoil more than the next draw.
    glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
  }
  glDepthMask(GL_TRUE);
  for (const auto& batch : BatchOpaque(opaque)) draw(batch);
  if (sky) DrawSky(*sky, pass.viewProj, camPos, vec4(1.0f));
  glEnable(GL_DEPTH_TEST);
  glDepthFunc(GL_LEQUAL);

  // Soft round shadows on the floor under the objects that ask for them.
  if (!shadowCasters.empty()) {
    shadowProgram.Use();
    glUniformMatrix4fv(shadowProgram.Uniform("u_viewProj"), 1, GL_FALSE, glm::value_ptr(pass.viewProj));
    glUniform4f(shadowProgram.Uniform("u_uvTransform"), 1, 1, 0, 0);
    glUniform4f(shadowProgram.Uniform("u_color"), 0.15f, 0.08f, 0.1f, 0.55f);
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    // Shadows test depth but write none, so overlapping ones do not cut each other off and later
    // surfaces still compare with the floor.
    glDepthMask(GL_FALSE);
    glEnable(GL_POLYGON_OFFSET_FILL);
    // Pulls the quad slightly towards the camera in depth, so that it does not flicker against the
    // floor it lies on.
    glPolygonOffset(-1.0f, -4.0f);
    glDisable(GL_CULL_FACE);
    for (MeshRenderer* r : shadowCasters) {
      const Bounds b = r->mesh->GetBounds();
      const vec3 scale = r->transform().LossyScale();
      // The wider side of the mesh's own bounds, scaled and enlarged by 1.3: a 1 by 0.5 footprint
      // at scale 2 gives 2 * 1.3 = 2.6.
      const float size = std::max(b.Size().x * scale.x, b.Size().z * scale.z) * 1.3f;
      vec3 p = r->transform().Position();
      // A skinned body stands where its root bone is, which may be away from the renderer's
      // object.
      if (auto* s = dynamic_cast<SkinnedMeshRenderer*>(r); s && s->rootBone)
        p = s->rootBone->transform.Position();
      const vec3 half(size * 0.5f, 0.01f, size * 0.5f);
      // The caster's visibility says nothing about its shadow, so the shadow's own flat box is
      // tested.
      if (!frustum.Sees(vec3(p.x, p.y + 0.005f, p.z), half)) continue;
      // Placed just above the height of the caster's position, which is taken as the floor. The
      // matrix has no rotation, so the shadow lies flat however the caster is turned.
      mat4 model = glm::translate(mat4(1.0f), vec3(p.x, p.y + 0.005f, p.z));
      model = glm::scale(model, vec3(size, 1.0f, size));
      glUniformMatrix4fv(shadowProgram.Uniform("u_model"), 1, GL_FALSE, glm::value_ptr(model));
      const int count = shadowQuad->Bind();
      glDrawElements(GL_TRIANGLES, count, GL_UNSIGNED_INT, nullptr);
      ++stats.drawCalls;
    }
    glDisable(GL_POLYGON_OFFSET_FILL);
  }

  // See-through surfaces, far to near, without writing depth.
  std::sort(transparent.begin(), transparent.end(), [&](const DrawItem& a, const DrawItem& b) {
    // Compares the distances of the centres, unlike the opaque items, which go by their far side
    // along the view.
    return glm::length(a.centre - camPos) > glm::length(b.centre - camPos);
  });
  glEnable(GL_BLEND);
  glDepthMask(GL_FALSE);
  for (const auto& batch : BatchInOrder(transparent)) {
    // The batch shares one material, so its first item decides the blending. The separate alpha
    // factors add up coverage: 0.5 over 0.5 gives 0.5 + 0.5 * 0.5 = 0.75, which a picture target
    // needs when it is shown later.
    if (batch.front()->renderer->sharedMaterial->Blend() == BlendMode::Additive)
      glBlendFunc(GL_SRC_ALPHA, GL_ONE);
    else
      glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    draw(batch);
  }

  // Particles: camera-facing squares.
  const vec3 right = camera.transform().Right(), up = camera.transform().Up();
  std::vector<ParticleVertex> verts;
  glDisable(GL_CULL_FACE);
  particleProgram.Use();
  glUniformMatrix4fv(particleProgram.Uniform("u_viewProj"), 1, GL_FALSE, glm::value_ptr(pass.viewProj));
  glUniform1i(particleProgram.Uniform("u_texture"), 0);
  glBindVertexArray(particleVao);
  glBindBuffer(GL_ARRAY_BUFFER, particleVbo);
  for (ParticleSystem* ps : world.FindObjectsOfType<ParticleSystem>()) {
    if (!ps->Enabled() || ps->ParticleCount() == 0 || !InMask(camera.cullingMask, ps->gameObject().layer))
      continue;
    verts.clear();
    for (const Particle& p : ps->Particles()) {
      // The share of its life a particle has spent, from 0 to 1. Size and alpha move in a straight
      // line from their start values to the end factors: with endSize 0.5, a particle at half its
      // life has 0.75 of its size.
      const float life = std::clamp(p.age / p.lifetime, 0.0f, 1.0f);
      // The last factor halves the side, since the corners are reached from the centre.
      const float size = p.size * (1.0f + (ps->endSize - 1.0f) * life) * 0.5f;
      vec4 c = p.color;
      c.a *= 1.0f + (ps->endAlpha - 1.0f) * life;
      if (c.a <= 0.0f) continue;  // faded out: nothing to blend
      const float a = glm::radians(p.rotation);
      // Turns the two axes by the particle's rotation within the plane facing the camera; rx and
      // ry stay at right angles and equally long.
      const vec3 rx = (right * std::cos(a) + up * std::sin(a)) * size;
      const vec3 ry = (up * std::cos(a) - right * std::sin(a)) * size;
      const vec3 q[4] = {p.position - rx - ry, p.position - rx + ry, p.position + rx + ry,
                         p.position + rx - ry};
      const vec2 uv[4] = {{0, 0}, {0, 1}, {1, 1}, {1, 0}};
      // Two triangles, 0 1 2 and 0 2 3, as six full vertices, because the particles use no index
      // buffer.
      for (int k : {0, 1, 2, 0, 2, 3}) verts.push_back({q[k], uv[k], c});
    }
    if (verts.empty()) continue;
    glUniform1i(particleProgram.Uniform("u_textured"), ps->texture ? 1 : 0);
    glBindTexture(GL_TEXTURE_2D, ps->texture ? ps->texture->GpuId() : Texture::White()->GpuId());
    if (ps->additive)
      glBlendFunc(GL_SRC_ALPHA, GL_ONE);
    else
      glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    // Gives the buffer new contents for each system; GL keeps the old data for draws already
    // issued, so one buffer serves them all.
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(verts.size() * sizeof(ParticleVertex)),
                 verts.data(), GL_STREAM_DRAW);
    glDrawArrays(GL_TRIANGLES, 0, static_cast<GLsizei>(verts.size()));
    ++stats.drawCalls;
  }
  // Without this the next camera's depth clear would have no effect.
  glDepthMask(GL_TRUE);
  glDisable(GL_BLEND);
  glCullFace(GL_BACK);
  glBindVertexArray(0);
}

// Sends the queued commands off each time enough triangles have piled up, so that the GL can start
// on them while the rest is still being prepared. With a limit of 6000, two draws of 4000 flush
// after the second, and the count starts again at 0.
void Renderer::SubmitWork(int triangles) {
  if (flushTriangles <= 0) return;
  trianglesSinceFlush += triangles;
  if (trianglesSinceFlush < flushTriangles) return;
  trianglesSinceFlush = 0;
  glFlush();
}

// Copies the camera's rectangle into a half-size buffer, blurs it back and forth between two
// buffers, and draws the result over the same rectangle with a tint.
void Renderer::Blur(const BlurEffect& blur, int x, int y, int w, int h) {
  glDisable(GL_DEPTH_TEST);
  glDisable(GL_CULL_FACE);
  glDisable(GL_BLEND);
  // The camera's scissor rectangle is in frame pixels and would cut into the smaller blur buffers.
  glDisable(GL_SCISSOR_TEST);
  glBindVertexArray(emptyVao);
  // The rectangle as fractions of the frame: x 640 and width 640 of 1280 both become 0.5.
  const vec4 uvRect(static_cast<float>(x) / static_cast<float>(frameWidth),
                    static_cast<float>(y) / static_cast<float>(frameHeight),
                    static_cast<float>(w) / static_cast<float>(frameWidth),
                    static_cast<float>(h) / static_cast<float>(frameHeight));
  // Must come before the blur buffer is bound, since with multisampling it changes the framebuffer
  // binding.
  const unsigned source = SceneColor();
  // Down to half size.
  glBindFramebuffer(GL_FRAMEBUFFER, blurFbo[0]);
  glViewport(0, 0, blurWidth, blurHeight);
  copyProgram.Use();
  glUniform1i(copyProgram.Uniform("u_texture"), 0);
  glUniform4f(copyProgram.Uniform("u_tint"), 1, 1, 1, 1);
  glUniform4fv(copyProgram.Uniform("u_uvRect"), 1, glm::value_ptr(uvRect));
  glBindTexture(GL_TEXTURE_2D, source);
  glDrawArrays(GL_TRIANGLES, 0, 3);
  blurProgram.Use();
  glUniform1i(blurProgram.Uniform("u_texture"), 0);
  // Runs at least once, also for a count of 0 or less.
  for (int i = 0; i < std::max(1, blur.iterations); ++i) {
    // The first pass blurs sideways from buffer 0 into 1, the second up and down from 1 into 0.
    // Each round therefore ends in buffer 0, which the final copy reads.
    for (int pass = 0; pass < 2; ++pass) {
      glBindFramebuffer(GL_FRAMEBUFFER, blurFbo[1 - pass]);
      glBindTexture(GL_TEXTURE_2D, blurTex[pass]);
      // The step widens with each round: a radius of 2 gives 2, 4, 6 and so on, in pixels of the
      // half-size buffer before the division turns them into texture coordinates.
      const float r = blur.radius * static_cast<float>(i + 1);
      if (pass == 0)
        glUniform2f(blurProgram.Uniform("u_step"), r / static_cast<float>(blurWidth), 0.0f);
      else
        glUniform2f(blurProgram.Uniform("u_step"), 0.0f, r / static_cast<float>(blurHeight));
      glDrawArrays(GL_TRIANGLES, 0, 3);
      stats.drawCalls += 1;
    }
  }
  // Back up into the camera's part of the frame.
  glBindFramebuffer(GL_FRAMEBUFFER, DrawTarget());
  glViewport(x, y, w, h);
  copyProgram.Use();
  glUniform4fv(copyProgram.Uniform("u_tint"), 1, glm::value_ptr(blur.tint));
  glUniform4f(copyProgram.Uniform("u_uvRect"), 0, 0, 1, 1);
  glBindTexture(GL_TEXTURE_2D, blurTex[0]);
  glDrawArrays(GL_TRIANGLES, 0, 3);
  glViewport(0, 0, frameWidth, frameHeight);
}

// Draws the list Render just built straight into the resolved frame, in the order of its commands,
// so later ones cover earlier ones. All vertices and indices are uploaded once and each command
// draws its own range of them.
void Renderer::DrawInterface(int w, int h) {
  if (interfaceList.commands.empty()) return;
  glBindFramebuffer(GL_FRAMEBUFFER, frameFbo);
  glViewport(0, 0, w, h);
  glDisable(GL_DEPTH_TEST);
  glDisable(GL_CULL_FACE);
  glEnable(GL_BLEND);
  glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
  uiProgram.Use();
  glUniform2f(uiProgram.Uniform("u_screen"), static_cast<float>(w), static_cast<float>(h));
  glUniform1i(uiProgram.Uniform("u_texture"), 0);
  glBindVertexArray(uiVao);
  glBindBuffer(GL_ARRAY_BUFFER, uiVbo);
  glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(interfaceList.vertices.size() * sizeof(Vertex2D)),
               interfaceList.vertices.data(), GL_STREAM_DRAW);
  glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, uiEbo);
  glBufferData(GL_ELEMENT_ARRAY_BUFFER,
               static_cast<GLsizeiptr>(interfaceList.indices.size() * sizeof(uint32_t)),
               interfaceList.indices.data(), GL_STREAM_DRAW);
  for (const DrawCommand2D& c : interfaceList.commands) {
    if (c.indexCount == 0) continue;
    if (c.clip) {
      glEnable(GL_SCISSOR_TEST);
      // glScissor takes whole pixels and counts y from the bottom of the frame. The start is
      // rounded down and the size up, so a width of 20.2 becomes 21.
      glScissor(static_cast<int>(std::floor(c.clip->x)), static_cast<int>(std::floor(c.clip->y)),
                static_cast<int>(std::ceil(c.clip->width)), static_cast<int>(std::ceil(c.clip->height)));
    } else {
      glDisable(GL_SCISSOR_TEST);
    }
    glBindTexture(GL_TEXTURE_2D, c.texture ? c.texture->GpuId() : Texture::White()->GpuId());
    glUniform1i(uiProgram.Uniform("u_alphaTexture"), c.alphaTexture ? 1 : 0);
    // With an index buffer bound, the last argument is an offset in bytes: first index 6 lies at
    // byte 24.
    glDrawElements(GL_TRIANGLES, static_cast<GLsizei>(c.indexCount), GL_UNSIGNED_INT,
                   reinterpret_cast<const void*>(static_cast<uintptr_t>(c.firstIndex) * sizeof(uint32_t)));
    ++stats.drawCalls;
  }
  glDisable(GL_SCISSOR_TEST);
  glDisable(GL_BLEND);
  glBindVertexArray(0);
}

// The buffer the cameras draw into: the multisampled one if it exists, else the picture to smooth,
// else the frame itself. EnsureFrame makes at most one of the first two.
unsigned Renderer::DrawTarget() const { return msFbo ? msFbo : sceneFbo ? sceneFbo : frameFbo; }

// Gives a texture holding what the cameras have drawn so far. Multisampled renderbuffers cannot be
// read as textures, so they are first resolved into the frame; the draw target is bound again
// afterwards so that drawing can go on.
unsigned Renderer::SceneColor() {
  if (msFbo) {
    // Blits obey the scissor, and a camera's rectangle would leave the rest of the frame
    // unresolved.
    glDisable(GL_SCISSOR_TEST);
    glBindFramebuffer(GL_READ_FRAMEBUFFER, msFbo);
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, frameFbo);
    glBlitFramebuffer(0, 0, frameWidth, frameHeight, 0, 0, frameWidth, frameHeight, GL_COLOR_BUFFER_BIT,
                      GL_NEAREST);
    glBindFramebuffer(GL_FRAMEBUFFER, DrawTarget());
    return frameColor;
  }
  return sceneFbo ? sceneColor : frameColor;
}

// Brings the finished picture into the frame, by a multisample resolve or by the smoothing pass.
// When the cameras drew into the frame directly, there is nothing to do.
void Renderer::Resolve() {
  if (msFbo) {
    SceneColor();
    return;
  }
  if (!sceneFbo) return;
  glDisable(GL_SCISSOR_TEST);
  glDisable(GL_DEPTH_TEST);
  glDisable(GL_CULL_FACE);
  glDisable(GL_BLEND);
  // The picture is copied as it is, then the pass redraws only the pixels
  // at edges: a software rasteriser skips the rest of the shader for blocks
  // of pixels that all left it.
  glBindFramebuffer(GL_READ_FRAMEBUFFER, sceneFbo);
  glBindFramebuffer(GL_DRAW_FRAMEBUFFER, frameFbo);
  glBlitFramebuffer(0, 0, frameWidth, frameHeight, 0, 0, frameWidth, frameHeight, GL_COLOR_BUFFER_BIT,
                    GL_NEAREST);
  glBindFramebuffer(GL_FRAMEBUFFER, frameFbo);
  glViewport(0, 0, frameWidth, frameHeight);
  smoothProgram.Use();
  glUniform1i(smoothProgram.Uniform("u_texture"), 0);
  // The size of one pixel in texture coordinates, with which the shader can find neighbouring
  // pixels.
  glUniform2f(smoothProgram.Uniform("u_texel"), 1.0f / static_cast<float>(frameWidth),
              1.0f / static_cast<float>(frameHeight));
  glActiveTexture(GL_TEXTURE0);
  // Reads the scene's own texture, not the copy in the frame, which this pass is drawing into.
  glBindTexture(GL_TEXTURE_2D, sceneColor);
  glBindVertexArray(emptyVao);
  glDrawArrays(GL_TRIANGLES, 0, 3);
  glBindVertexArray(0);
  ++stats.drawCalls;
}

// Copies the frame to the window's framebuffer, which is number 0, pixel for pixel and without
// scaling. Showing it is left to whoever swaps the window's buffers.
void Renderer::Present() const {
  if (!framed) return;
  glBindFramebuffer(GL_READ_FRAMEBUFFER, frameFbo);
  glBindFramebuffer(GL_DRAW_FRAMEBUFFER, 0);
  glBlitFramebuffer(0, 0, frameWidth, frameHeight, 0, 0, frameWidth, frameHeight, GL_COLOR_BUFFER_BIT,
                    GL_NEAREST);
  glBindFramebuffer(GL_FRAMEBUFFER, 0);
}

// Reads the last finished frame, interface included, as RGBA with the top row first. Before the
// first frame it returns false and leaves the arguments as they were. It waits for the GL to
// finish drawing.
bool Renderer::ReadPixels(std::vector<uint8_t>& rgba, int& w, int& h) const {
  if (!framed) return false;
  w = frameWidth;
  h = frameHeight;
  // The cast comes first so that the product is worked out in size_t; 1280 by 720 needs 3,686,400
  // bytes.
  rgba.resize(static_cast<size_t>(w) * h * 4);
  glBindFramebuffer(GL_FRAMEBUFFER, frameFbo);
  glPixelStorei(GL_PACK_ALIGNMENT, 1);
  glReadPixels(0, 0, w, h, GL_RGBA, GL_UNSIGNED_BYTE, rgba.data());
  glBindFramebuffer(GL_FRAMEBUFFER, 0);
  // GL reads bottom row first; pictures are stored top row first.
  const size_t row = static_cast<size_t>(w) * 4;
  std::vector<uint8_t> line(row);
  // Swaps rows from both ends towards the middle. With five rows, 0 trades with 4 and 1 with 3,
  // and the middle one stays.
  for (int y = 0; y < h / 2; ++y) {
    uint8_t* a = rgba.data() + static_cast<size_t>(y) * row;
    uint8_t* b = rgba.data() + static_cast<size_t>(h - 1 - y) * row;
    std::copy(a, a + row, line.data());
    std::copy(b, b + row, a);
    std::copy(line.data(), line.data() + row, b);
  }
  // Blending can leave other alpha values in the frame, which would make parts of a saved picture
  // see-through.
  for (size_t i = 3; i < rgba.size(); i += 4) rgba[i] = 255;  // the screen is opaque
  return true;
}

// Returns false without a message when no frame has been drawn yet, and with a warning when the
// file cannot be written.
bool Renderer::SaveScreenshot(const std::string& path) const {
  std::vector<uint8_t> rgba;
  int w = 0, h = 0;
  if (!ReadPixels(rgba, w, h)) return false;
  if (!WritePng(path, rgba, w, h)) {
    Log::Warningf("screenshot {}: cannot be written", path);
    return false;
  }
  return true;
}

}  // namespace platform

#pragma once
// The renderer: each frame it draws every camera (by depth, into the screen
// or into its picture target), the sky, lit meshes, skinned meshes,
// particles and the screen blur, then the interface on top. The finished
// frame stays in an offscreen buffer, so a screenshot can be read at any
// time after the frame (also after the window has swapped).

#include "platform/Engine.h"
#include "platform/render/DrawList2D.h"
#include "platform/render/FrameGrab.h"
#include "platform/render/Shaders.h"

#include <map>
#include <memory>
#include <string>
#include <vector>

namespace platform {

class Camera;
class Material;
class Mesh;
class Texture;

struct RenderStats {
  int drawCalls = 0;
  int triangles = 0;
  int cameras = 0;
  int culled = 0;  // meshes left out because they lie outside their camera's view
  // Fragment shader runs of the frame; -1 unless countFragments is on and
  // the GL can count them (desktop GL with pipeline statistics).
  long long fragments = -1;
};

class Renderer final : public FrameStage {
 public:
  // Needs a current GL context (the window's).
  explicit Renderer(Engine& engine);
  ~Renderer() override;
  Renderer(const Renderer&) = delete;
  Renderer& operator=(const Renderer&) = delete;

  // False (with the reason) when the renderer could not start.
  [[nodiscard]] bool Ok() const { return ok; }
  [[nodiscard]] const std::string& Error() const { return error; }
  // The renderer's own programs are built when first drawn with; this builds
  // every one now (for tests of the shaders): false with the first one's log.
  bool BuildAllPrograms(std::string& why);

  // FrameStage: draws the frame and copies it to the window's framebuffer.
  void Step(float deltaTime) override;
  // Draws the frame into the offscreen buffer only.
  void Render();
  // Copies the last frame to the default framebuffer (the window).
  void Present() const;

  // The last frame as RGBA rows from the top; false before the first frame.
  bool ReadPixels(std::vector<uint8_t>& rgba, int& width, int& height) const;
  // The last frame as a PNG file.
  bool SaveScreenshot(const std::string& path) const;
  // Calls done with the next frame Step draws (see GrabFrame).
  void GrabNextFrame(FrameGrabbed done) { grabs.push_back(std::move(done)); }

  [[nodiscard]] const RenderStats& Stats() const { return stats; }

  // Samples per pixel of the frame (WUMBLES_MSAA overrides); read when the
  // frame is made. 0 chooses by the GL: 4 on a graphics chip, where extra
  // samples come nearly free, and 1 on a software rasteriser, where four
  // samples cost about three times the frame.
  int msaaSamples = 0;
  // Frames with one sample per pixel get their edges smoothed by a pass over
  // the finished 3D picture (before the interface is drawn on it);
  // WUMBLES_EDGE_SMOOTHING=0/1 overrides.
  bool edgeSmoothing = true;
  // Lays down the depth of the opaque meshes before shading them, so that
  // every visible pixel is shaded once whatever the draw order
  // (WUMBLES_DEPTH_PREPASS=0/1 overrides). Off: on a software rasteriser
  // the second pass over the triangles costs more than the shading it saves.
  bool depthPrepass = false;
  // Leaves out the far side of closed solids whose material shows both
  // sides, where the camera sees them from outside: the near side covers it
  // (WUMBLES_HIDDEN_FACES=0 draws it all again, for a comparison).
  bool cullHiddenFaces = true;
  // Counts the fragment shader runs of each frame into Stats().fragments
  // (WUMBLES_COUNT_FRAGMENTS=1 turns it on); for benchmarks, it waits for the GPU.
  bool countFragments = false;
  // A software rasteriser sets up the triangles on the calling thread and
  // fills them in on its own threads once they are sent off: sending them
  // every this many triangles lets both work at the same time instead of one
  // after the other (0: only at the end of the frame). Chosen by the GL:
  // 6,000 on a software rasteriser, 0 on a graphics chip;
  // WUMBLES_FLUSH_TRIANGLES overrides.
  int flushTriangles = 0;

 private:
  struct Target;
  struct MeshVariant;
  struct CameraPass;
  // The mesh program for a variant key (made on first use); null when it
  // does not build.
  MeshVariant* MeshProgram(unsigned key);
  void UseMeshProgram(MeshVariant& variant, const CameraPass& pass);
  void EnsureFrame(int width, int height);
  // Frees the frame, its multisampled twin or the picture to smooth, and the blur buffers.
  void ReleaseFrameTargets();
  void DrawCamera(Camera& camera, int frameWidth, int frameHeight);
  void DrawSky(const Material& sky, const mat4& viewProj, vec3 cameraPos, vec4 tint);
  void DrawMeshes(Camera& camera, const CameraPass& pass, const Material* sky);
  void SetSkyUniforms(ShaderProgram& program, const Material* sky);
  // Counts triangles sent and hands them to the GL every flushTriangles.
  void SubmitWork(int triangles);
  void Blur(const class BlurEffect& blur, int x, int y, int w, int h);
  // Draws the interface laid out in interfaceList.
  void DrawInterface(int width, int height);
  [[nodiscard]] unsigned DrawTarget() const;
  // The 3D picture drawn so far as a texture (resolving the samples first).
  unsigned SceneColor();
  // Turns the 3D picture into the frame: resolves the samples or smooths the edges.
  void Resolve();

  Engine& engine;
  bool ok = false;
  std::string error;
  ShaderProgram skyPrograms[2], particleProgram, uiProgram, blurProgram, copyProgram, shadowProgram,
      smoothProgram;
  std::map<unsigned, std::unique_ptr<MeshVariant>> meshVariants;
  unsigned passSerial = 0;
  unsigned fragmentQuery = 0;
  unsigned emptyVao = 0, particleVao = 0, particleVbo = 0, uiVao = 0, uiVbo = 0, uiEbo = 0, boneTexture = 0;
  unsigned frameFbo = 0, frameColor = 0, frameDepth = 0;
  unsigned msFbo = 0, msColor = 0, msDepth = 0;
  unsigned sceneFbo = 0, sceneColor = 0, sceneDepth = 0;  // the 3D picture before edge smoothing
  unsigned blurFbo[2] = {0, 0}, blurTex[2] = {0, 0};
  int frameWidth = 0, frameHeight = 0, blurWidth = 0, blurHeight = 0;
  int trianglesSinceFlush = 0;
  bool framed = false;
  DrawList2D interfaceList;
  std::vector<FrameGrabbed> grabs;
  std::shared_ptr<Mesh> shadowQuad;
  RenderStats stats;
};

// Writes RGBA rows (top first) as a PNG; false when the file cannot be written.
bool WritePng(const std::string& path, const std::vector<uint8_t>& rgba, int width, int height);

}  // namespace platform

#pragma once
// Pictures for meshes, sprites, skies and text. Pixels are kept on the CPU
// side and uploaded on first use by the renderer; row 0 is the bottom of the
// picture, so texture coordinate (0, 0) is its bottom-left corner. A picture
// read from a file is decoded only when first drawn or its pixels are asked
// for: its size comes from the file's header.

#include <algorithm>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace platform {

// Absolute path of a file under assets/ (WUMBLES_ASSET_DIR overrides the folder).
[[nodiscard]] std::string AssetPath(std::string_view relative);

// The largest picture side read from a file; a header claiming more is
// refused before anything is decoded.
constexpr int kMaxPictureSide = 8192;
// The largest side of the checker that stands in for a broken picture.
constexpr int kMaxStandInSide = 64;

// Decodes a picture file's bytes (PNG, JPEG, ...) into RGBA rows, from the
// bottom row when bottomRowFirst. Looks at the header first and refuses a
// side of 0 or above maxSide. Empty when it could, else why not; logs
// nothing, so that workers may run it.
[[nodiscard]] std::string DecodePicture(const uint8_t* bytes, size_t size, int maxSide, bool bottomRowFirst,
                                        int& width, int& height, std::vector<uint8_t>& rgba);

enum class TextureFormat { RGBA8, R8 };
enum class TextureFilter { Linear, Nearest };
enum class TextureWrap { Clamp, Repeat };

class Texture {
 public:
  Texture(int width, int height, TextureFormat format = TextureFormat::RGBA8);
  ~Texture();
  Texture(const Texture&) = delete;
  Texture& operator=(const Texture&) = delete;

  // A PNG (or any picture stb_image reads); a magenta-and-white checker with
  // a warning when the file is missing or broken, so the game carries on
  // (a file whose header reads but whose data does not turns into the
  // checker when it is decoded, and LoadFailed says so from then on).
  [[nodiscard]] static std::shared_ptr<Texture> Load(const std::string& path);
  // Cached by path: every caller shares one texture per file.
  [[nodiscard]] static std::shared_ptr<Texture> LoadCached(const std::string& path);
  [[nodiscard]] static std::shared_ptr<Texture> FromPixels(int width, int height, std::vector<uint8_t> rgba);
  // A decoded picture of 1 to 4 channels (grey, grey+alpha, RGB, RGBA),
  // rows from the top unless said otherwise (glTF images, HTTP pictures).
  [[nodiscard]] static std::shared_ptr<Texture> FromImage(int width, int height, int components,
                                                          const std::vector<uint8_t>& pixels,
                                                          bool topRowFirst = true);
  // One white pixel: untextured materials and images multiply by it.
  [[nodiscard]] static const std::shared_ptr<Texture>& White();

  [[nodiscard]] int Width() const { return width; }
  [[nodiscard]] int Height() const { return height; }
  [[nodiscard]] TextureFormat Format() const { return format; }
  // A picture read from a file lets its pixels go once they are on the GPU
  // (the driver keeps its own copy) and reads the file again should a new
  // GL context need them; until then, and for every other texture, they stay.
  // Before its first upload, asking for them decodes the file.
  [[nodiscard]] const std::vector<uint8_t>& Pixels() const {
    // Textures are made only through the factories, never as const objects.
    if (!decoded) const_cast<Texture*>(this)->Reclaim();
    return pixels;
  }
  // Whether the file's pixels have been decoded yet (always for the rest).
  [[nodiscard]] bool Decoded() const { return decoded; }
  // Decodes the file pictures among these that are not decoded yet, each
  // on a worker of its own, and waits for them: for a frame about to draw
  // several new pictures (the first frame of a scene), which would
  // otherwise decode them one after another at their uploads. Game thread.
  static void DecodeTogether(const std::vector<Texture*>& textures);
  [[nodiscard]] bool PixelsReleased() const { return released; }
  [[nodiscard]] std::vector<uint8_t>& MutablePixels() {
    Reclaim();
    fromFile = false;  // changed by hand: the file no longer holds them
    dirty = true;
    return pixels;
  }
  // The pixels, to change rows y0..y1 only (uploaded alone: the glyph atlas).
  // A texture made by GrowingRows holds rows from 0 up to one past y1 only
  // (the spare row keeps filtering at a top edge on known pixels).
  [[nodiscard]] std::vector<uint8_t>& PixelsForRows(int y0, int y1) {
    rowMin = std::min(rowMin, y0);
    rowMax = std::max(rowMax, y1);
    if (growingRows) HoldRows(y1 + 2);
    return pixels;
  }
  // A picture whose CPU copy holds only the rows written so far, from the
  // bottom (zeros until written); the rows above them are never drawn from,
  // so neither side keeps memory for them. For the glyph atlas, filled a
  // shelf at a time.
  [[nodiscard]] static std::shared_ptr<Texture> GrowingRows(int width, int height, TextureFormat format);
  // Rows that the CPU copy holds (the height for every other texture).
  [[nodiscard]] int RowsHeld() const;
  // Marks a part of the pixels changed (whole picture when nothing is given).
  void MarkDirty() { dirty = true; }
  [[nodiscard]] bool LoadFailed() const { return failed; }

  TextureFilter filter = TextureFilter::Linear;
  TextureWrap wrap = TextureWrap::Clamp;
  std::string name;

  // Renderer side: the GL texture, uploaded or refreshed when needed.
  [[nodiscard]] uint32_t GpuId();
  // A texture whose pixels live on the GPU only (render targets).
  static std::shared_ptr<Texture> GpuOnly(int width, int height, uint32_t glId);

 private:
  friend class RenderTexture;
  void Release();
  // Reads released pixels from the file again.
  void Reclaim();
  void HoldRows(int rows);
  // Takes a decode's outcome: the pixels are in place, or why they are not.
  void FinishDecode(const std::string& why);
  [[nodiscard]] int BytesPerPixel() const { return format == TextureFormat::RGBA8 ? 4 : 1; }
  int width, height;
  TextureFormat format;
  std::vector<uint8_t> pixels;
  uint32_t glId = 0;
  uint32_t generation = 0;
  bool dirty = true;
  int rowMin = 1 << 30, rowMax = -1;
  bool failed = false;
  bool fromFile = false;  // pixels can be read again from the file `name`
  bool released = false;  // pixels let go after the upload, or not yet decoded
  bool decoded = true;    // false for a file picture until its first decode
  bool gpuOnly = false;
  bool growingRows = false;
  TextureWrap uploadedWrap = TextureWrap::Clamp;
  TextureFilter uploadedFilter = TextureFilter::Linear;
};

// A picture a camera draws into (the picture book's model view), shown by a
// raw image through its colour texture.
class RenderTexture {
 public:
  RenderTexture(int width, int height);
  ~RenderTexture();
  RenderTexture(const RenderTexture&) = delete;
  RenderTexture& operator=(const RenderTexture&) = delete;

  [[nodiscard]] int Width() const { return width; }
  [[nodiscard]] int Height() const { return height; }
  // The colour texture; made with the framebuffer on first use.
  [[nodiscard]] const std::shared_ptr<Texture>& ColorTexture();
  // Renderer side: binds the framebuffer (making it when needed).
  void Bind();

 private:
  void Create();
  void Release();
  int width, height;
  uint32_t fbo = 0, depth = 0, generation = 0;
  std::shared_ptr<Texture> color;
};

}  // namespace platform

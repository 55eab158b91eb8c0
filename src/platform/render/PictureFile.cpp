/*
 * Encodes RGBA pictures to PNG in memory, writes byte arrays to disk, and reads pictures back
 * reduced in size. The functions share no state; EncodePngRgba's result has the form
 * WriteFileWhole takes. The file functions report failure as text, where an empty string means
 * success, while the encoder reports it by an empty result.
 */
#include "platform/render/PictureFile.h"

#include "platform/render/Texture.h"

#include <stb/stb_image_write.h>

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <fstream>
#include <iterator>
#include <system_error>

namespace platform {
namespace fs = std::filesystem;

std::vector<uint8_t> EncodePngRgba(const std::vector<uint8_t>& rgba, int width, int height) {
  std::vector<uint8_t> out;
  // Rows must be tightly packed: a 2 by 3 picture needs exactly 2 * 3 * 4 = 24 bytes.
  if (width <= 0 || height <= 0 || rgba.size() != static_cast<size_t>(width) * height * 4) return out;
  auto append = [](void* context, void* data, int size) {
    auto* bytes = static_cast<std::vector<uint8_t>*>(context);
    const auto* p = static_cast<const uint8_t*>(data);
    bytes->insert(bytes->end(), p, p + size);
  };
  if (!stbi_write_png_to_func(append, &out, width, height, 4, rgba.data(), width * 4)) out.clear();
  return out;
}

std::string WriteFileWhole(const fs::path& path, const std::vector<uint8_t>& bytes) {
  // A sibling file keeps the rename within one folder, where POSIX swaps the name in one step;
  // photo.png is built as .photo.png.part.
  const fs::path part = path.parent_path() / ("." + path.filename().string() + ".part");
  // POSIX calls (SDL has no flush to the disk): every target the game is
  // built for has them.
  const int fd = ::open(part.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
  if (fd < 0) return std::strerror(errno);
  std::string error;
  size_t written = 0;
  while (written < bytes.size()) {
    const ssize_t n = ::write(fd, bytes.data() + written, bytes.size() - written);
    if (n < 0) {
      if (errno == EINTR) continue;
      error = std::strerror(errno);
      break;
    }
    written += static_cast<size_t>(n);
  }
  // A full disk may show only here, when the data reach it.
  if (error.empty() && ::fsync(fd) != 0) error = std::strerror(errno);
  // Closed even after an error, though the first error is the one reported. The rename comes last,
  // so path keeps its old content if an earlier step failed.
  if (::close(fd) != 0 && error.empty()) error = std::strerror(errno);
  if (error.empty() && ::rename(part.c_str(), path.c_str()) != 0) error = std::strerror(errno);
  if (!error.empty()) {
    std::error_code ec;
    fs::remove(part, ec);
  }
  return error;
}

std::string ReadPictureShrunk(const fs::path& path, int maxSide, int& width, int& height,
                              std::vector<uint8_t>& rgba) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return "cannot be opened";
  const std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  std::vector<uint8_t> full;
  // Decoding goes into locals, so the caller's width, height and rgba stay untouched when it
  // fails.
  int w = 0, h = 0;
  if (std::string why = DecodePicture(bytes.data(), bytes.size(), kMaxPictureSide, false, w, h, full);
      !why.empty())
    return why;
  // The smallest whole factor that fits: 1000 by 600 with maxSide 256 gets past 3 (333 wide) and
  // stops at 4, giving 250 by 150.
  int factor = 1;
  while (w / factor > maxSide || h / factor > maxSide) ++factor;
  width = std::max(1, w / factor);
  height = std::max(1, h / factor);
  rgba.assign(static_cast<size_t>(width) * height * 4, 0);
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x)
      for (int c = 0; c < 4; ++c) {
        unsigned sum = 0;
        for (int dy = 0; dy < factor; ++dy)
          for (int dx = 0; dx < factor; ++dx)
            sum += full[(static_cast<size_t>(y * factor + dy) * w + (x * factor + dx)) * 4 + c];
        rgba[(static_cast<size_t>(y) * width + x) * 4 + c] = static_cast<uint8_t>(sum / (factor * factor));
      }
  return {};
}

}  // namespace platform

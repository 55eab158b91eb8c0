#pragma once
// Pictures the game writes for the player (photos) and reads back small
// (the album's thumbnails).

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

namespace platform {

// The PNG file's bytes of RGBA rows from the top; empty when it cannot be encoded.
[[nodiscard]] std::vector<uint8_t> EncodePngRgba(const std::vector<uint8_t>& rgba, int width, int height);

// Writes bytes to path without ever leaving a part of them there: into a
// hidden file beside it first (".name.part"), flushed to the disk, then
// renamed to path. Empty when written, else why not (a full disk, a folder
// that cannot be written); the hidden file is removed then.
[[nodiscard]] std::string WriteFileWhole(const std::filesystem::path& path,
                                         const std::vector<uint8_t>& bytes);

// Reads a PNG or JPEG file as RGBA rows from the top, shrunk by a whole
// factor (a box filter) until neither side is above maxSide. Empty when
// read, else why not.
[[nodiscard]] std::string ReadPictureShrunk(const std::filesystem::path& path, int maxSide, int& width,
                                            int& height, std::vector<uint8_t>& rgba);

}  // namespace platform

#pragma once
// The player's photos: PNG files in a folder of the game's own inside the
// system's pictures folder ("wumbles"), or the folder the command line
// names. The album is what is in the folder now: files removed outside the
// game are gone from it, and files the game did not name are not its own.
// A service of the engine (Engine::Service<PhotoAlbum>); Of() gives the
// system's folder when the run set none.

#include "platform/Ticks.h"
#include "platform/render/FrameGrab.h"

#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace platform {
class Engine;
}

struct PhotoEntry {
  std::string name;  // "wumbles-20261225-103000.png"
  std::filesystem::path file;
  platform::DateTime taken;  // local time, from the name
};

struct PhotoSaved {
  std::string name;   // the file's name when written
  std::string error;  // why not, else empty
};

class PhotoAlbum {
 public:
  // folder empty: no folder could be found (why says why); nothing can be saved.
  explicit PhotoAlbum(std::filesystem::path folder, std::string why = {});

  [[nodiscard]] const std::filesystem::path& Folder() const { return folder; }

  // The photos in the folder, newest first.
  [[nodiscard]] std::vector<PhotoEntry> List() const;
  // Writes the frame as the photo taken at the local time `taken`; the
  // folder is made when missing. Nothing is written under the photo's name
  // unless the whole file is.
  [[nodiscard]] PhotoSaved Save(const platform::FramePixels& frame, const platform::DateTime& taken) const;
  // Removes one photo of the album; empty when it is gone (also when it was
  // gone already), else why not. A name that is not the album's is refused.
  [[nodiscard]] std::string Delete(const std::string& name) const;

  // Whether the game names files so ("wumbles-YYYYMMDD-HHMMSS.png", with
  // "-N" before the dot for a further photo of the same second).
  [[nodiscard]] static bool IsAlbumName(std::string_view name, platform::DateTime* taken = nullptr);

  // The album of this run: the engine's service, set up from the system's
  // pictures folder on first use when none was set.
  [[nodiscard]] static PhotoAlbum& Of(platform::Engine& engine);

 private:
  std::filesystem::path folder;
  std::string why;
};

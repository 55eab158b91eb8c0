/*
 * The album keeps no list of its own: the file name carries both the proof that a photo belongs to
 * it and the time it was taken. Save builds such names, IsAlbumName takes them apart, and List and
 * Delete pass over or refuse whatever it does not accept. A change to the name's form must
 * therefore be made in Save, IsAlbumName and the sort in List together. Failures come back as text
 * or an empty list.
 */
#include "room/PhotoAlbum.h"

#include "platform/Engine.h"
#include "platform/Log.h"
#include "platform/Platform.h"
#include "platform/render/PictureFile.h"

#include <fmt/format.h>

#include <algorithm>
#include <memory>
#include <system_error>

namespace fs = std::filesystem;
using namespace platform;

namespace {

constexpr std::string_view kPrefix = "wumbles-";
constexpr std::string_view kSuffix = ".png";

bool Digits(std::string_view s) {
  return !s.empty() && std::all_of(s.begin(), s.end(), [](char c) { return c >= '0' && c <= '9'; });
}

// Checks nothing itself: the caller has passed each piece through Digits, and none is longer than
// four digits, so the sum cannot overflow.
int Number(std::string_view s) {
  int n = 0;
  for (const char c : s) n = n * 10 + (c - '0');
  return n;
}

}  // namespace

PhotoAlbum::PhotoAlbum(fs::path folder, std::string why) : folder(std::move(folder)), why(std::move(why)) {}

bool PhotoAlbum::IsAlbumName(std::string_view name, DateTime* taken) {
  if (!name.starts_with(kPrefix) || !name.ends_with(kSuffix)) return false;
  // The length cannot go below zero: the prefix holds no dot, so prefix and suffix cannot share
  // characters, and the shortest name to get here is "wumbles-.png".
  std::string_view stamp = name.substr(kPrefix.size(), name.size() - kPrefix.size() - kSuffix.size());
  // YYYYMMDD-HHMMSS, then -N for a further photo of that second.
  if (stamp.size() < 15 || stamp[8] != '-') return false;
  const std::string_view date = stamp.substr(0, 8), time = stamp.substr(9, 6);
  if (!Digits(date) || !Digits(time)) return false;
  const std::string_view rest = stamp.substr(15);
  // "-2" and "-10" pass; a lone "-" and "-02" do not, so a number has just one spelling.
  if (!rest.empty() && (rest.size() < 2 || rest[0] != '-' || !Digits(rest.substr(1)) || rest[1] == '0'))
    return false;
  DateTime t;
  t.year = Number(date.substr(0, 4));
  t.month = Number(date.substr(4, 2));
  t.day = Number(date.substr(6, 2));
  t.hour = Number(time.substr(0, 2));
  t.minute = Number(time.substr(2, 2));
  t.second = Number(time.substr(4, 2));
  if (t.month < 1 || t.month > 12 || t.day < 1 || t.day > 31 || t.hour > 23 || t.minute > 59 || t.second > 59)
    return false;
  // Written only once the whole name has passed, so a refused name leaves the caller's value as it
  // was.
  if (taken) *taken = t;
  return true;
}

std::vector<PhotoEntry> PhotoAlbum::List() const {
  std::vector<PhotoEntry> photos;
  std::error_code ec;
  if (folder.empty() || !fs::is_directory(folder, ec)) return photos;
  // The error code forms do not throw: a folder that fails midway ends the loop, and the photos
  // found so far are returned.
  for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
    const std::string name = it->path().filename().string();
    PhotoEntry entry;
    // Kept apart from ec, so that one unreadable entry is skipped without ending the loop.
    std::error_code typeError;
    if (!IsAlbumName(name, &entry.taken) || !it->is_regular_file(typeError)) continue;
    entry.name = name;
    entry.file = it->path();
    photos.push_back(std::move(entry));
  }
  // The names sort by the time taken (a "-N" after the plain name of its second).
  std::sort(photos.begin(), photos.end(), [](const PhotoEntry& a, const PhotoEntry& b) {
    const std::string_view x(a.name), y(b.name);
    // The first 23 characters, prefix and time, decide first. Within one second the longer name
    // counts as newer, which puts "-10" before "-9" and "-2" before the plain name. Comparing
    // whole names would fail here, since "-10" sorts below "-9" as text.
    const std::string_view xs = x.substr(0, kPrefix.size() + 15), ys = y.substr(0, kPrefix.size() + 15);
    if (xs != ys) return xs > ys;
    if (x.size() != y.size()) return x.size() > y.size();
    return x > y;
  });
  return photos;
}

PhotoSaved PhotoAlbum::Save(const FramePixels& frame, const DateTime& taken) const {
  PhotoSaved saved;
  if (folder.empty()) {
    saved.error = why.empty() ? "no pictures folder" : why;
    return saved;
  }
  std::error_code ec;
  // The result is not looked at, because the check that follows decides: a folder that was already
  // there is as good as a new one.
  fs::create_directories(folder, ec);
  if (!fs::is_directory(folder, ec)) {
    saved.error = fmt::format("{} is not a folder that can be made", folder.string());
    return saved;
  }
  const std::vector<uint8_t> png = EncodePngRgba(frame.rgba, frame.width, frame.height);
  if (png.empty()) {
    saved.error = "the frame could not be encoded";
    return saved;
  }
  const std::string base = fmt::format("{}{:04}{:02}{:02}-{:02}{:02}{:02}", kPrefix, taken.year, taken.month,
                                       taken.day, taken.hour, taken.minute, taken.second);
  std::string name = base + std::string(kSuffix);
  // The second photo of a second gets "-2", the third "-3". An error in exists reads as false and
  // so ends the search.
  for (int n = 2; fs::exists(folder / name, ec); ++n) name = fmt::format("{}-{}{}", base, n, kSuffix);
  if (std::string error = WriteFileWhole(folder / name, png); !error.empty()) {
    saved.error = fmt::format("{}: {}", (folder / name).string(), error);
    return saved;
  }
  saved.name = std::move(name);
  return saved;
}

std::string PhotoAlbum::Delete(const std::string& name) const {
  // An accepted name holds only the prefix, digits, hyphens and the suffix. With no path separator
  // in it, the removal stays within the folder.
  if (!IsAlbumName(name)) return fmt::format("'{}' is not a photo of the album", name);
  std::error_code ec;
  // A missing file makes remove return false without setting ec, so it counts as deleted.
  fs::remove(folder / name, ec);
  if (ec) return fmt::format("{}: {}", (folder / name).string(), ec.message());
  return {};
}

PhotoAlbum& PhotoAlbum::Of(Engine& engine) {
  if (PhotoAlbum* album = engine.Service<PhotoAlbum>()) return *album;
  std::string why;
  const auto pictures = PicturesFolder(why);
  if (!pictures) Log::Warningf("photos: the system gives no pictures folder ({})", why);
  // An album with an empty folder is registered too, so the system is asked, and the warning
  // logged, only on first use.
  auto album = std::make_shared<PhotoAlbum>(pictures ? *pictures / "wumbles" : fs::path(), why);
  engine.SetService(album);
  return *album;
}

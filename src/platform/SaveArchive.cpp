/*
 * Packs all values of a settings store into one checksummed file and brings such a file back into
 * a store. Exporting encodes the values and writes them through a temporary file. Importing reads
 * the file, decodes it completely, writes the current values to a backup and only then replaces
 * the store's contents and saves. That order matters: until the backup is written, each failure
 * returns with the store untouched, and a failed save puts the former values back.
 */
#include "platform/SaveArchive.h"

#include <fmt/format.h>

#include <array>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <system_error>

#if defined(_WIN32)
#include <io.h>
#else
#include <fcntl.h>
#include <unistd.h>
#endif

namespace platform {

namespace fs = std::filesystem;

namespace {

// These tags are stored in the files, so changing one makes existing saves unreadable.
constexpr uint8_t kInt = 1, kFloat = 2, kText = 3;
// Magic, version, body length and checksum: 20 bytes before the body starts.
constexpr size_t kHeaderBytes = 8 + 4 + 4 + 4;

// Each entry is the checksum step for one whole byte, done bit by bit from the low end. For n =
// 128, seven shifts bring the set bit down to 1, and the eighth step then yields 0xEDB88320.
std::array<uint32_t, 256> MakeCrcTable() {
  std::array<uint32_t, 256> table{};
  for (uint32_t n = 0; n < 256; ++n) {
    uint32_t c = n;
    for (int k = 0; k < 8; ++k) c = (c & 1u) ? 0xEDB88320u ^ (c >> 1) : c >> 1;
    table[n] = c;
  }
  return table;
}

// Shifting instead of copying memory gives the same bytes on every machine: 0x01020304 goes out as
// 04 03 02 01.
void PutU32(std::string& out, uint32_t v) {
  for (int i = 0; i < 4; ++i) out.push_back(static_cast<char>((v >> (8 * i)) & 0xFFu));
}

// Reads the body front to back; every read checks that the bytes are there.
class Reader {
 public:
  // Keeps only a view, so the bytes must outlive the reader. A read that fails consumes nothing.
  explicit Reader(std::string_view bytes) : rest(bytes) {}
  bool U8(uint8_t& v) {
    if (rest.empty()) return false;
    v = static_cast<uint8_t>(rest[0]);
    rest.remove_prefix(1);
    return true;
  }
  bool U32(uint32_t& v) {
    if (rest.size() < 4) return false;
    v = 0;
    // The inner cast to uint8_t stops a byte of 0x80 or more from being sign-extended over the
    // higher bits where char is signed.
    for (int i = 0; i < 4; ++i) v |= static_cast<uint32_t>(static_cast<uint8_t>(rest[i])) << (8 * i);
    rest.remove_prefix(4);
    return true;
  }
  // The length comes from the file, so it is compared with what is left before anything is
  // allocated for it.
  bool Bytes(uint32_t n, std::string& v) {
    if (rest.size() < n) return false;
    v.assign(rest.substr(0, n));
    rest.remove_prefix(n);
    return true;
  }
  [[nodiscard]] bool AtEnd() const { return rest.empty(); }

 private:
  std::string_view rest;
};

SaveArchiveError Damaged(const std::string& why) {
  return {SaveArchiveError::Kind::Damaged, "the save file is damaged (" + why + ")"};
}

}  // namespace

// The table is built on the first call and shared afterwards. The register starts inverted and is
// inverted again at the end, so empty input gives 0.
uint32_t Crc32(std::string_view bytes) {
  static const std::array<uint32_t, 256> table = MakeCrcTable();
  uint32_t c = 0xFFFFFFFFu;
  for (const char ch : bytes) c = table[(c ^ static_cast<uint8_t>(ch)) & 0xFFu] ^ (c >> 8);
  return c ^ 0xFFFFFFFFu;
}

// The map is sorted by key, so equal values always encode to the same bytes. A single int under
// the key "a" takes 4 + 1 + 4 + 1 + 4 = 14 bytes of body, 34 with the header.
std::string EncodeSaveArchive(const StoreValues& values) {
  std::string body;
  PutU32(body, static_cast<uint32_t>(values.size()));
  for (const auto& [key, value] : values) {
    if (const auto* i = std::get_if<int32_t>(&value)) {
      body.push_back(static_cast<char>(kInt));
      PutU32(body, static_cast<uint32_t>(key.size()));
      body += key;
      PutU32(body, static_cast<uint32_t>(*i));
    } else if (const auto* f = std::get_if<float>(&value)) {
      body.push_back(static_cast<char>(kFloat));
      PutU32(body, static_cast<uint32_t>(key.size()));
      body += key;
      uint32_t bits = 0;
      // Copies the bit pattern, so the float comes back exactly, without rounding through text.
      std::memcpy(&bits, f, sizeof bits);
      PutU32(body, bits);
    } else {
      const auto& text = std::get<std::string>(value);
      body.push_back(static_cast<char>(kText));
      PutU32(body, static_cast<uint32_t>(key.size()));
      body += key;
      PutU32(body, static_cast<uint32_t>(text.size()));
      body += text;
    }
  }
  std::string out(SAVE_ARCHIVE_MAGIC);
  PutU32(out, SAVE_ARCHIVE_VERSION);
  PutU32(out, static_cast<uint32_t>(body.size()));
  PutU32(out, Crc32(body));
  return out + body;
}

std::variant<StoreValues, SaveArchiveError> DecodeSaveArchive(std::string_view bytes) {
  if (bytes.empty()) return SaveArchiveError{SaveArchiveError::Kind::Empty, "the file is empty"};
  // A file holding just "WUMB" counts as a save cut short, while one holding "PK" is foreign. The
  // empty file must be handled before this, since every string starts with an empty one.
  if (bytes.size() < SAVE_ARCHIVE_MAGIC.size() && SAVE_ARCHIVE_MAGIC.starts_with(bytes))
    return Damaged("it ends inside its header");
  if (bytes.size() < SAVE_ARCHIVE_MAGIC.size() ||
      bytes.substr(0, SAVE_ARCHIVE_MAGIC.size()) != SAVE_ARCHIVE_MAGIC)
    return SaveArchiveError{SaveArchiveError::Kind::Foreign, "the file is not a save of this game"};
  if (bytes.size() > SAVE_ARCHIVE_MAX_BYTES) return Damaged("it is far larger than any save");
  Reader header(bytes.substr(SAVE_ARCHIVE_MAGIC.size()));
  uint32_t version = 0, length = 0, crc = 0;
  if (!header.U32(version)) return Damaged("it ends inside its header");
  if (version == 0) return Damaged("its version number is 0");
  // Checked before the length and checksum, so that a newer file is reported as newer even if the
  // rest of its layout has changed.
  if (version > SAVE_ARCHIVE_VERSION)
    return SaveArchiveError{
        SaveArchiveError::Kind::Newer,
        fmt::format("the save file was written by a newer version of the game (format {}, "
                    "this version reads up to {}): update the game to import it",
                    version, SAVE_ARCHIVE_VERSION)};
  if (!header.U32(length) || !header.U32(crc)) return Damaged("it ends inside its header");
  const std::string_view body = bytes.substr(std::min(bytes.size(), kHeaderBytes));
  if (body.size() < length)
    return Damaged(fmt::format("it is cut short: {} of {} bytes", body.size(), length));
  if (body.size() > length) return Damaged("it has bytes after its end");
  if (Crc32(body) != crc) return Damaged("its checksum does not match");

  Reader r(body);
  uint32_t count = 0;
  if (!r.U32(count)) return Damaged("no entry count");
  StoreValues values;
  // The count reserves no memory; one that is too large simply fails at the first entry that is
  // not there.
  for (uint32_t n = 0; n < count; ++n) {
    uint8_t type = 0;
    uint32_t keyLength = 0;
    std::string key;
    if (!r.U8(type) || !r.U32(keyLength) || !r.Bytes(keyLength, key))
      return Damaged(fmt::format("entry {} is cut short", n));
    if (key.empty()) return Damaged(fmt::format("entry {} has no key", n));
    uint32_t word = 0;
    StoreValue value;
    if (type == kInt) {
      if (!r.U32(word)) return Damaged(fmt::format("entry {} is cut short", n));
      value = static_cast<int32_t>(word);
    } else if (type == kFloat) {
      if (!r.U32(word)) return Damaged(fmt::format("entry {} is cut short", n));
      float f = 0;
      std::memcpy(&f, &word, sizeof f);
      value = f;
    } else if (type == kText) {
      std::string text;
      if (!r.U32(word) || !r.Bytes(word, text)) return Damaged(fmt::format("entry {} is cut short", n));
      value = std::move(text);
    } else {
      return Damaged(fmt::format("entry {} has an unknown type {}", n, type));
    }
    // emplace leaves an existing key alone and reports false, so a repeated key is refused instead
    // of one value silently winning.
    if (!values.emplace(std::move(key), std::move(value)).second)
      return Damaged(fmt::format("entry {} repeats a key", n));
  }
  if (!r.AtEnd()) return Damaged("bytes follow the last entry");
  return values;
}

// The temporary file lies in the target's own folder, so the rename stays within one file system.
bool WriteFileAtomically(const fs::path& path, std::string_view bytes, std::string& error) {
  fs::path temp = path;
  temp += ".writing";
  std::FILE* f = std::fopen(temp.string().c_str(), "wb");
  if (!f) {
    error = fmt::format("{} cannot be written ({})", temp.string(), std::strerror(errno));
    return false;
  }
  bool ok = std::fwrite(bytes.data(), 1, bytes.size(), f) == bytes.size() && std::fflush(f) == 0;
#if !defined(_WIN32)
  // The contents must reach the disk before the rename, or a power cut could leave the final name
  // on an incomplete file.
  ok = ok && fsync(fileno(f)) == 0;
#endif
  // Taken before fclose, which may overwrite errno.
  const int savedErrno = errno;
  // fclose stands first so that it runs even when an earlier step failed.
  ok = std::fclose(f) == 0 && ok;
  std::error_code ec;
  if (!ok) {
    error = fmt::format("{} cannot be written ({})", temp.string(), std::strerror(savedErrno));
    fs::remove(temp, ec);
    return false;
  }
  fs::rename(temp, path, ec);
  if (ec) {
    error = fmt::format("{} cannot be renamed to {} ({})", temp.string(), path.string(), ec.message());
    fs::remove(temp, ec);
    return false;
  }
#if !defined(_WIN32)
  // The rename itself is durable once the folder is flushed.
  const fs::path parent = path.has_parent_path() ? path.parent_path() : fs::path(".");
  // The new file is already in place here, so failing to open the folder does not turn the result
  // into a failure.
  if (const int dir = open(parent.string().c_str(), O_RDONLY); dir >= 0) {
    fsync(dir);
    close(dir);
  }
#endif
  return true;
}

bool ExportSave(const SettingsStore& store, const fs::path& file, std::string& error) {
  return WriteFileAtomically(file, EncodeSaveArchive(store.Values()), error);
}

ImportResult ImportSave(SettingsStore& store, const fs::path& file, const fs::path& backup) {
  ImportResult result;
  std::string bytes;
  {
    std::ifstream in(file, std::ios::binary);
    if (!in) {
      result.message = fmt::format("{} cannot be read", file.string());
      return result;
    }
    char chunk[65536];
    // The last, short read sets the stream's fail state but still delivers bytes, hence the gcount
    // test. A file of 70000 bytes comes as 65536 and then 4464.
    while (in.read(chunk, sizeof chunk) || in.gcount() > 0) {
      bytes.append(chunk, static_cast<size_t>(in.gcount()));
      // Stopping just past the limit bounds the memory used; DecodeSaveArchive then refuses the
      // bytes by their size or their magic.
      if (bytes.size() > SAVE_ARCHIVE_MAX_BYTES) break;
    }
    if (in.bad()) {
      result.message = fmt::format("{} cannot be read", file.string());
      return result;
    }
  }
  auto decoded = DecodeSaveArchive(bytes);
  if (auto* error = std::get_if<SaveArchiveError>(&decoded)) {
    result.message = fmt::format("{}: {}", file.string(), error->message);
    return result;
  }
  auto& values = std::get<StoreValues>(decoded);
  // Tested before the backup is written, so a refused import does not replace an earlier backup.
  if (store.Closed()) {
    result.message = "the save is closed for this run";
    return result;
  }

  // The save as it is goes to the backup before anything of it changes.
  const StoreValues before = store.Values();
  if (std::string error; !WriteFileAtomically(backup, EncodeSaveArchive(before), error)) {
    result.message = "the current save cannot be kept as a backup: " + error;
    return result;
  }
  // Clears the store first, so that keys absent from the given values do not survive. It does not
  // save; that is left to the caller.
  auto fill = [&store](const StoreValues& from) {
    store.DeleteAll();
    for (const auto& [key, value] : from) {
      if (const auto* i = std::get_if<int32_t>(&value))
        store.SetInt(key, *i);
      else if (const auto* f = std::get_if<float>(&value))
        store.SetFloat(key, *f);
      else
        store.SetString(key, std::get<std::string>(value));
    }
  };
  fill(values);
  // One transaction: the file holds the old save or the new one, never a mix.
  if (!store.Save()) {
    result.message = "the save cannot be written (" + store.SaveError() + "); it is left as it was";
    // Undoes the first fill, so the store holds the former keys and values again.
    fill(before);
    return result;
  }
  result.ok = true;
  result.keys = values.size();
  return result;
}

}  // namespace platform

#pragma once
// One file that carries a whole save from one device to another: every key
// of the settings store with its type and value.
//
// Layout (all numbers little-endian):
//   8 bytes   "WUMBSAVE"                  what the file is
//   u32       format version (1)          a reader refuses a newer one
//   u32       body length in bytes
//   u32       CRC-32 (IEEE) of the body
//   body      u32 entry count, then per entry: u8 type (1 int, 2 float,
//             3 text), u32 key length, the key's bytes, then the value: the
//             int's 4 bytes, the float's 4 bytes as they are, or u32 text
//             length and the text's bytes.
// Later versions may add entry types and fields after the body; a reader
// of version 1 files reads exactly this.
//
// The desktop exports and imports through --export-save and --import-save.
// The phone builds are to hand the file to the system's share sheet (Android:
// ACTION_SEND with a FileProvider content URI, and ACTION_OPEN_DOCUMENT to
// pick one for import; iOS: UIActivityViewController, and
// UIDocumentPickerViewController), then call the same two functions.

#include "platform/SettingsStore.h"

#include <cstdint>
#include <filesystem>
#include <map>
#include <string>
#include <string_view>
#include <variant>

namespace platform {

inline constexpr std::string_view SAVE_ARCHIVE_MAGIC = "WUMBSAVE";
inline constexpr uint32_t SAVE_ARCHIVE_VERSION = 1;
// Files larger than this are not a save of ours (a whole save is a few kB).
inline constexpr size_t SAVE_ARCHIVE_MAX_BYTES = 16u << 20;

using StoreValues = std::map<std::string, StoreValue>;

struct SaveArchiveError {
  enum class Kind {
    Empty,    // the file has no bytes
    Foreign,  // not a save file of this game
    Newer,    // written by a newer version of the game
    Damaged,  // ours, but cut short or changed since it was written
    Io,       // the file cannot be read or written
  };
  Kind kind = Kind::Damaged;
  std::string message;
};

// The CRC-32 of IEEE 802.3 (the one zip and PNG use).
[[nodiscard]] uint32_t Crc32(std::string_view bytes);

// The file's bytes for these values.
[[nodiscard]] std::string EncodeSaveArchive(const StoreValues& values);
// The values a file holds, or why it cannot be used.
[[nodiscard]] std::variant<StoreValues, SaveArchiveError> DecodeSaveArchive(std::string_view bytes);

// Writes bytes to path so that path holds either its old contents or all
// of the new ones, whatever stops the process: a file beside it is written,
// flushed to the disk and renamed over it.
bool WriteFileAtomically(const std::filesystem::path& path, std::string_view bytes, std::string& error);

// Writes every key of the store to file. False with the reason on failure.
bool ExportSave(const SettingsStore& store, const std::filesystem::path& file, std::string& error);

struct ImportResult {
  bool ok = false;
  size_t keys = 0;      // keys in the imported save
  std::string message;  // why it failed
};

// Replaces the whole save with the one in file. The file is read and
// checked first: a damaged, foreign or newer file, or one that cannot be
// read, changes nothing. Then the save as it is now is written to backup
// (itself a save file, so that importing it brings that save back), and
// only then is the store replaced and saved in one transaction.
[[nodiscard]] ImportResult ImportSave(SettingsStore& store, const std::filesystem::path& file,
                                      const std::filesystem::path& backup);

}  // namespace platform

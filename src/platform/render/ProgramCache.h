#pragma once
// Linked shader programs kept on disk between runs, where the driver can
// hand a program back as bytes (OpenGL ES 3.0, or GL_ARB_get_program_binary
// on the desktop). A start then loads each program instead of compiling and
// linking its sources again.
//
// One file per program, named by a hash of the driver (vendor, renderer,
// version) and of the program's whole source; the file repeats both hashes
// and checks its bytes, so a file from another driver, another version of
// the game or a half-written or damaged file is never used: it is removed
// and the program is compiled from its sources and stored again. The driver
// may still refuse a binary it gave out (after an update of its own); that
// too falls back to compiling.

#include <cstdint>
#include <filesystem>
#include <initializer_list>
#include <string>

namespace platform::programcache {

// Where the programs go; an empty folder (the default) keeps none, so tests
// and tools compile every time unless they ask for a cache.
void SetFolder(const std::filesystem::path& folder);
[[nodiscard]] const std::filesystem::path& Folder();

// Whether the current context can give and take program binaries (and a
// folder is set).
[[nodiscard]] bool Available();

// The hash of a program's whole source (the parts in order), with the
// driver's hash folded in.
[[nodiscard]] uint64_t Key(std::initializer_list<const char*> parts);

// A program made from the file of key, linked and ready; 0 when there is
// none or it cannot be used (a damaged or foreign file is removed).
[[nodiscard]] unsigned Load(uint64_t key);
// Keeps a linked program's binary under key; false when it could not.
bool Store(uint64_t key, unsigned program);

// Counts for tests and the start report: programs loaded from the cache,
// and files refused (damaged, foreign, or refused by the driver).
struct Counts {
  int loaded = 0;
  int stored = 0;
  int refused = 0;
};
[[nodiscard]] Counts GetCounts();

}  // namespace platform::programcache

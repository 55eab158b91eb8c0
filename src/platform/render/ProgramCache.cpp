/*
 * Keeps linked GL programs on disk so that they can be loaded instead of compiled. The order is
 * SetFolder, Key, Load and, where Load gives 0, Store with a freshly linked program. Probe finds
 * out once per context generation whether the driver gives binaries, and hashes its identity into
 * gDriver, which goes into keys and headers so that a changed driver does not get old binaries.
 * The state is in globals without a lock, and the GL calls need the context to be current.
 */
#include "platform/render/ProgramCache.h"

#include "platform/Log.h"
#include "platform/render/Gl.h"

#include <cstdio>
#include <cstring>
#include <fstream>
#include <system_error>
#include <vector>

namespace platform::programcache {
namespace fs = std::filesystem;

namespace {

fs::path gFolder;
Counts gCounts;
// The driver's hash and whether it gives binaries, worked out once per context.
uint32_t gProbedGeneration = 0;
bool gProbed = false, gSupported = false;
uint64_t gDriver = 0;

// Also the start of the driver hash, so a new value here changes the keys as well as failing the
// header test.
constexpr char kMagic[8] = {'W', 'M', 'B', 'P', 'R', 'O', 'G', '1'};
// A program binary is a few hundred kilobytes at most; a larger length is a damaged file.
constexpr uint32_t kMaxBinary = 64u << 20;

// Written and read as raw memory, 40 bytes in the machine's own byte order; a change of layout
// needs a new kMagic.
struct Header {
  char magic[8];
  uint64_t driver;
  uint64_t key;
  uint32_t format;
  uint32_t length;
  uint64_t check;  // of the binary's bytes
};

// Passing an earlier result as h continues that hash, which is how several pieces are chained in
// order.
uint64_t Fnv(const void* data, size_t size, uint64_t h = 1469598103934665603ull) {
  const auto* p = static_cast<const unsigned char*>(data);
  for (size_t i = 0; i < size; ++i) {
    h ^= p[i];
    h *= 1099511628211ull;
  }
  return h;
}

// A null text hashes like an empty one.
uint64_t FnvText(const char* text, uint64_t h) {
  // The terminating zero too, so that parts cannot run into each other.
  return text ? Fnv(text, std::strlen(text) + 1, h) : Fnv("", 1, h);
}

void Probe() {
  // A negative answer is kept too, until gl::Generation changes.
  if (gProbed && gProbedGeneration == gl::Generation()) return;
  gProbed = true;
  gProbedGeneration = gl::Generation();
  gSupported = false;
  gDriver = 0;
  if (!gl::ContextAlive()) return;
  if (!gl::IsGles() && !epoxy_has_gl_extension("GL_ARB_get_program_binary")) return;
  GLint formats = 0;
  glGetIntegerv(GL_NUM_PROGRAM_BINARY_FORMATS, &formats);
  if (formats <= 0) return;
  gSupported = true;
  uint64_t h = Fnv(kMagic, sizeof kMagic);
  for (GLenum name : {GL_VENDOR, GL_RENDERER, GL_VERSION, GL_SHADING_LANGUAGE_VERSION})
    h = FnvText(reinterpret_cast<const char*>(glGetString(name)), h);
  gDriver = h;
}

fs::path FileOf(uint64_t key) {
  char name[40];
  // Sixteen hex digits with leading zeros: key 255 becomes 00000000000000ff.bin.
  std::snprintf(name, sizeof name, "%016llx.bin", static_cast<unsigned long long>(key));
  return gFolder / name;
}

void Refuse(const fs::path& file, const char* why) {
  ++gCounts.refused;
  Log::Warningf("shader cache: {} {}; it is compiled again", file.filename().string(), why);
  std::error_code ec;
  fs::remove(file, ec);
}

}  // namespace

void SetFolder(const fs::path& folder) {
  gFolder = folder;
  std::error_code ec;
  // A folder that cannot be made is not reported here; Load then finds no file and Store returns
  // false.
  if (!folder.empty()) fs::create_directories(folder, ec);
}
const fs::path& Folder() { return gFolder; }

bool Available() {
  if (gFolder.empty()) return false;
  Probe();
  return gSupported;
}

uint64_t Key(std::initializer_list<const char*> parts) {
  Probe();
  uint64_t h = Fnv(&gDriver, sizeof gDriver);
  for (const char* part : parts) h = FnvText(part, h);
  return h;
}

unsigned Load(uint64_t key) {
  if (!Available()) return 0;
  const fs::path file = FileOf(key);
  std::ifstream in(file, std::ios::binary);
  if (!in) return 0;  // not made yet
  Header h{};
  // The length is checked before the buffer is made, so a damaged header cannot ask for more than
  // kMaxBinary, 64 * 1,048,576 = 67,108,864 bytes.
  if (!in.read(reinterpret_cast<char*>(&h), sizeof h) || std::memcmp(h.magic, kMagic, sizeof kMagic) != 0 ||
      h.length == 0 || h.length > kMaxBinary) {
    Refuse(file, "is damaged");
    return 0;
  }
  if (h.driver != gDriver || h.key != key) {
    Refuse(file, "is for another driver or program");
    return 0;
  }
  std::vector<char> bytes(h.length);
  // The file must end right after the binary, so a cut-off or overlong one fails here as well as
  // one with altered bytes.
  if (!in.read(bytes.data(), static_cast<std::streamsize>(bytes.size())) || in.peek() != EOF ||
      Fnv(bytes.data(), bytes.size()) != h.check) {
    Refuse(file, "is damaged");
    return 0;
  }
  const GLuint program = glCreateProgram();
  glProgramBinary(program, h.format, bytes.data(), static_cast<GLsizei>(bytes.size()));
  GLint ok = 0;
  // The driver may turn down a binary it once gave, and the link status is where that shows.
  glGetProgramiv(program, GL_LINK_STATUS, &ok);
  if (!ok) {
    glDeleteProgram(program);
    Refuse(file, "is refused by the driver");
    return 0;
  }
  ++gCounts.loaded;
  // The caller owns the program from here on.
  return program;
}

bool Store(uint64_t key, unsigned program) {
  if (!Available() || !program) return false;
  GLint length = 0;
  glGetProgramiv(program, GL_PROGRAM_BINARY_LENGTH, &length);
  if (length <= 0 || static_cast<uint32_t>(length) > kMaxBinary) return false;
  std::vector<char> bytes(static_cast<size_t>(length));
  GLenum format = 0;
  GLsizei written = 0;
  glGetProgramBinary(program, length, &written, &format, bytes.data());
  if (written <= 0) return false;
  // The driver may write fewer bytes than it announced; length and check must cover just those.
  bytes.resize(static_cast<size_t>(written));
  Header h{};
  std::memcpy(h.magic, kMagic, sizeof kMagic);
  h.driver = gDriver;
  h.key = key;
  h.format = format;
  h.length = static_cast<uint32_t>(bytes.size());
  h.check = Fnv(bytes.data(), bytes.size());
  // Written aside and renamed, so that a run that stops half-way leaves no
  // half file under the program's name.
  const fs::path file = FileOf(key);
  fs::path part = file;
  part += ".part";
  {
    std::ofstream out(part, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(&h), sizeof h);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    if (!out) {
      std::error_code ec;
      fs::remove(part, ec);
      return false;
    }
  }
  std::error_code ec;
  // The rename replaces an older file of the same key; when it fails, the file set aside is
  // removed and nothing is counted.
  fs::rename(part, file, ec);
  if (ec) {
    fs::remove(part, ec);
    return false;
  }
  ++gCounts.stored;
  return true;
}

Counts GetCounts() { return gCounts; }

}  // namespace platform::programcache

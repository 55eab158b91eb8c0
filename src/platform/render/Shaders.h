#pragma once
// The renderer's shader programs. Each source is written once in the common
// subset of GLSL 3.30 and GLSL ES 3.00; the prelude picks the dialect.

#include <memory>
#include <string>
#include <unordered_map>

namespace platform {

class ShaderProgram {
 public:
  ShaderProgram() = default;
  ~ShaderProgram();
  ShaderProgram(const ShaderProgram&) = delete;
  ShaderProgram& operator=(const ShaderProgram&) = delete;

  // Compiles and links; false with the compiler's log in error. defines
  // ("#define NAME value" lines) go between the version line and the source,
  // so one source gives several programs.
  // With a program cache folder set (ProgramCache.h), a program built once
  // is loaded from its binary on later runs instead.
  bool Build(const char* vertexSource, const char* fragmentSource, std::string& error,
             const std::string& defines = {});
  // Keeps the sources (which must outlive the program) and builds on the
  // first Use, so that a start compiles only what it draws. name is for the
  // log when the build fails; the program then stays empty and draws nothing.
  void BuildOnFirstUse(const char* vertexSource, const char* fragmentSource, std::string defines,
                       std::string name);
  // Builds a program kept for its first use now; false with the log in error.
  bool BuildNow(std::string& error);
  void Use();
  [[nodiscard]] int Uniform(const char* name);
  [[nodiscard]] unsigned Id() const { return program; }
  [[nodiscard]] bool Built() const { return program != 0; }

 private:
  struct Pending {
    const char* vs = nullptr;
    const char* fs = nullptr;
    std::string defines, name;
  };
  std::unique_ptr<Pending> pending;
  unsigned program = 0;
  unsigned generation = 0;
  std::unordered_map<std::string, int> locations;
};

namespace shaders {
extern const char* const MESH_VS;
extern const char* const MESH_FS;
extern const char* const SKY_VS;
extern const char* const SKY_FS;
extern const char* const PARTICLE_VS;
extern const char* const PARTICLE_FS;
extern const char* const UI_VS;
extern const char* const UI_FS;
extern const char* const FULLSCREEN_VS;
extern const char* const BLUR_FS;
extern const char* const COPY_FS;
extern const char* const SMOOTH_FS;
extern const char* const SHADOW_FS;
}  // namespace shaders

}  // namespace platform

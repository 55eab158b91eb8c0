// The cache of compiled shader programs on a real GL context: a program
// built once is loaded from its file the next time, and a damaged or
// foreign file is never used (it is removed, the program compiled again).

#include "RenderFixture.h"
#include "platform/render/Gl.h"
#include "platform/render/ProgramCache.h"
#include "platform/render/Shaders.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

using namespace platform;
namespace fs = std::filesystem;

namespace {

// Each test points the shared cache at a folder of its own and judges it from outside, by the
// files there and by how the stored, loaded and refused counts move. BuildInterface drives it all:
// building a ShaderProgram is what makes the cache read or write a file. The counts run on from
// test to test, so each check compares them with a reading taken earlier in the same test.
class ProgramCacheTest : public RenderTest {
 protected:
  void SetUp() override {
    RenderTest::SetUp();
    // A skip in the base SetUp only returns from that function, so without this check the cache
    // would be asked with no GL context.
    if (IsSkipped()) return;
    folder = fs::temp_directory_path() /
             ("wumbles-programs-" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) + "-" +
              ::testing::UnitTest::GetInstance()->current_test_info()->name());
    // Files left by an earlier run under the same name would make the first build a load instead
    // of a store.
    fs::remove_all(folder);
    programcache::SetFolder(folder);
    if (!programcache::Available()) {
      // Mesa, which CI draws with, gives them: there a missing one is a fault.
      const char* ci = std::getenv("CI");
      // getenv gives null for an unset variable, and a string_view must not be made from null.
      if (ci && std::string_view(ci) == "true")
        FAIL() << "no program binaries under CI: " << gl::RendererString();
      GTEST_SKIP() << "the GL gives no program binaries: " << gl::RendererString();
    }
  }
  void TearDown() override {
    // Unset before the folder goes, so that later tests do not write into it. TearDown runs after
    // a skipped SetUp too.
    programcache::SetFolder({});
    fs::remove_all(folder);
    RenderTest::TearDown();
  }
  [[nodiscard]] std::vector<fs::path> Files() const {
    std::vector<fs::path> files;
    // directory_iterator throws on a missing folder, and there is none when nothing was stored.
    if (fs::is_directory(folder))
      for (const auto& e : fs::directory_iterator(folder)) files.push_back(e.path());
    return files;
  }
  // Builds the interface's program; checks it links and knows its uniforms.
  void BuildInterface(const std::string& defines = {}) {
    ShaderProgram p;
    std::string why;
    // A failed ASSERT leaves only this helper; the calling test goes on.
    ASSERT_TRUE(p.Build(shaders::UI_VS, shaders::UI_FS, why, defines)) << why;
    GLint linked = 0;
    glGetProgramiv(p.Id(), GL_LINK_STATUS, &linked);
    EXPECT_TRUE(linked);
    // GL gives -1 for a name that is no active uniform, also in a program loaded from a binary.
    EXPECT_GE(p.Uniform("u_screen"), 0);
    EXPECT_GE(p.Uniform("u_texture"), 0);
  }

  fs::path folder;
};

TEST_F(ProgramCacheTest, AProgramBuiltOnceIsLoadedFromItsFileTheNextTime) {
  const auto before = programcache::GetCounts();
  BuildInterface();
  ASSERT_EQ(Files().size(), 1u);
  EXPECT_EQ(programcache::GetCounts().stored, before.stored + 1);
  EXPECT_EQ(programcache::GetCounts().loaded, before.loaded);
  BuildInterface();
  EXPECT_EQ(programcache::GetCounts().loaded, before.loaded + 1);
  EXPECT_EQ(programcache::GetCounts().stored, before.stored + 1);
  // Other defines are another program with a file of its own.
  BuildInterface("#define UNUSED_HERE 1\n");
  EXPECT_EQ(Files().size(), 2u);
  EXPECT_EQ(programcache::GetCounts().loaded, before.loaded + 1);
}

// The first build of a case writes the file, which is then damaged on disk. The second must refuse
// it and store a new one, and the third must load that one.
TEST_F(ProgramCacheTest, ADamagedOrForeignFileIsRemovedAndTheProgramCompiledAgain) {
  using Damage = std::function<void(std::vector<char>&)>;
  // XOR with a value other than zero changes the byte whatever it was, so no case can leave the
  // file as it was by chance.
  const struct {
    const char* what;
    Damage damage;
  } cases[] = {
      {"cut short", [](std::vector<char>& b) { b.resize(b.size() / 2); }},
      {"only its header", [](std::vector<char>& b) { b.resize(40); }},
      {"a byte of the binary changed",
       [](std::vector<char>& b) { b.back() = static_cast<char>(b.back() ^ 0x5a); }},
      {"another driver's", [](std::vector<char>& b) { b[8] = static_cast<char>(b[8] ^ 1); }},
      {"not a program file",
       [](std::vector<char>& b) {
         b.assign({'h', 'e', 'l', 'l', 'o'});
       }},
      {"empty", [](std::vector<char>& b) { b.clear(); }},
      {"with bytes after the end", [](std::vector<char>& b) { b.push_back('x'); }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // Emptied for each case, so the one file found below is the one this case wrote.
    fs::remove_all(folder);
    programcache::SetFolder(folder);
    BuildInterface();
    ASSERT_EQ(Files().size(), 1u);
    const fs::path file = Files().front();
    std::vector<char> bytes;
    {
      std::ifstream in(file, std::ios::binary);
      bytes.assign(std::istreambuf_iterator<char>(in), {});
    }
    c.damage(bytes);
    {
      // Truncated, or a shorter damaged version would keep the old tail. The inner block closes
      // the stream, so the bytes are on disk before the next build reads them.
      std::ofstream out(file, std::ios::binary | std::ios::trunc);
      out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    }
    // Read after the first build, whose own store must not count.
    const auto before = programcache::GetCounts();
    BuildInterface();  // compiled from the sources, and kept again
    EXPECT_EQ(programcache::GetCounts().refused, before.refused + 1);
    EXPECT_EQ(programcache::GetCounts().loaded, before.loaded);
    EXPECT_EQ(programcache::GetCounts().stored, before.stored + 1);
    BuildInterface();  // the new file is good
    EXPECT_EQ(programcache::GetCounts().loaded, before.loaded + 1);
  }
}

TEST_F(ProgramCacheTest, WithNoFolderNothingIsKept) {
  // Undoes the folder from SetUp; Files still looks at the old path, where nothing may appear.
  programcache::SetFolder({});
  const auto before = programcache::GetCounts();
  BuildInterface();
  // Had the first build been kept anywhere, this one would raise the loaded count.
  BuildInterface();
  EXPECT_TRUE(Files().empty());
  EXPECT_EQ(programcache::GetCounts().stored, before.stored);
  EXPECT_EQ(programcache::GetCounts().loaded, before.loaded);
}

// On the plain fixture, so it also runs where the GL gives no program binaries.
TEST_F(RenderTest, EveryProgramOfTheRendererBuilds) {
  std::string why;
  EXPECT_TRUE(renderer->BuildAllPrograms(why)) << why;
}

}  // namespace

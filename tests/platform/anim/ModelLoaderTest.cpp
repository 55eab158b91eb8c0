// Model files from outside, each broken in one index or count: every one is
// refused with a message naming the file and what is wrong, and none reads
// out of its buffers, allocates by a count it has not checked, or loops.

#include "platform/anim/ModelData.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

using namespace platform;
using nlohmann::json;

namespace {

// Takes three bytes at a time and writes four digits of six bits each. Bytes 0, 0, 128, the start
// of the 1.0f at byte 12 of the triangle's buffer, give v = 128 and the text "AACA". An empty
// input gives an empty string.
std::string Base64(const std::vector<uint8_t>& bytes) {
  static const char* digits = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
  std::string out;
  for (size_t i = 0; i < bytes.size(); i += 3) {
    // Bytes missing from a short last group count as 0, which keeps the reads inside the vector;
    // the '=' signs below tell a decoder how many were missing.
    const uint32_t a = bytes[i], b = i + 1 < bytes.size() ? bytes[i + 1] : 0,
                   c = i + 2 < bytes.size() ? bytes[i + 2] : 0;
    const uint32_t v = (a << 16) | (b << 8) | c;
    out += digits[(v >> 18) & 63];
    out += digits[(v >> 12) & 63];
    // The fixture's 44 bytes leave a last group of two, so its text is 60 characters long and ends
    // in a single '='.
    out += i + 1 < bytes.size() ? digits[(v >> 6) & 63] : '=';
    out += i + 2 < bytes.size() ? digits[v & 63] : '=';
  }
  return out;
}

// One triangle under a root node with one child: three float positions
// (bytes 0 to 35) and three 16-bit indices (bytes 36 to 41) in one buffer.
json Triangle() {
  // The two views cover 42 bytes; the last two stay zero and belong to no view.
  std::vector<uint8_t> bytes(44, 0);
  const float positions[9] = {0, 0, 0, 1, 0, 0, 0, 1, 0};
  std::memcpy(bytes.data(), positions, sizeof positions);
  const uint16_t indices[3] = {0, 1, 2};
  std::memcpy(bytes.data() + 36, indices, sizeof indices);
  // The valid model that the tests below start from. Both views and both accessors fit exactly: 3
  // positions of 12 bytes fill 36, and 3 indices of 2 bytes fill 6. One element more already runs
  // past the end.
  return {
      {"asset", {{"version", "2.0"}}},
      {"scene", 0},
      {"scenes", {{{"nodes", {0}}}}},
      {"nodes", {{{"name", "Root"}, {"children", {1}}}, {{"name", "Part"}, {"mesh", 0}}}},
      {"meshes", {{{"name", "Tri"}, {"primitives", {{{"attributes", {{"POSITION", 0}}}, {"indices", 1}}}}}}},
      {"buffers",
       {{{"byteLength", bytes.size()}, {"uri", "data:application/octet-stream;base64," + Base64(bytes)}}}},
      {"bufferViews",
       {{{"buffer", 0}, {"byteOffset", 0}, {"byteLength", 36}},
        {{"buffer", 0}, {"byteOffset", 36}, {"byteLength", 6}}}},
      {"accessors",
       {{{"bufferView", 0}, {"componentType", 5126}, {"count", 3}, {"type", "VEC3"}},
        {{"bufferView", 1}, {"componentType", 5123}, {"count", 3}, {"type", "SCALAR"}}}},
  };
}

// Returns the same path string that the loader is given, so a test can look for it in the message.
// A second call with the same name replaces the earlier file.
std::string Write(const std::string& name, const json& gltf) {
  const auto dir = std::filesystem::temp_directory_path() / "wumbles_model_loader";
  std::filesystem::create_directories(dir);
  const std::string path = (dir / (name + ".gltf")).string();
  // The stream is a temporary, so the file is flushed and closed at the end of this statement,
  // before a loader opens it.
  std::ofstream(path, std::ios::binary | std::ios::trunc) << gltf.dump();
  return path;
}

// Shows that the unspoiled fixture is accepted; without this, the refusals below could come from a
// fault in the fixture itself.
TEST(ModelLoader, TheTriangleFixtureLoads) {
  std::string error;
  const auto model = LoadModel(Write("triangle", Triangle()), &error);
  ASSERT_TRUE(model) << error;
  ASSERT_EQ(model->meshes.size(), 1u);
  EXPECT_EQ(model->meshes[0].primitives[0].positions.size(), 3u);
  EXPECT_EQ(model->meshes[0].primitives[0].indices.size(), 3u);
  // The path leaves out the root: node 1 lies under "Root", yet its path is just "Part".
  EXPECT_EQ(model->nodes[1].path, "Part");
}

TEST(ModelLoader, EveryBadIndexOrCountIsRefusedWithWhatIsWrong) {
  struct Case {
    const char* name;
    // Changes a fresh copy of the triangle in place.
    std::function<void(json&)> spoil;
    // A part of the expected message, so a model refused for some other reason fails the test.
    const char* says;
  };
  const Case cases[] = {
      {"accessor to a buffer view out of range", [](json& j) { j["accessors"][0]["bufferView"] = 7; },
       "accessor 0 names a buffer view out of range"},
      {"buffer view to a buffer out of range", [](json& j) { j["bufferViews"][0]["buffer"] = 3; },
       "buffer out of range"},
      {"a count of 400 million in a small buffer", [](json& j) { j["accessors"][0]["count"] = 400000000; },
       "accessor 0 has 400000000 elements"},
      {"a count of 400 million with no buffer",
       [](json& j) {
         // With no view there are no bytes to measure the count against, so the count has to be
         // refused for its own size.
         j["accessors"][0].erase("bufferView");
         j["accessors"][0]["count"] = 400000000;
       },
       "accessor 0 has 400000000 elements"},
      {"a count whose end wraps past the check",
       [](json& j) {
         // 12 * (2^62 + 1 - 1) wraps to 0 in 64 bits.
         j["accessors"][0]["count"] = (uint64_t{1} << 62) + 1;
       },
       "accessor 0 has"},
      {"a view running past its buffer", [](json& j) { j["bufferViews"][0]["byteLength"] = 4000; },
       "accessor 0's buffer view runs past its buffer"},
      {"an accessor reading past its view", [](json& j) { j["accessors"][0]["count"] = 4; },
       "accessor 0 reads past its buffer view"},
      {"an offset past the view", [](json& j) { j["accessors"][1]["byteOffset"] = 40; },
       "accessor 1 reads past its buffer view"},
      {"triangle indices from an accessor out of range",
       [](json& j) { j["meshes"][0]["primitives"][0]["indices"] = 9; }, "indices accessor out of bounds"},
      {"triangle indices from an accessor with no buffer view",
       [](json& j) { j["accessors"][1].erase("bufferView"); }, "accessor[1] invalid bufferView"},
      {"positions from an accessor out of range",
       [](json& j) { j["meshes"][0]["primitives"][0]["attributes"]["POSITION"] = -4; }, "POSITION names"},
      {"an index past the positions",
       // The indices read the second position's bytes: 0, 16256 (the high
       // half of 1.0f) and 0.
       [](json& j) { j["bufferViews"][1]["byteOffset"] = 12; }, "index out of range"},
      {"a negative scene root", [](json& j) { j["scenes"][0]["nodes"] = {-1}; },
       "scene 0 names a top node out of range"},
      {"a scene root past the nodes", [](json& j) { j["scenes"][0]["nodes"] = {12}; },
       "scene 0 names a top node out of range"},
      {"a default scene out of range", [](json& j) { j["scene"] = 5; }, "the default scene"},
      {"a node that is its own child", [](json& j) { j["nodes"][1]["children"] = {1}; },
       "node 1 is its own child"},
      {"a node that is its own descendant",
       [](json& j) {
         // The new node gets index 2, which closes the loop 1 to 2 to 1.
         j["nodes"].push_back({{"name", "Loop"}, {"children", {1}}});
         j["nodes"][1]["children"] = {2};
         // Without this, node 1 would be a child of both 0 and 2 and could be refused for having
         // two parents instead. It also cuts the loop off from the scene's root, so a walk from
         // node 0 would not meet it.
         j["nodes"][0]["children"] = json::array();
       },
       "is its own descendant"},
      {"a node with two parents",
       [](json& j) {
         // The root already lists node 1, so its parents are now 0 and 2, with no loop.
         j["nodes"].push_back({{"name", "Second"}, {"children", {1}}});
       },
       "node 1 has two parents"},
      {"a mesh out of range", [](json& j) { j["nodes"][1]["mesh"] = 3; }, "node 1 names a mesh"},
      {"a skin out of range", [](json& j) { j["nodes"][1]["skin"] = 0; }, "node 1 names a skin"},
      {"a skin joint out of range",
       [](json& j) {
         // Joint 0 is a real node; only 9 lies past the two nodes.
         j["skins"] = {{{"joints", {0, 9}}}};
         // Skin 0 exists here, so the node's own reference is in range and the joint is the one
         // thing wrong.
         j["nodes"][1]["skin"] = 0;
       },
       "skin 0 names a joint"},
      {"a material out of range", [](json& j) { j["meshes"][0]["primitives"][0]["material"] = 2; },
       "names a material"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Built anew for each case, so that one case's damage does not carry over to the next.
    json gltf = Triangle();
    c.spoil(gltf);
    const std::string path = Write("broken", gltf);
    // Declared inside the loop, so a message left from an earlier case cannot satisfy the checks.
    std::string error;
    EXPECT_FALSE(LoadModel(path, &error));
    EXPECT_NE(error.find(path), std::string::npos) << error;
    EXPECT_NE(error.find(c.says), std::string::npos) << error;
  }
}

// A model is read from memory as from its file, and reads no other file:
// an external buffer is refused there, and from a file only beside it.
TEST(ModelLoader, ExternalFilesComeOnlyFromBesideTheModel) {
  json outside = Triangle();
  outside["buffers"][0]["uri"] = "/etc/passwd";
  std::string error;
  EXPECT_FALSE(LoadModel(Write("outside", outside), &error));
  json climbing = Triangle();
  // A relative path that climbs out of the model's folder, where the case above uses an absolute
  // one.
  climbing["buffers"][0]["uri"] = "../../../../../../etc/passwd";
  EXPECT_FALSE(LoadModel(Write("climbing", climbing), &error));

  // The untouched triangle carries its buffer inside the JSON as a data URI, so it loads from
  // memory without any other file.
  const std::string text = Triangle().dump();
  EXPECT_TRUE(LoadModelFromMemory(std::vector<uint8_t>(text.begin(), text.end()), "memory.gltf", &error))
      << error;
  const std::string external = outside.dump();
  EXPECT_FALSE(
      LoadModelFromMemory(std::vector<uint8_t>(external.begin(), external.end()), "memory.gltf", &error));
  // The name passed in stands in for a path in messages. The files refused above had other names,
  // so their messages could not match here.
  EXPECT_NE(error.find("memory.gltf"), std::string::npos) << error;
}

}  // namespace

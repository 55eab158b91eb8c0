// Any bytes as a model file: binary glTF when they start with "glTF", glTF
// JSON otherwise. The loader gives a model whose every index is in range, or
// refuses it; it never reads outside its buffers or loops.
#include "platform/Log.h"
#include "platform/anim/ModelData.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  // Notices go to the log, whose console is off, instead of stderr.
  platform::Log::SetConsole(false);
  const std::vector<uint8_t> bytes(data, data + size);
  const bool binary = size >= 4 && std::memcmp(data, "glTF", 4) == 0;
  const auto model = platform::LoadModelFromMemory(bytes, binary ? "fuzz.glb" : "fuzz.gltf");
  if (!model) return 0;
  const auto nodes = model->nodes.size();
  for (int r : model->roots)
    if (r < 0 || static_cast<size_t>(r) >= nodes) std::abort();
  for (const auto& n : model->nodes) {
    if (n.mesh >= static_cast<int>(model->meshes.size()) || n.skin >= static_cast<int>(model->skins.size()))
      std::abort();
    for (int c : n.children)
      if (c < 0 || static_cast<size_t>(c) >= nodes) std::abort();
  }
  for (const auto& m : model->meshes)
    for (const auto& p : m.primitives)
      for (uint32_t i : p.indices)
        if (i >= p.positions.size()) std::abort();
  for (const auto& clip : model->clips)
    for (const auto& ch : clip.channels) (void)ch.Sample(clip.length * 0.5f);
  return 0;
}

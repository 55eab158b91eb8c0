/*
 * Turns asset paths into files under one root folder and shares what the registered loaders make
 * of them. A load looks in the cache first, then among the reads already started on worker
 * threads, and only then resolves the path and runs the loader itself. Both maps use the pair of
 * type and path as key, so one path can stand for assets of several kinds.
 */
#include "platform/Resources.h"

#include "platform/AssetFile.h"
#include "platform/Log.h"

namespace platform {
namespace fs = std::filesystem;

namespace {
constexpr const char* kFolders[] = {"models", "textures", "ui", "audio", "fonts", "tables", ""};
}

Resources::Resources(fs::path assetsRoot) : root(std::move(assetsRoot)) {}

void Resources::SetRoot(fs::path assetsRoot) {
  root = std::move(assetsRoot);
  cache.clear();
}

std::optional<fs::path> Resources::Resolve(const std::string& path,
                                           const std::vector<std::string>& extensions) const {
  if (path.empty() || root.empty()) return std::nullopt;
  const fs::path relative(path);
  if (relative.is_absolute()) return std::nullopt;
  for (const auto& part : relative)
    if (part == "..") return std::nullopt;
  for (const char* folder : kFolders) {
    // The empty last entry stands for the root itself. A folder outranks an extension: every
    // extension is tried under models before textures is looked at.
    const fs::path base = *folder ? root / folder / relative : root / relative;
    for (const std::string& ext : extensions) {
      fs::path file = base;
      file += ext;
      if (AssetFileExists(file)) return file;
    }
  }
  return std::nullopt;
}

std::shared_ptr<void> Resources::LoadErased(std::type_index type, const std::string& path) {
  const auto key = std::make_pair(type, path);
  if (auto it = cache.find(key); it != cache.end()) return it->second;
  if (auto it = pending.find(key); it != pending.end()) {
    std::shared_ptr<void> asset = it->second.get();
    // Erasing the future releases its own reference to the asset; left in place, it would keep the
    // use count above 1 and UnloadUnusedAssets would never drop the asset.
    pending.erase(it);
    if (asset) cache.emplace(key, asset);
    return asset;
  }
  auto loader = loaders.find(type);
  if (loader == loaders.end()) {
    Log::Errorf("Resources: no loader for the kind of '{}'", path);
    return nullptr;
  }
  const auto file = Resolve(path, loader->second.extensions);
  if (!file) return nullptr;
  std::shared_ptr<void> asset = loader->second.load(*file);
  // A failed load is not cached, so the next request tries the file again.
  if (asset) cache.emplace(key, asset);
  return asset;
}

void Resources::PrefetchErased(std::type_index type, const std::string& path) {
  const auto key = std::make_pair(type, path);
  if (cache.contains(key) || pending.contains(key)) return;
  auto loader = loaders.find(type);
  if (loader == loaders.end()) return;
  const auto file = Resolve(path, loader->second.extensions);
  if (!file) return;
  // The worker gets its own copies of the loader function and the path.
  pending.emplace(key, std::async(std::launch::async, loader->second.load, *file).share());
}

void Resources::SayMissing(std::type_index type, const std::string& path, std::string_view instead) const {
  auto loader = loaders.find(type);
  if (loader == loaders.end() || loader->second.extensions.empty()) return;
  if (Resolve(path, loader->second.extensions)) return;  // there, but its loader has said what is wrong
  Log::Notice(fmt::format("the asset {}{} is missing from {}; {}", path, loader->second.extensions.front(),
                          root.string(), instead));
}

size_t Resources::UnloadUnusedAssets() {
  size_t dropped = 0;
  for (auto it = cache.begin(); it != cache.end();) {
    if (it->second.use_count() == 1) {
      it = cache.erase(it);
      ++dropped;
    } else {
      ++it;
    }
  }
  return dropped;
}

fs::path Resources::DefaultRoot() { return DefaultAssetRoot(); }

}  // namespace platform

#pragma once
// Assets loaded by path, as the scenes name them ("Wumble/Mochi/tex",
// "Materials/WumbleGold"). A path maps to a file under assets/, looked up in
// the asset folders with the extensions that the loader of the wanted type
// reads. Loaded assets are shared and kept until UnloadUnusedAssets finds
// nobody else holding them.

#include <filesystem>
#include <functional>
#include <future>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <typeindex>
#include <utility>
#include <vector>

namespace platform {

class Resources {
 public:
  explicit Resources(std::filesystem::path assetsRoot = {});

  void SetRoot(std::filesystem::path assetsRoot);
  [[nodiscard]] const std::filesystem::path& Root() const { return root; }

  // The file for a resource path with one of the extensions (".png"), looked
  // up under models/, textures/, ui/, audio/, fonts/, tables/ and the root,
  // in that order. Paths that climb out of the assets ("..") resolve to nothing.
  [[nodiscard]] std::optional<std::filesystem::path> Resolve(
      const std::string& path, const std::vector<std::string>& extensions) const;

  // Teaches the resources how to read T from files with these extensions.
  template <typename T>
  void RegisterLoader(std::vector<std::string> extensions,
                      std::function<std::shared_ptr<T>(const std::filesystem::path&)> load) {
    loaders[std::type_index(typeid(T))] =
        Loader{std::move(extensions), [load = std::move(load)](const std::filesystem::path& file) {
                 return std::static_pointer_cast<void>(load(file));
               }};
  }

  // The asset, loaded once and shared; null when the path names no file of
  // that kind (a missing asset is not an error for the game) or its loader
  // failed (logged by the loader).
  template <typename T>
  [[nodiscard]] std::shared_ptr<T> Load(const std::string& path) {
    return std::static_pointer_cast<T>(LoadErased(std::type_index(typeid(T)), path));
  }

  // As Load, for an asset the game needs: when no file of that kind is
  // there, says so once even without the debug log (Log::Notice), naming
  // the file looked for and what the player gets instead. A file that is
  // there but broken is said by its loader.
  template <typename T>
  [[nodiscard]] std::shared_ptr<T> LoadNeeded(const std::string& path, std::string_view instead) {
    auto asset = Load<T>(path);
    if (!asset) SayMissing(std::type_index(typeid(T)), path, instead);
    return asset;
  }

  // Starts reading an asset on a worker thread, so that a later Load of it
  // waits for that read (or finds it done) instead of reading it again. For
  // kinds whose loader only reads files (models); a path naming no file is
  // left for Load to report.
  template <typename T>
  void Prefetch(const std::string& path) {
    PrefetchErased(std::type_index(typeid(T)), path);
  }

  // Drops every loaded asset that nothing outside the cache holds any more.
  size_t UnloadUnusedAssets();
  [[nodiscard]] size_t LoadedCount() const { return cache.size(); }

  // The assets folder that ships with the game (see DefaultAssetRoot);
  // empty when none is found.
  [[nodiscard]] static std::filesystem::path DefaultRoot();

 private:
  struct Loader {
    std::vector<std::string> extensions;
    std::function<std::shared_ptr<void>(const std::filesystem::path&)> load;
  };
  std::shared_ptr<void> LoadErased(std::type_index type, const std::string& path);
  void PrefetchErased(std::type_index type, const std::string& path);
  void SayMissing(std::type_index type, const std::string& path, std::string_view instead) const;

  std::filesystem::path root;
  std::map<std::type_index, Loader> loaders;
  std::map<std::pair<std::type_index, std::string>, std::shared_ptr<void>> cache;
  std::map<std::pair<std::type_index, std::string>, std::shared_future<std::shared_ptr<void>>> pending;
};

}  // namespace platform

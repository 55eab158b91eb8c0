#pragma once
// Scenes are built by code: each scene name has a builder that creates its
// objects. A load asked for during a frame happens at the end of that frame:
// every object not kept across loads is destroyed, then the builder runs.

#include <functional>
#include <map>
#include <string>
#include <vector>

namespace platform {

class World;

class SceneManager {
 public:
  using Builder = std::function<void(World&)>;

  void Register(const std::string& name, Builder builder);
  [[nodiscard]] bool Has(const std::string& name) const { return builders.contains(name); }
  [[nodiscard]] std::vector<std::string> Names() const;

  // Asks for name to be loaded at the end of the frame. An unknown name is
  // logged and ignored (the current scene stays).
  bool LoadScene(const std::string& name);
  [[nodiscard]] const std::string& ActiveScene() const { return active; }
  [[nodiscard]] bool LoadPending() const { return !pending.empty(); }
  [[nodiscard]] int LoadCount() const { return loads; }

  // Performs a pending load; the engine calls it at the end of the frame.
  void ProcessPendingLoad(World& world);

 private:
  std::map<std::string, Builder> builders;
  std::string active;
  std::string pending;
  int loads = 0;
};

}  // namespace platform

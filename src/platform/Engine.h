#pragma once
// The engine's context: the one object that holds every service of the
// running game, and the frame in the order the game relies on.

#include "platform/Camera.h"
#include "platform/Coroutine.h"
#include "platform/Device.h"
#include "platform/Input.h"
#include "platform/Random.h"
#include "platform/Resources.h"
#include "platform/SceneManager.h"
#include "platform/Screen.h"
#include "platform/SettingsStore.h"
#include "platform/Time.h"
#include "platform/Tween.h"
#include "platform/World.h"
#include "platform/debugpanel/DebugPanel.h"

#include <nlohmann/json_fwd.hpp>

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <typeindex>
#include <vector>

namespace platform {

// A stage the engine runs each frame that lives outside the object model
// (physics, animation, audio, rendering).
class FrameStage {
 public:
  virtual ~FrameStage() = default;
  virtual void Step(float deltaTime) = 0;
};

// Components whose text the state dump lists (interface texts).
class DumpsText {
 public:
  virtual ~DumpsText() = default;
  [[nodiscard]] virtual std::string DumpText() const = 0;
};

// Components that sit in a rectangle of the screen (interface elements); the
// automation runner taps them where a finger could reach them.
class ScreenPlaced {
 public:
  virtual ~ScreenPlaced() = default;
  // The middle of the part of the rectangle a finger can reach on this
  // screen (inside the screen and every clipping mask above it), in pixels
  // with the origin at the bottom left; empty when no part of it is.
  [[nodiscard]] virtual std::optional<vec2> TapPoint(const Screen& screen) const = 0;
};

class Engine {
 public:
  Engine(std::unique_ptr<Clock> clock, std::unique_ptr<Device> device, std::unique_ptr<SettingsStore> store);
  ~Engine();
  Engine(const Engine&) = delete;
  Engine& operator=(const Engine&) = delete;

  // The running engine; there is one at a time.
  [[nodiscard]] static Engine& Get();
  [[nodiscard]] static Engine* Current();
  // A number no other engine of this process had: what outlives an engine
  // (a static cache) can tell that the engine it knew is gone.
  [[nodiscard]] uint64_t Id() const { return id; }

  World world;
  Time time;
  Input input;
  Screen screen;
  Random random;
  Scheduler scheduler;
  TweenManager tweens{random};
  SceneManager scenes;
  Resources resources;
  DebugPanel debugPanel;

  // Set from the command line (--debug, --headless); the scene set-up reads them.
  bool debugMode = false;
  bool headless = true;

  [[nodiscard]] Clock& clock() { return *clockService; }
  [[nodiscard]] Device& device() { return *deviceService; }
  [[nodiscard]] SettingsStore& store() { return *storeService; }
  void ReplaceStore(std::unique_ptr<SettingsStore> store);

  // Shared services of the game found by type (the loaded tables, say): the
  // engine keeps them alive; Service returns null for one never set.
  template <typename T>
  void SetService(std::shared_ptr<T> service) {
    services[std::type_index(typeid(T))] = std::move(service);
  }
  template <typename T>
  [[nodiscard]] T* Service() const {
    auto it = services.find(std::type_index(typeid(T)));
    return it == services.end() ? nullptr : static_cast<T*>(it->second.get());
  }

  // Optional stages, owned elsewhere (set by the window or the tests).
  FrameStage* physics = nullptr;
  FrameStage* animation = nullptr;
  FrameStage* audio = nullptr;
  FrameStage* renderer = nullptr;
  // Services that deliver results on the game-logic thread (adverts, web
  // requests), stepped with real time after the timed sequences.
  std::vector<FrameStage*> realTimeStages;

  // One frame: input, physics, Start and Update, timed sequences and delayed
  // calls, tweens, LateUpdate, destroys, a pending scene load, rendering.
  void Step(double realSeconds);

  // The app goes to the background (true) and comes back (false). While
  // paused no frame runs; the clocks keep running.
  void SetPaused(bool paused);
  [[nodiscard]] bool Paused() const { return paused; }
  // OnApplicationQuit to everything, then every object is destroyed.
  void Shutdown();
  [[nodiscard]] bool ShuttingDown() const { return shutDown; }

  // The state dump: scene, frame, time, the store, the visible texts, the
  // screen with its safe area and the interface's controls (ui::DumpControls),
  // plus every section that subsystems add.
  using DumpSection = std::function<nlohmann::json()>;
  void AddDumpSection(const std::string& name, DumpSection section);
  void RemoveDumpSection(const std::string& name);
  [[nodiscard]] nlohmann::json Dump() const;

  // Where a tap reaches an object: an interface element at the middle of
  // the part of its rectangle that shows (see ScreenPlaced), a scene object
  // at the middle of its collider (or its origin) through the main camera.
  // Empty when it is not on the screen.
  [[nodiscard]] std::optional<vec2> ScreenPointOf(const GameObject& object) const;

 private:
  std::unique_ptr<Clock> clockService;
  std::unique_ptr<Device> deviceService;
  std::unique_ptr<SettingsStore> storeService;
  std::vector<std::pair<std::string, DumpSection>> dumpSections;
  std::map<std::type_index, std::shared_ptr<void>> services;
  bool paused = false;
  bool shutDown = false;
  uint64_t id;
};

// Shorthands that read like the scripts they come from.
inline void Destroy(GameObject& object, float delay = 0.0f) { object.GetWorld().Destroy(object, delay); }
inline GameObject& Instantiate(const GameObject& original, GameObject* parent = nullptr) {
  return original.GetWorld().Instantiate(original, parent);
}

}  // namespace platform

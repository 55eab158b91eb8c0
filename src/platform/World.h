#pragma once
// The world: owner of every game object of the running game.

#include "platform/Object.h"

#include <functional>
#include <typeindex>

namespace platform {

class World {
 public:
  World() = default;
  ~World();
  World(const World&) = delete;
  World& operator=(const World&) = delete;

  // A new object at the origin, active, child of parent if given (keeping
  // the local pose). Its components' Awake runs when they are added, unless
  // a build batch is open (then at the batch's end).
  GameObject& CreateObject(std::string name, GameObject* parent = nullptr);
  // A template: an object tree that is never part of the running scene (not
  // updated, not found by the queries); Instantiate copies it.
  GameObject& CreateTemplate(std::string name);
  // Deep copy of original and its subtree with every component; the copy is
  // active and part of the scene even when original is a template.
  GameObject& Instantiate(const GameObject& original, GameObject* parent = nullptr,
                          bool worldPositionStays = false);

  // Deferred to the end of the frame (after delay seconds of game time).
  void Destroy(GameObject& object, float delay = 0.0f);
  void Destroy(Component& component);
  // Now, with the hooks; for scene unloads and tests.
  void DestroyImmediate(GameObject& object);
  // The object (a root object; a child's root is used) survives scene loads.
  void DontDestroyOnLoad(GameObject& object);

  // Scene queries see active, non-template objects only.
  [[nodiscard]] GameObject* Find(std::string_view nameOrPath) const;
  [[nodiscard]] GameObject* FindWithTag(std::string_view tag) const;
  [[nodiscard]] std::vector<GameObject*> FindGameObjectsWithTag(std::string_view tag) const;
  // Both read the list of T's components that the world keeps from the first
  // query on, in creation order, so a lookup never scans every component.
  template <typename T>
  [[nodiscard]] T* FindObjectOfType(bool includeInactive = false) const {
    for (Component* c : ComponentsOf<T>())
      if (!c->destroyed && InScene(*c->owner, includeInactive)) return As<T>(c);
    return nullptr;
  }
  template <typename T>
  [[nodiscard]] std::vector<T*> FindObjectsOfType(bool includeInactive = false) const {
    std::vector<T*> out;
    for (Component* c : ComponentsOf<T>())
      if (!c->destroyed && InScene(*c->owner, includeInactive)) out.push_back(As<T>(c));
    return out;
  }
  // Root objects of the scene (no parent), in creation order.
  [[nodiscard]] std::vector<GameObject*> Roots(bool includeInactive = true) const;
  [[nodiscard]] size_t ObjectCount() const { return liveObjects; }

  // Opens a build batch: Awake and OnEnable of components added while it is
  // open run when the outermost batch closes, after all fields are wired.
  void BeginBuild() { ++buildDepth; }
  void EndBuild();

  // Frame stages, called by the engine in this order.
  void RunStart();
  void RunUpdate();
  void RunLateUpdate();
  void FlushDestroyed(double gameTime);
  void BroadcastPause(bool paused);
  void BroadcastQuit();
  // Destroys every object not kept across scene loads (scene unload).
  void UnloadScene();
  // Destroys everything (engine shutdown).
  void Clear();

  // The game time the next FlushDestroyed will use for delayed destroys.
  void SetClock(std::function<double()> gameTime) { now = std::move(gameTime); }
  // Called for each component whose object goes inactive (the engine stops
  // its timed sequences there, as a hidden object runs none).
  void SetOnDeactivated(std::function<void(Component&)> hook) { onDeactivated = std::move(hook); }

 private:
  friend class ObjectHandle;
  template <typename T>
  friend class Ref;
  friend class GameObject;
  friend class Component;
  friend class Camera;

  struct ObjectSlot {
    std::unique_ptr<GameObject> object;
    uint32_t generation = 1;
  };
  struct ComponentSlot {
    Component* component = nullptr;
    uint32_t generation = 1;
  };

  // Every live component that is a T (templates and inactive ones too), in
  // creation order. Kept from T's first query on: RegisterComponent appends to
  // each list the new component belongs to, ReleaseComponent takes it out.
  struct TypeList {
    bool (*isA)(const Component*) = nullptr;
    std::vector<Component*> items;
  };
  template <typename T>
  [[nodiscard]] const std::vector<Component*>& ComponentsOf() const {
    auto [it, fresh] = typeLists.try_emplace(std::type_index(typeid(T)));
    TypeList& list = it->second;
    if (fresh) {
      list.isA = [](const Component* c) { return dynamic_cast<const T*>(c) != nullptr; };
      for (Component* c : order)
        if (c && list.isA(c)) list.items.push_back(c);
    }
    return list.items;
  }

  // T may be a component class or an interface that components implement
  // (a port); the lists hold only components that are a T either way.
  template <typename T>
  [[nodiscard]] static T* As(Component* c) {
    if constexpr (std::is_base_of_v<Component, T>)
      return static_cast<T*>(c);
    else
      return dynamic_cast<T*>(c);
  }

  [[nodiscard]] static bool InScene(const GameObject& o, bool includeInactive) {
    return !o.isTemplate && !o.destroyRequested && (includeInactive || o.activeInHierarchy);
  }
  GameObject& NewObject(std::string name);
  void RegisterComponent(Component& c);
  void ReleaseComponent(Component& c);
  void Activate(Component& c);  // Awake + OnEnable when its object is active
  void Deactivate(Component& c);
  void MarkDestroy(GameObject& o);
  void DestroyTree(GameObject& o);
  GameObject& CloneTree(const GameObject& src, GameObject* parent, ReferenceMap& map,
                        std::vector<Component*>& cloned);

  std::vector<ObjectSlot> objectSlots{1};  // slot 0 is never used
  std::vector<uint32_t> freeObjectSlots;
  std::vector<ComponentSlot> componentSlots{1};
  std::vector<uint32_t> freeComponentSlots;
  // Every component in creation order; destroyed ones are null until compaction.
  std::vector<Component*> order;
  std::vector<Ref<Component>> pendingStart;
  std::vector<Ref<Component>> startBatch;  // RunStart's working copy
  std::vector<Ref<Component>> pendingAwake;
  std::vector<GameObject*> destroyQueue;
  std::vector<std::pair<ObjectHandle, double>> delayedDestroys;
  std::vector<Ref<Component>> componentDestroyQueue;
  std::function<double()> now;
  std::function<void(Component&)> onDeactivated;
  // Camera::Main's last answer, checked again before it is trusted: a scan
  // of every component on each call costs more than the rest of a frame.
  mutable Ref<Component> mainCamera;
  // Filled by the queries (hence mutable); the lists' references stay valid
  // as the map grows.
  mutable std::unordered_map<std::type_index, TypeList> typeLists;
  size_t liveObjects = 0;
  int buildDepth = 0;
  bool orderHasHoles = false;
};

inline ObjectHandle::ObjectHandle(const GameObject* object) {
  if (!object) return;
  world = object->world;
  index = object->slot;
  generation = world->objectSlots[index].generation;
}

inline GameObject* ObjectHandle::get() const {
  if (!world || index >= world->objectSlots.size()) return nullptr;
  const auto& s = world->objectSlots[index];
  return s.generation == generation ? s.object.get() : nullptr;
}

template <typename T>
Ref<T>::Ref(const T* component) {
  const Component* c = component;
  if (!c || !c->owner) return;
  world = c->owner->world;
  index = c->slot;
  generation = world->componentSlots[index].generation;
}

template <typename T>
T* Ref<T>::get() const {
  if (!world || index >= world->componentSlots.size()) return nullptr;
  const auto& s = world->componentSlots[index];
  if (s.generation != generation || !s.component) return nullptr;
  return static_cast<T*>(s.component);
}

template <typename T>
Ref<T> ReferenceMap::Map(const Ref<T>& r) const {
  T* c = r.get();
  if (!c) return r;
  auto it = components.find(c);
  return it == components.end() ? r : Ref<T>(static_cast<T*>(it->second));
}

}  // namespace platform

#pragma once
// Game objects, their transforms and components, and the handles that keep
// references across frames. A World owns every object of the running game;
// objects are destroyed at the end of the frame in which Destroy is asked,
// and a handle to a destroyed object reads as empty from then on.

#include "platform/Calls.h"
#include "platform/Math.h"

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <unordered_map>
#include <vector>

namespace platform {

class Component;
class GameObject;
class World;
class Task;

// Layers are numbered 0..31 as in the scene set-up; names are in Layers.
inline constexpr int LAYER_DEFAULT = 0;
inline constexpr int LAYER_UI = 5;

// A reference to an object that reads as empty once the object is destroyed.
class ObjectHandle {
 public:
  ObjectHandle() = default;
  ObjectHandle(const GameObject* object);  // NOLINT: a handle stands for the object
  [[nodiscard]] GameObject* get() const;
  GameObject* operator->() const { return get(); }
  GameObject& operator*() const { return *get(); }
  explicit operator bool() const { return get() != nullptr; }
  bool operator==(const ObjectHandle& other) const = default;
  [[nodiscard]] uint32_t Index() const { return index; }
  // Index and generation together name one object for the whole run.
  [[nodiscard]] uint64_t Id() const { return (static_cast<uint64_t>(generation) << 32) | index; }

 private:
  World* world = nullptr;
  uint32_t index = 0;
  uint32_t generation = 0;
  friend class World;
};

// A reference to a component; empty once the component (or its object) is destroyed.
template <typename T>
class Ref {
 public:
  Ref() = default;
  Ref(const T* component);  // NOLINT
  [[nodiscard]] T* get() const;
  T* operator->() const { return get(); }
  T& operator*() const { return *get(); }
  explicit operator bool() const { return get() != nullptr; }
  template <typename U>
  bool operator==(const Ref<U>& other) const {
    return world == other.world && index == other.index && generation == other.generation;
  }

 private:
  World* world = nullptr;
  uint32_t index = 0;
  uint32_t generation = 0;
  template <typename U>
  friend class Ref;
};

enum class Space { Self, World };

class Transform {
 public:
  [[nodiscard]] vec3 LocalPosition() const { return localPosition; }
  [[nodiscard]] quat LocalRotation() const { return localRotation; }
  [[nodiscard]] vec3 LocalScale() const { return localScale; }
  [[nodiscard]] vec3 LocalEulerAngles() const { return QuatToEuler(localRotation); }
  void SetLocalPosition(vec3 p);
  void SetLocalRotation(quat q);
  void SetLocalEulerAngles(vec3 degrees) { SetLocalRotation(EulerToQuat(degrees)); }
  void SetLocalScale(vec3 s);

  [[nodiscard]] vec3 Position() const;
  [[nodiscard]] quat Rotation() const;
  [[nodiscard]] vec3 EulerAngles() const { return QuatToEuler(Rotation()); }
  [[nodiscard]] vec3 LossyScale() const;
  void SetPosition(vec3 p);
  void SetRotation(quat q);
  void SetEulerAngles(vec3 degrees) { SetRotation(EulerToQuat(degrees)); }
  void SetPositionAndRotation(vec3 p, quat q);

  [[nodiscard]] vec3 Forward() const { return Rotation() * VEC_FORWARD; }
  [[nodiscard]] vec3 Right() const { return Rotation() * VEC_RIGHT; }
  [[nodiscard]] vec3 Up() const { return Rotation() * VEC_UP; }

  [[nodiscard]] const mat4& LocalToWorld() const;
  // Also when a scale is zero (a pop-in from nothing): that axis maps to 0.
  [[nodiscard]] mat4 WorldToLocal() const;
  [[nodiscard]] vec3 TransformPoint(vec3 p) const { return vec3(LocalToWorld() * vec4(p, 1)); }
  [[nodiscard]] vec3 InverseTransformPoint(vec3 p) const { return vec3(WorldToLocal() * vec4(p, 1)); }
  [[nodiscard]] vec3 TransformDirection(vec3 d) const { return Rotation() * d; }
  [[nodiscard]] vec3 InverseTransformDirection(vec3 d) const { return glm::inverse(Rotation()) * d; }

  void Translate(vec3 delta, Space space = Space::Self);
  void Rotate(vec3 eulerDegrees, Space space = Space::Self);
  // Turns so that forward points at target.
  void LookAt(vec3 target, vec3 up = VEC_UP);

 private:
  friend class GameObject;
  friend class World;
  explicit Transform(GameObject* owner) : owner(owner) {}
  void MarkDirty();
  [[nodiscard]] const Transform* ParentTransform() const;

  GameObject* owner;
  vec3 localPosition{0.0f};
  quat localRotation{1, 0, 0, 0};
  vec3 localScale{1.0f};
  mutable mat4 world{1.0f};
  mutable bool dirty = true;
};

// What a physics contact reports to both objects' components.
struct Collision {
  ObjectHandle other;
  vec3 point{0.0f};
  vec3 normal{0.0f};
  vec3 relativeVelocity{0.0f};
};

struct ControllerHit {
  ObjectHandle other;
  vec3 point{0.0f};
  vec3 normal{0.0f};
  vec3 moveDirection{0.0f};
};

// Old-to-new object mapping that Instantiate hands to each cloned component
// so that references into the copied tree point into the copy.
class ReferenceMap {
 public:
  [[nodiscard]] ObjectHandle Map(const ObjectHandle& h) const;
  template <typename T>
  [[nodiscard]] Ref<T> Map(const Ref<T>& r) const;
  void Remap(ObjectHandle& h) const { h = Map(h); }
  template <typename T>
  void Remap(Ref<T>& r) const {
    r = Map(r);
  }
  // Any field of a component: a handle, a reference, or an array or vector
  // of them is remapped; anything else is left as it is.
  template <typename T>
  void RemapField(T& field) const {
    if constexpr (requires { Remap(field); })
      Remap(field);
    else if constexpr (requires { Remap(*field.begin()); })
      for (auto& item : field) Remap(item);
  }

 private:
  friend class World;
  std::unordered_map<const GameObject*, GameObject*> objects;
  std::unordered_map<const Component*, Component*> components;
};

// The base of every behaviour. Hooks run on the game-logic thread in the
// frame order of Engine::Step. Components are owned by their object.
class Component {
 public:
  Component() = default;
  virtual ~Component() = default;
  Component& operator=(const Component&) = delete;

  [[nodiscard]] GameObject& gameObject() const { return *owner; }
  [[nodiscard]] Transform& transform() const;
  [[nodiscard]] bool Enabled() const { return enabled; }
  void SetEnabled(bool on);
  [[nodiscard]] bool IsActiveAndEnabled() const;
  // The class name as the logs and the lookup show it.
  [[nodiscard]] virtual std::string_view TypeName() const = 0;

  template <typename T>
  [[nodiscard]] T* GetComponent() const;

  // Engine hooks.
  virtual void Awake() {}
  virtual void OnEnable() {}
  virtual void OnDisable() {}
  virtual void Start() {}
  virtual void Update() {}
  virtual void LateUpdate() {}
  virtual void OnApplicationPause(bool /*paused*/) {}
  virtual void OnApplicationQuit() {}
  virtual void OnDestroy() {}
  virtual void OnCollisionEnter(const Collision&) {}
  virtual void OnCollisionExit(const Collision&) {}
  virtual void OnTriggerEnter(GameObject& /*other*/) {}
  virtual void OnTriggerExit(GameObject& /*other*/) {}
  virtual void OnControllerColliderHit(const ControllerHit&) {}

  // Runs the named method of this component; false when it has none.
  virtual bool CallMethod(std::string_view /*name*/, const CallArg& /*arg*/) { return false; }
  [[nodiscard]] virtual std::vector<std::string> MethodNames() const { return {}; }

  // Deep copy for Instantiate; RemapReferences then points fields that refer
  // into the copied tree at the copy.
  [[nodiscard]] virtual std::unique_ptr<Component> Clone() const = 0;
  virtual void RemapReferences(const ReferenceMap& /*map*/) {}

  // Timed sequences owned by this component; they end when it is destroyed.
  void StartCoroutine(Task task);
  void StopAllCoroutines();
  // Delayed call of one of this component's named methods, in game time.
  void Invoke(const std::string& method, float seconds);
  void CancelInvoke();
  void CancelInvoke(const std::string& method);
  [[nodiscard]] bool IsInvoking(const std::string& method) const;
  [[nodiscard]] bool IsInvoking() const;

 protected:
  // Copies carry settings (enabled), never identity.
  Component(const Component& other) : enabled(other.enabled) {}

 private:
  friend class World;
  friend class GameObject;
  template <typename T>
  friend class Ref;

  GameObject* owner = nullptr;
  uint32_t slot = 0;
  size_t orderIndex = 0;
  bool enabled = true;
  bool awoken = false;
  bool started = false;
  bool onEnableCalled = false;
  bool destroyed = false;
};

// The CRTP base that game components derive from: it gives cloning, the type
// name and the named-method table of Derived.
template <typename Derived, typename Base = Component>
class Behaviour : public Base {
 public:
  using Base::Base;

  [[nodiscard]] std::unique_ptr<Component> Clone() const override {
    return std::make_unique<Derived>(static_cast<const Derived&>(*this));
  }
  bool CallMethod(std::string_view name, const CallArg& arg) override {
    if (const auto* invoker = Table().Find(name)) {
      (*invoker)(static_cast<Derived&>(*this), arg);
      return true;
    }
    return Base::CallMethod(name, arg);
  }
  // A component that lists its scene fields (platform/Fields.h) has them
  // remapped without writing this out.
  void RemapReferences(const ReferenceMap& map) override {
    if constexpr (requires { Derived::kHasSceneFields; })
      Derived::VisitSceneFields(static_cast<Derived&>(*this),
                                [&map](std::string_view, auto& field) { map.RemapField(field); });
    else
      Base::RemapReferences(map);
  }
  [[nodiscard]] std::vector<std::string> MethodNames() const override {
    auto names = Base::MethodNames();
    auto own = Table().Names();
    names.insert(names.end(), own.begin(), own.end());
    return names;
  }

 private:
  static const MethodTable<Derived>& Table() {
    static const MethodTable<Derived> table = [] {
      MethodTable<Derived> t;
      if constexpr (requires { Derived::RegisterMethods(t); }) Derived::RegisterMethods(t);
      return t;
    }();
    return table;
  }
};

// Declares the class name of a component: WUMBLES_COMPONENT(MainScript).
#define WUMBLES_COMPONENT(Name)                                                  \
 public:                                                                         \
  static constexpr std::string_view kTypeName = #Name;                           \
  [[nodiscard]] std::string_view TypeName() const override { return kTypeName; } \
                                                                                 \
 private:

class GameObject {
 public:
  GameObject(const GameObject&) = delete;
  GameObject& operator=(const GameObject&) = delete;
  ~GameObject();

  std::string name;
  std::string tag = "Untagged";
  int layer = LAYER_DEFAULT;
  Transform transform{this};

  [[nodiscard]] World& GetWorld() const { return *world; }
  [[nodiscard]] ObjectHandle Handle() const { return ObjectHandle(this); }

  [[nodiscard]] bool ActiveSelf() const { return activeSelf; }
  [[nodiscard]] bool ActiveInHierarchy() const { return activeInHierarchy; }
  void SetActive(bool active);
  [[nodiscard]] bool IsTemplate() const { return isTemplate; }
  [[nodiscard]] bool IsPersistent() const { return persistent; }
  [[nodiscard]] bool IsDestroyRequested() const { return destroyRequested; }
  [[nodiscard]] bool CompareTag(std::string_view t) const { return tag == t; }

  // Hierarchy.
  [[nodiscard]] GameObject* Parent() const;
  [[nodiscard]] const std::vector<GameObject*>& Children() const { return children; }
  [[nodiscard]] GameObject* Child(size_t i) const { return i < children.size() ? children[i] : nullptr; }
  [[nodiscard]] int SiblingIndex() const;
  void SetSiblingIndex(int index);
  void SetAsFirstSibling() { SetSiblingIndex(0); }
  void SetAsLastSibling() { SetSiblingIndex(1 << 30); }
  // worldPositionStays keeps the world pose; otherwise the local pose is kept.
  void SetParent(GameObject* parent, bool worldPositionStays = true);
  // A child by path of names: "Name/Text", "metarig/hips/spine".
  [[nodiscard]] GameObject* FindChild(std::string_view path) const;
  // Depth-first search of the whole subtree by name.
  [[nodiscard]] GameObject* FindDescendant(std::string_view name) const;
  // "Root/Child/Leaf".
  [[nodiscard]] std::string Path() const;

  // Components.
  template <typename T, typename... Args>
  T& AddComponent(Args&&... args) {
    static_assert(std::is_base_of_v<Component, T>);
    auto component = std::make_unique<T>(std::forward<Args>(args)...);
    T& ref = *component;
    Attach(std::move(component));
    return ref;
  }
  template <typename T>
  [[nodiscard]] T* GetComponent() const {
    for (const auto& c : components)
      if (!c->destroyed)
        if (auto* t = dynamic_cast<T*>(c.get())) return t;
    return nullptr;
  }
  template <typename T>
  [[nodiscard]] std::vector<T*> GetComponents() const {
    std::vector<T*> out;
    for (const auto& c : components)
      if (!c->destroyed)
        if (auto* t = dynamic_cast<T*>(c.get())) out.push_back(t);
    return out;
  }
  template <typename T>
  [[nodiscard]] T* GetComponentInChildren(bool includeInactive = false) const {
    if (includeInactive || activeInHierarchy)
      if (T* t = GetComponent<T>()) return t;
    for (GameObject* child : children)
      if (T* t = child->GetComponentInChildren<T>(includeInactive)) return t;
    return nullptr;
  }
  template <typename T>
  void GetComponentsInChildren(std::vector<T*>& out, bool includeInactive = false) const {
    if (includeInactive || activeInHierarchy)
      for (T* t : GetComponents<T>()) out.push_back(t);
    for (GameObject* child : children) child->GetComponentsInChildren<T>(out, includeInactive);
  }
  [[nodiscard]] const std::vector<std::unique_ptr<Component>>& Components() const { return components; }

  // Calls the named method on every component of this object; logs an error
  // when none answers. Returns the number of components that answered.
  int SendMessage(std::string_view method, const CallArg& arg = {});

 private:
  friend class World;
  friend class Transform;
  friend class ObjectHandle;
  template <typename T>
  friend class Ref;
  GameObject(World* world, std::string name) : name(std::move(name)), world(world) {}
  void Attach(std::unique_ptr<Component> component);
  void RefreshActive(bool parentActive);

  World* world;
  uint32_t slot = 0;
  GameObject* parent = nullptr;
  std::vector<GameObject*> children;
  std::vector<std::unique_ptr<Component>> components;
  bool activeSelf = true;
  bool activeInHierarchy = true;
  bool isTemplate = false;
  bool persistent = false;
  bool destroyRequested = false;
  bool tearingDown = false;  // its tree's destroy hooks are running
};

template <typename T>
T* Component::GetComponent() const {
  return owner ? owner->GetComponent<T>() : nullptr;
}

}  // namespace platform

#include "platform/World.h"

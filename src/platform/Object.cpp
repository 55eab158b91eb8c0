#include "platform/Object.h"

#include "platform/Log.h"

#include <algorithm>
#include <cmath>

namespace platform {

// ---------------------------------------------------------------- Transform

const Transform* Transform::ParentTransform() const {
  return owner->parent ? &owner->parent->transform : nullptr;
}

void Transform::MarkDirty() {
  // If a node is dirty, its whole subtree is too, so we can stop there.
  if (dirty) return;
  dirty = true;
  for (GameObject* child : owner->children) child->transform.MarkDirty();
}

void Transform::SetLocalPosition(vec3 p) {
  localPosition = p;
  MarkDirty();
}

void Transform::SetLocalRotation(quat q) {
  localRotation = glm::normalize(q);
  MarkDirty();
}

void Transform::SetLocalScale(vec3 s) {
  localScale = s;
  MarkDirty();
}

const mat4& Transform::LocalToWorld() const {
  if (dirty) {
    mat4 local = glm::mat4_cast(localRotation);
    local[0] *= localScale.x;
    local[1] *= localScale.y;
    local[2] *= localScale.z;
    local[3] = vec4(localPosition, 1.0f);
    const Transform* parent = ParentTransform();
    world = parent ? parent->LocalToWorld() * local : local;
    dirty = false;
  }
  return world;
}

mat4 Transform::WorldToLocal() const {
  const mat4& m = LocalToWorld();
  if (std::abs(glm::determinant(m)) > 1e-12f) return glm::inverse(m);
  // No inverse exists: undo the position and the rotation, and the scale on
  // the axes that have one, rather than filling the child with NaN for good.
  vec3 s = LossyScale();
  for (int i = 0; i < 3; ++i) s[i] = std::abs(s[i]) < 1e-6f ? 0.0f : 1.0f / s[i];
  mat4 inverse = glm::mat4_cast(glm::inverse(Rotation()));
  inverse[3] = vec4(-(glm::inverse(Rotation()) * Position()), 1.0f);
  for (int c = 0; c < 4; ++c) inverse[c] = vec4(vec3(inverse[c]) * s, inverse[c].w);
  return inverse;
}

vec3 Transform::Position() const { return vec3(LocalToWorld()[3]); }

quat Transform::Rotation() const {
  const Transform* parent = ParentTransform();
  return parent ? glm::normalize(parent->Rotation() * localRotation) : localRotation;
}

vec3 Transform::LossyScale() const {
  const Transform* parent = ParentTransform();
  return parent ? parent->LossyScale() * localScale : localScale;
}

void Transform::SetPosition(vec3 p) {
  const Transform* parent = ParentTransform();
  SetLocalPosition(parent ? parent->InverseTransformPoint(p) : p);
}

void Transform::SetRotation(quat q) {
  const Transform* parent = ParentTransform();
  SetLocalRotation(parent ? glm::inverse(parent->Rotation()) * q : q);
}

void Transform::SetPositionAndRotation(vec3 p, quat q) {
  SetPosition(p);
  SetRotation(q);
}

void Transform::Translate(vec3 delta, Space space) {
  SetPosition(Position() + (space == Space::Self ? Rotation() * delta : delta));
}

void Transform::Rotate(vec3 eulerDegrees, Space space) {
  const quat r = EulerToQuat(eulerDegrees);
  if (space == Space::Self)
    SetLocalRotation(localRotation * r);
  else
    SetRotation(r * Rotation());
}

void Transform::LookAt(vec3 target, vec3 up) {
  const vec3 dir = target - Position();
  if (glm::dot(dir, dir) < 1e-12f) return;
  SetRotation(LookRotation(dir, up));
}

// --------------------------------------------------------------- Component

Transform& Component::transform() const { return owner->transform; }

bool Component::IsActiveAndEnabled() const {
  return owner && !destroyed && enabled && owner->ActiveInHierarchy() && !owner->IsTemplate();
}

void Component::SetEnabled(bool on) {
  if (enabled == on) return;
  enabled = on;
  if (!owner || owner->IsTemplate() || destroyed) return;
  World& world = owner->GetWorld();
  if (on)
    world.Activate(*this);
  else
    world.Deactivate(*this);
}

// -------------------------------------------------------------- GameObject

GameObject::~GameObject() = default;

GameObject* GameObject::Parent() const { return parent; }

int GameObject::SiblingIndex() const {
  if (!parent) return 0;
  const auto& s = parent->children;
  return static_cast<int>(std::find(s.begin(), s.end(), this) - s.begin());
}

void GameObject::SetSiblingIndex(int index) {
  if (!parent) return;
  auto& s = parent->children;
  s.erase(std::find(s.begin(), s.end(), this));
  const size_t at = static_cast<size_t>(std::clamp(index, 0, static_cast<int>(s.size())));
  s.insert(s.begin() + static_cast<std::ptrdiff_t>(at), this);
}

void GameObject::SetParent(GameObject* newParent, bool worldPositionStays) {
  if (newParent == parent) return;
  // A tree being destroyed frees every object it held when its hooks began:
  // nothing may leave it (it would be freed under its new parent) or join it
  // (it would be left with a freed parent).
  if (tearingDown) {
    Log::Errorf("SetParent: {} cannot move while its tree is destroyed", name);
    return;
  }
  if (newParent && newParent->tearingDown) {
    Log::Errorf("SetParent: {} cannot join {} while it is destroyed", name, newParent->name);
    return;
  }
  for (GameObject* p = newParent; p; p = p->parent) {
    if (p == this) {
      Log::Errorf("SetParent: {} cannot become a child of its own descendant", name);
      return;
    }
  }
  const vec3 pos = transform.Position();
  const quat rot = transform.Rotation();
  const vec3 scale = transform.LossyScale();
  if (parent) {
    auto& s = parent->children;
    s.erase(std::find(s.begin(), s.end(), this));
  }
  parent = newParent;
  if (parent) parent->children.push_back(this);
  transform.dirty = false;  // force MarkDirty to walk the subtree
  transform.MarkDirty();
  if (worldPositionStays) {
    transform.SetPosition(pos);
    transform.SetRotation(rot);
    vec3 parentScale = parent ? parent->transform.LossyScale() : vec3(1.0f);
    // Keep the sign: a mirrored parent (scale -1) is divided out, not clamped.
    for (int i = 0; i < 3; ++i)
      if (std::abs(parentScale[i]) < 1e-6f) parentScale[i] = parentScale[i] < 0 ? -1e-6f : 1e-6f;
    transform.SetLocalScale(scale / parentScale);
  }
  if (!isTemplate) RefreshActive(parent ? parent->activeInHierarchy : true);
}

GameObject* GameObject::FindChild(std::string_view path) const {
  const GameObject* at = this;
  while (!path.empty() && at) {
    const size_t slash = path.find('/');
    const std::string_view part = path.substr(0, slash);
    const GameObject* next = nullptr;
    for (GameObject* child : at->children) {
      if (!child->destroyRequested && child->name == part) {
        next = child;
        break;
      }
    }
    at = next;
    path = slash == std::string_view::npos ? std::string_view() : path.substr(slash + 1);
  }
  return const_cast<GameObject*>(at == this ? nullptr : at);
}

GameObject* GameObject::FindDescendant(std::string_view wanted) const {
  for (GameObject* child : children) {
    if (child->destroyRequested) continue;
    if (child->name == wanted) return child;
    if (GameObject* found = child->FindDescendant(wanted)) return found;
  }
  return nullptr;
}

std::string GameObject::Path() const { return parent ? parent->Path() + "/" + name : name; }

void GameObject::SetActive(bool active) {
  if (activeSelf == active) return;
  activeSelf = active;
  if (!isTemplate) RefreshActive(parent ? parent->activeInHierarchy : true);
}

void GameObject::RefreshActive(bool parentActive) {
  // First the whole subtree takes its new state, then the hooks run, parents
  // before children: a component waking or enabled here sees its children
  // already active, and a hook that changes the tree again finds it settled.
  std::vector<std::pair<ObjectHandle, bool>> changed;
  std::vector<std::pair<GameObject*, bool>> stack{{this, parentActive}};
  while (!stack.empty()) {
    auto [o, above] = stack.back();
    stack.pop_back();
    const bool now = above && o->activeSelf;
    if (now == o->activeInHierarchy) continue;
    o->activeInHierarchy = now;
    changed.emplace_back(ObjectHandle(o), now);
    for (auto it = o->children.rbegin(); it != o->children.rend(); ++it) stack.emplace_back(*it, now);
  }
  World& w = *world;  // a hook may destroy this very object
  for (const auto& [handle, now] : changed) {
    // A hook may have destroyed the object or switched it back meanwhile.
    for (size_t i = 0; handle && handle->activeInHierarchy == now && i < handle->components.size(); ++i) {
      Component& c = *handle->components[i];
      if (c.destroyed) continue;
      if (now) {
        w.Activate(c);
      } else {
        w.Deactivate(c);
        if (w.onDeactivated) w.onDeactivated(c);
      }
    }
  }
}

void GameObject::Attach(std::unique_ptr<Component> component) {
  Component& c = *component;
  c.owner = this;
  components.push_back(std::move(component));
  world->RegisterComponent(c);
  world->Activate(c);
}

int GameObject::SendMessage(std::string_view method, const CallArg& arg) {
  int answered = 0;
  const ObjectHandle self(this);
  // Inactive objects take no messages.
  if (!activeInHierarchy || isTemplate) {
    Log::Errorf("SendMessage {} has no receiver! ({})", method, name);
    return 0;
  }
  // A method may add or destroy components; walk by index and stop if we go.
  for (size_t i = 0; i < components.size() && self; ++i) {
    Component* c = components[i].get();
    if (c->destroyed) continue;
    if (c->CallMethod(method, arg)) ++answered;
  }
  if (answered == 0) Log::Errorf("SendMessage {} has no receiver! ({})", method, name);
  return answered;
}

}  // namespace platform

#include "platform/Object.h"

#include "platform/Log.h"

#include <algorithm>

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
  if (space == Space::Self) SetLocalRotation(localRotation * r);
  else SetRotation(r * Rotation());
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
  if (on) world.Activate(*this);
  else world.Deactivate(*this);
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
    const vec3 parentScale = parent ? parent->transform.LossyScale() : vec3(1.0f);
    transform.SetLocalScale(scale / glm::max(parentScale, vec3(1e-6f)));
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

std::string GameObject::Path() const {
  return parent ? parent->Path() + "/" + name : name;
}

void GameObject::SetActive(bool active) {
  if (activeSelf == active) return;
  activeSelf = active;
  if (!isTemplate) RefreshActive(parent ? parent->activeInHierarchy : true);
}

void GameObject::RefreshActive(bool parentActive) {
  const bool now = parentActive && activeSelf;
  if (now == activeInHierarchy) return;
  activeInHierarchy = now;
  for (size_t i = 0; i < components.size(); ++i) {
    Component& c = *components[i];
    if (c.destroyed) continue;
    if (now) {
      world->Activate(c);
    } else {
      world->Deactivate(c);
      if (world->onDeactivated) world->onDeactivated(c);
    }
  }
  for (size_t i = 0; i < children.size(); ++i) children[i]->RefreshActive(now);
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

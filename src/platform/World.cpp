/*
 * Owns the game's objects and components and drives their life cycle. Both sit in numbered slots
 * whose generation goes up on release, so a stale handle reads as empty instead of reaching the
 * slot's next user. Activate runs Awake and OnEnable and queues the component for RunStart; only
 * started components get updates. Destroy just queues, and FlushDestroyed does the work and closes
 * the gaps that released components leave in order. Hooks may create or destroy objects while a
 * stage runs, so the stages go by index or by handle.
 */
#include "platform/World.h"

#include "platform/Log.h"

#include <algorithm>

namespace platform {

// A reference into the copied tree comes back pointing at the copy. One to an object outside the
// tree, or an empty one, comes back unchanged.
ObjectHandle ReferenceMap::Map(const ObjectHandle& h) const {
  GameObject* o = h.get();
  if (!o) return h;
  auto it = objects.find(o);
  return it == objects.end() ? h : ObjectHandle(it->second);
}

World::~World() { Clear(); }

// Takes the slot freed last, or appends one. A reused slot's generation already went up when its
// former object was destroyed. Objects live on the heap, so references to them survive the growth
// of objectSlots.
GameObject& World::NewObject(std::string name) {
  uint32_t index;
  if (!freeObjectSlots.empty()) {
    index = freeObjectSlots.back();
    freeObjectSlots.pop_back();
  } else {
    index = static_cast<uint32_t>(objectSlots.size());
    objectSlots.emplace_back();
  }
  auto& slot = objectSlots[index];
  slot.object.reset(new GameObject(this, std::move(name)));
  slot.object->slot = index;
  ++liveObjects;
  return *slot.object;
}

GameObject& World::CreateObject(std::string name, GameObject* parent) {
  GameObject& o = NewObject(std::move(name));
  if (parent) {
    o.isTemplate = parent->isTemplate;
    if (o.isTemplate) o.activeInHierarchy = false;
    o.SetParent(parent, false);
  }
  return o;
}

GameObject& World::CreateTemplate(std::string name) {
  GameObject& o = NewObject(std::move(name));
  o.isTemplate = true;
  o.activeInHierarchy = false;
  return o;
}

void World::RegisterComponent(Component& c) {
  uint32_t index;
  if (!freeComponentSlots.empty()) {
    index = freeComponentSlots.back();
    freeComponentSlots.pop_back();
  } else {
    index = static_cast<uint32_t>(componentSlots.size());
    componentSlots.emplace_back();
  }
  // New components go at the end, so orderIndex rises with creation. Only types queried before
  // have a list to join; ComponentsOf fills a later one from order.
  componentSlots[index].component = &c;
  c.slot = index;
  c.orderIndex = order.size();
  order.push_back(&c);
  for (auto& [type, list] : typeLists)
    if (list.isA(&c)) list.items.push_back(&c);
}

// Takes the component out of the world's tables without freeing it; its owner's component list
// still holds it. Call this once per component, as a second call would put the slot on the free
// list twice.
void World::ReleaseComponent(Component& c) {
  // Handles to it read as empty from here on, even once the slot is reused.
  c.destroyed = true;
  auto& cs = componentSlots[c.slot];
  cs.component = nullptr;
  ++cs.generation;
  freeComponentSlots.push_back(c.slot);
  // Leaves a hole because a loop such as RunUpdate may be walking order, and shifting the entries
  // would make it skip one.
  order[c.orderIndex] = nullptr;
  orderHasHoles = true;
  // The lists keep creation order, and so does orderIndex (compaction only
  // renumbers), so the component is found by a binary search.
  for (auto& [type, list] : typeLists) {
    if (!list.isA(&c)) continue;
    auto& items = list.items;
    // If the list holds orderIndex 2, 5 and 9, releasing 5 lands on the second entry.
    auto it = std::lower_bound(items.begin(), items.end(), c.orderIndex,
                               [](const Component* a, size_t index) { return a->orderIndex < index; });
    if (it == items.end() || *it != &c) it = std::find(items.begin(), items.end(), &c);
    if (it != items.end()) items.erase(it);
  }
}

// Awake needs only an active object, while OnEnable also needs the component enabled. The flags
// are set before the hooks, so a nested call does not run them twice.
void World::Activate(Component& c) {
  GameObject& o = *c.owner;
  if (c.destroyed || o.isTemplate || !o.activeInHierarchy) return;
  if (buildDepth > 0 && !c.awoken) {
    pendingAwake.emplace_back(&c);  // runs when the build batch closes
    return;
  }
  const Ref<Component> self(&c);
  if (!c.awoken) {
    c.awoken = true;
    c.Awake();
    if (!self || c.destroyed) return;
  }
  // Tested again because Awake may have disabled the component or hidden its object. One enabled
  // twice before its first Start is queued twice; RunStart skips the second entry by started.
  if (c.enabled && !c.onEnableCalled && o.activeInHierarchy) {
    c.onEnableCalled = true;
    c.OnEnable();
    if (self && !c.started) pendingStart.push_back(self);  // OnEnable may have removed it
  }
}

void World::Deactivate(Component& c) {
  if (!c.onEnableCalled) return;
  c.onEnableCalled = false;
  c.OnDisable();
}

void World::EndBuild() {
  // With two batches open, the first EndBuild goes from 2 to 1 and returns; the second reaches 0
  // and runs the queue. A call with none open is ignored.
  if (buildDepth == 0 || --buildDepth > 0) return;
  // Awake everything first, in creation order, then nothing else is special:
  // Activate already runs Awake before OnEnable for each component.
  auto batch = std::move(pendingAwake);
  pendingAwake.clear();
  for (const auto& ref : batch)
    if (Component* c = ref.get()) Activate(*c);
}

// Runs no Awake or OnEnable; it builds the tree and records each original with its copy in map.
// isTemplate is not carried over, so a template's copy can join the scene. Destroyed components
// and children marked for destruction are left out.
GameObject& World::CloneTree(const GameObject& src, GameObject* parent, ReferenceMap& map,
                             std::vector<Component*>& cloned) {
  GameObject& copy = NewObject(src.name);
  map.objects[&src] = &copy;
  copy.tag = src.tag;
  copy.layer = src.layer;
  copy.activeSelf = src.activeSelf;
  copy.activeInHierarchy = false;  // refreshed once the tree is complete
  copy.transform.localPosition = src.transform.localPosition;
  copy.transform.localRotation = src.transform.localRotation;
  copy.transform.localScale = src.transform.localScale;
  if (parent) {
    copy.parent = parent;
    parent->children.push_back(&copy);
  }
  for (const auto& c : src.components) {
    if (c->destroyed) continue;
    std::unique_ptr<Component> clone = c->Clone();
    Component& ref = *clone;
    clone->owner = &copy;
    copy.components.push_back(std::move(clone));
    RegisterComponent(ref);
    map.components[c.get()] = &ref;
    cloned.push_back(&ref);
  }
  for (const GameObject* child : src.children)
    if (!child->destroyRequested) CloneTree(*child, &copy, map, cloned);
  return copy;
}

GameObject& World::Instantiate(const GameObject& original, GameObject* parent, bool worldPositionStays) {
  ReferenceMap map;
  std::vector<Component*> cloned;
  // The copy's tree is built inactive (CloneTree leaves activeInHierarchy
  // false) and switched on once complete, so every Awake sees the whole copy.
  GameObject& copy = CloneTree(original, nullptr, map, cloned);
  // Waits for the whole tree, since a component may refer to an object that was copied after it.
  for (Component* c : cloned) c->RemapReferences(map);
  // The copy has no parent yet, so the original's world position and rotation can be written as
  // local ones; SetParent is then asked to keep them.
  if (worldPositionStays) {
    copy.transform.localPosition = original.transform.Position();
    copy.transform.localRotation = original.transform.Rotation();
    copy.transform.dirty = true;
  }
  if (parent) {
    if (parent->isTemplate) {
      std::vector<GameObject*> stack{&copy};
      while (!stack.empty()) {
        GameObject* o = stack.back();
        stack.pop_back();
        o->isTemplate = true;
        for (GameObject* child : o->children) stack.push_back(child);
      }
    }
    copy.SetParent(parent, worldPositionStays);
  }
  // No parent, or one that refused it (its tree is being destroyed): a root.
  if (!copy.parent && !copy.isTemplate) copy.RefreshActive(true);
  return copy;
}

// With the clock at 12.0, a delay of 1.5 comes due at the first flush at 13.5 or later. Until then
// the object stays in the scene and in the queries.
void World::Destroy(GameObject& object, float delay) {
  if (delay > 0.0f) {
    const double t = now ? now() : 0.0;
    delayedDestroys.emplace_back(ObjectHandle(&object), t + delay);
    return;
  }
  MarkDestroy(object);
}

void World::MarkDestroy(GameObject& o) {
  // The flag prevents double queueing and hides the object from queries at once. Its components
  // still get updates until the flush, and its children are flagged only in DestroyTree.
  if (o.destroyRequested) return;
  o.destroyRequested = true;
  destroyQueue.push_back(&o);
}

void World::Destroy(Component& component) { componentDestroyQueue.emplace_back(&component); }

void World::DontDestroyOnLoad(GameObject& object) {
  GameObject* root = &object;
  while (root->parent) root = root->parent;
  root->persistent = true;
}

void World::DestroyImmediate(GameObject& object) { DestroyTree(object); }

// The OnDisable hooks of the whole tree run first, then the OnDestroy hooks, and only then is the
// tree freed, so a hook can still reach the objects around it.
void World::DestroyTree(GameObject& root) {
  // Collect the subtree, children after their parent.
  std::vector<GameObject*> tree{&root};
  for (size_t i = 0; i < tree.size(); ++i)
    for (GameObject* child : tree[i]->children) tree.push_back(child);

  for (GameObject* o : tree) {
    o->destroyRequested = true;
    o->tearingDown = true;
  }
  for (GameObject* o : tree) {
    for (auto& c : o->components)
      if (!c->destroyed && c->onEnableCalled) {
        c->onEnableCalled = false;
        c->OnDisable();
      }
  }
  for (GameObject* o : tree)
    for (auto& c : o->components)
      if (!c->destroyed && c->awoken) c->OnDestroy();

  if (root.parent) {
    auto& s = root.parent->children;
    s.erase(std::find(s.begin(), s.end(), &root));
    root.parent = nullptr;
  }
  // Free leaves first so that no object outlives its parent's slot.
  for (auto it = tree.rbegin(); it != tree.rend(); ++it) {
    GameObject* o = *it;
    for (auto& c : o->components) ReleaseComponent(*c);
    o->children.clear();
    const uint32_t index = o->slot;
    auto& slot = objectSlots[index];
    // A handle made at generation 3 reads empty once the slot is at 4, even after a new object
    // moves in.
    ++slot.generation;
    std::unique_ptr<GameObject> dead = std::move(slot.object);
    freeObjectSlots.push_back(index);
    --liveObjects;
  }
}

void World::FlushDestroyed(double gameTime) {
  // In place: a pending delayed destroy must not cost an allocation a frame.
  std::erase_if(delayedDestroys, [this, gameTime](const auto& d) {
    GameObject* o = d.first.get();
    if (o && d.second <= gameTime) MarkDestroy(*o);
    return !o || d.second <= gameTime;
  });
  // OnDestroy hooks may ask for more; keep going until the queues are empty.
  while (!destroyQueue.empty() || !componentDestroyQueue.empty()) {
    auto components = std::move(componentDestroyQueue);
    componentDestroyQueue.clear();
    for (const auto& ref : components) {
      Component* c = ref.get();
      if (!c || c->destroyed) continue;
      if (c->onEnableCalled) {
        c->onEnableCalled = false;
        c->OnDisable();
      }
      if (c->awoken) c->OnDestroy();
      ReleaseComponent(*c);
      auto& list = c->owner->components;
      list.erase(std::find_if(list.begin(), list.end(), [c](const auto& p) { return p.get() == c; }));
    }
    auto objects = std::move(destroyQueue);
    destroyQueue.clear();
    // A parent and its child may both be queued. Destroying the parent frees the child, whose
    // handle then reads empty.
    std::vector<ObjectHandle> handles(objects.begin(), objects.end());
    for (const ObjectHandle& h : handles)
      if (GameObject* o = h.get()) DestroyTree(*o);
  }
  // [A, null, C] becomes [A, C] and C's orderIndex drops from 2 to 1, which keeps the sequence the
  // binary search relies on. Do not flush from a hook called by a loop over order: those loops
  // index up to the size read at their start.
  if (orderHasHoles) {
    std::erase(order, nullptr);
    for (size_t i = 0; i < order.size(); ++i) order[i]->orderIndex = i;
    orderHasHoles = false;
  }
}

void World::RunStart() {
  if (pendingStart.empty()) return;
  // Swap with a kept buffer: components waiting for their object to show
  // are put back every frame, and that must not allocate every frame.
  startBatch.swap(pendingStart);
  pendingStart.clear();
  for (const auto& ref : startBatch) {
    Component* c = ref.get();
    if (!c || c->started) continue;
    if (!c->IsActiveAndEnabled()) {
      pendingStart.push_back(ref);  // starts once it is enabled
      continue;
    }
    c->started = true;
    c->Start();
  }
  startBatch.clear();
}

void World::RunUpdate() {
  // The size is read once, so components added by an Update are not reached in this pass. The
  // state is tested at each step, since an earlier Update may have hidden or disabled a later
  // component.
  const size_t n = order.size();
  for (size_t i = 0; i < n; ++i) {
    Component* c = order[i];
    if (c && c->started && c->enabled && !c->destroyed && c->owner->activeInHierarchy) c->Update();
  }
}

void World::RunLateUpdate() {
  const size_t n = order.size();
  for (size_t i = 0; i < n; ++i) {
    Component* c = order[i];
    if (c && c->started && c->enabled && !c->destroyed && c->owner->activeInHierarchy) c->LateUpdate();
  }
}

// Unlike the updates, this also reaches components that are disabled or not yet started, as long
// as they are awoken and their object is active. BroadcastQuit follows the same rule.
void World::BroadcastPause(bool paused) {
  const size_t n = order.size();
  for (size_t i = 0; i < n; ++i) {
    Component* c = order[i];
    if (c && c->awoken && !c->destroyed && c->owner->activeInHierarchy) c->OnApplicationPause(paused);
  }
}

void World::BroadcastQuit() {
  const size_t n = order.size();
  for (size_t i = 0; i < n; ++i) {
    Component* c = order[i];
    if (c && c->awoken && !c->destroyed && c->owner->activeInHierarchy) c->OnApplicationQuit();
  }
}

std::vector<GameObject*> World::Roots(bool includeInactive) const {
  std::vector<GameObject*> roots;
  for (const auto& slot : objectSlots) {
    const GameObject* o = slot.object.get();
    if (o && !o->parent && !o->isTemplate && !o->destroyRequested &&
        (includeInactive || o->activeInHierarchy))
      roots.push_back(const_cast<GameObject*>(o));
  }
  return roots;
}

// Templates go too unless they are persistent. The roots are held by handle because a destroy hook
// may take another root with it.
void World::UnloadScene() {
  std::vector<ObjectHandle> doomed;
  for (const auto& slot : objectSlots) {
    const GameObject* o = slot.object.get();
    if (o && !o->parent && !o->persistent) doomed.emplace_back(o);
  }
  for (const auto& h : doomed)
    if (GameObject* o = h.get()) DestroyTree(*o);
  // Delayed destroys of what was kept still come due; the others read empty.
  std::erase_if(delayedDestroys, [](const auto& d) { return !d.first; });
  // At time 0 a kept object's destroy due at 13.5 stays pending, while the two queues are emptied
  // and order is compacted.
  FlushDestroyed(0.0);
}

void World::Clear() {
  for (auto& slot : objectSlots)
    if (slot.object) slot.object->persistent = false;
  std::vector<ObjectHandle> all;
  for (const auto& slot : objectSlots) {
    const GameObject* o = slot.object.get();
    if (o && !o->parent) all.emplace_back(o);
  }
  for (const auto& h : all)
    if (GameObject* o = h.get()) DestroyTree(*o);
  destroyQueue.clear();
  componentDestroyQueue.clear();
  delayedDestroys.clear();
  pendingStart.clear();
  pendingAwake.clear();
  std::erase(order, nullptr);
}

GameObject* World::Find(std::string_view nameOrPath) const {
  const size_t slash = nameOrPath.find('/');
  const std::string_view first = nameOrPath.substr(0, slash);
  // For "Menu/Play", Menu may be any active object, not just a root. If its Play is missing or
  // inactive, the search moves on to the next Menu. A path that starts with a slash has an empty
  // first part and finds nothing.
  const bool rooted = !first.empty() && slash != std::string_view::npos;
  for (const auto& slot : objectSlots) {
    const GameObject* o = slot.object.get();
    if (!o || !InScene(*o, false)) continue;
    if (slash == std::string_view::npos) {
      if (o->name == nameOrPath) return const_cast<GameObject*>(o);
    } else if (rooted && o->name == first) {
      GameObject* found = o->FindChild(nameOrPath.substr(slash + 1));
      if (found && found->activeInHierarchy) return found;
    }
  }
  return nullptr;
}

// With several matches, the one in the lowest slot wins.
GameObject* World::FindWithTag(std::string_view tag) const {
  for (const auto& slot : objectSlots) {
    const GameObject* o = slot.object.get();
    if (o && InScene(*o, false) && o->tag == tag) return const_cast<GameObject*>(o);
  }
  return nullptr;
}

std::vector<GameObject*> World::FindGameObjectsWithTag(std::string_view tag) const {
  std::vector<GameObject*> out;
  for (const auto& slot : objectSlots) {
    const GameObject* o = slot.object.get();
    if (o && InScene(*o, false) && o->tag == tag) out.push_back(const_cast<GameObject*>(o));
  }
  return out;
}

}  // namespace platform

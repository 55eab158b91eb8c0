/*
 * Runs the Bullet simulation behind the collider, rigid body and character controller components.
 * Each registered collider owns a PhysicsBody, which pairs it with a Bullet object and remembers
 * the settings and pose that object was built from. A step first syncs bodies from their objects,
 * then simulates, writes dynamic poses back, and finally diffs the touching pairs against the
 * previous step to send callbacks. Ray casts and controller moves first sync newly registered
 * bodies, then query the same Bullet world between steps. Bullet objects reach their PhysicsBody
 * through the user pointer, so a body must stay at one address until its object has left the
 * world.
 */
#include "platform/physics/Physics.h"

#include "platform/Log.h"

#include <btBulletCollisionCommon.h>
#include <btBulletDynamicsCommon.h>

#include <algorithm>
#include <cmath>

namespace platform {

// One collider's presence in the Bullet world.
struct PhysicsBody {
  enum class Kind { Static, Dynamic, Kinematic, Controller };
  uint32_t id = 0;
  Collider* collider = nullptr;
  ObjectHandle object;
  // Null when the object has no Rigidbody or when that Rigidbody is not live; the collider then
  // counts as static unless it is a controller.
  Rigidbody* rigidbody = nullptr;
  Kind kind = Kind::Static;
  bool trigger = false;
  int layer = 0;
  // The settings the Bullet shape was built from. Sync compares them with the collider's current
  // ones, and the shared mesh pointer in here keeps the triangle data alive while Bullet reads it.
  ColliderShape shape;
  vec3 scale{1.0f};
  mat4 pose{1.0f};  // the object's world matrix the body was last placed at
  // Bullet holds raw pointers from object to shape and from shape to mesh array. Members are
  // destroyed in reverse order, so these three must stay in this order.
  std::unique_ptr<btTriangleIndexVertexArray> meshArray;
  std::unique_ptr<btCollisionShape> btShape;
  std::unique_ptr<btCollisionObject> btObject;
  [[nodiscard]] btRigidBody* rigid() const {
    // upcast checks Bullet's internal type, so static colliders and controllers, which are plain
    // collision objects, give null here.
    return btObject ? btRigidBody::upcast(btObject.get()) : nullptr;
  }
};

namespace {

btVector3 ToBt(vec3 v) { return {v.x, v.y, v.z}; }
vec3 FromBt(const btVector3& v) { return {v.x(), v.y(), v.z()}; }
btQuaternion ToBt(quat q) { return {q.x, q.y, q.z, q.w}; }
// Bullet's constructor takes x, y, z, w while this quat constructor takes w first; mixing the two
// orders compiles without complaint but yields a wrong rotation.
quat FromBt(const btQuaternion& q) { return quat(q.w(), q.x(), q.y(), q.z()); }

// Relies on Build having stored the PhysicsBody as the user pointer; anything else placed in the
// Bullet world gives null and callers must allow for that.
PhysicsBody* BodyOf(const btCollisionObject* o) {
  return o ? static_cast<PhysicsBody*>(o->getUserPointer()) : nullptr;
}

// Where the body sits for an object pose: the object's position and
// rotation, moved by the scaled centre offset.
btTransform BodyTransform(const Transform& t, vec3 center, vec3 scale) {
  // Scale goes into the centre offset and the shape, never into the Bullet transform, which is
  // rotation and position only. With centre (0, 1, 0) and scale 2 the body sits 2 units along the
  // object's rotated y axis. WriteBack applies the exact inverse, so the two must change together.
  const quat r = t.Rotation();
  const vec3 p = t.Position() + r * (center * scale);
  return btTransform(ToBt(r), ToBt(p));
}

// Contacts closer than this count as touching.
constexpr float kTouchDistance = 0.01f;
// Upper bound on the simulation work of one frame; see the clamp in Step.
constexpr int kMaxSubSteps = 8;

// Bullet fills pools for 4,096 contact manifolds and as many collision
// algorithms up front (about 4 MiB, every page written); the room has a few
// hundred touching pairs at most, and a pool that runs out takes more from
// the heap, so smaller pools cost nothing but that memory.
btDefaultCollisionConstructionInfo SmallPools() {
  btDefaultCollisionConstructionInfo info;
  info.m_defaultMaxPersistentManifoldPoolSize = 512;
  info.m_defaultMaxCollisionAlgorithmPoolSize = 512;
  return info;
}

}  // namespace

// Holds all Bullet state. The world keeps pointers to the members declared before it, so they must
// stay declared first in order to be destroyed after it.
struct PhysicsWorld::Impl {
  btDefaultCollisionConfiguration config{SmallPools()};
  btCollisionDispatcher dispatcher{&config};
  btDbvtBroadphase broadphase;
  btSequentialImpulseConstraintSolver solver;
  btDiscreteDynamicsWorld world{&dispatcher, &broadphase, &solver, &config};

  // Layer pairs that do not collide: ignore[a] has bit b set.
  uint32_t ignore[LAYER_COUNT] = {};
  std::vector<std::unique_ptr<PhysicsBody>> bodies;  // by id
  std::vector<PhysicsBody*> fresh;                   // registered since the last sync
  uint32_t nextId = 1;

  // One touching pair as seen after a step. It refers to objects by handle and to bodies by id, so
  // it can outlive both.
  struct Contact {
    uint64_t key;  // lower id << 32 | higher id
    bool trigger;
    ObjectHandle a, b;
    vec3 point, normal, relativeVelocity;
  };
  std::vector<Contact> contacts;  // sorted by key

  // Replaces Bullet's group and mask test in the pair cache, so whether two bodies may meet
  // depends on PairMatters alone.
  struct Filter : btOverlapFilterCallback {
    Impl* impl = nullptr;
    bool needBroadphaseCollision(btBroadphaseProxy* p0, btBroadphaseProxy* p1) const override {
      const PhysicsBody* a = BodyOf(static_cast<btCollisionObject*>(p0->m_clientObject));
      const PhysicsBody* b = BodyOf(static_cast<btCollisionObject*>(p1->m_clientObject));
      if (!a || !b) return true;
      return impl->PairMatters(*a, *b);
    }
  } filter;

  Impl() {
    filter.impl = this;
    broadphase.getOverlappingPairCache()->setOverlapFilterCallback(&filter);
  }

  // The masks have 32 bits, so LAYER_COUNT must not exceed 32. A layer out of range collides with
  // everything, which also makes GetIgnoreLayerCollision answer false for it.
  [[nodiscard]] bool LayersCollide(int a, int b) const {
    if (a < 0 || a >= LAYER_COUNT || b < 0 || b >= LAYER_COUNT) return true;
    return (ignore[a] & (1u << b)) == 0;
  }

  // Whether Bullet should look at a pair at all: something must move, the
  // layers must collide, and two triggers never meet.
  [[nodiscard]] bool PairMatters(const PhysicsBody& a, const PhysicsBody& b) const {
    // Controllers and kinematic bodies are not static, so they still pair with static colliders;
    // ReportContacts decides later which of those pairs lead to callbacks.
    if (a.kind == PhysicsBody::Kind::Static && b.kind == PhysicsBody::Kind::Static) return false;
    if (a.trigger && b.trigger) return false;
    return LayersCollide(a.layer, b.layer);
  }

  // Contacts whose layers no longer collide are dropped from the list here directly, so the next
  // diff does not see them and sends no exit callback for them.
  void RefilterAll() {
    btOverlappingPairCache* cache = broadphase.getOverlappingPairCache();
    for (auto& body : bodies)
      if (body->btObject && body->btObject->getBroadphaseHandle())
        cache->cleanProxyFromPairs(body->btObject->getBroadphaseHandle(), &dispatcher);
    // Pairs come back at the next step if they still matter.
    std::erase_if(contacts, [&](const Contact& c) {
      const PhysicsBody* a = Find(static_cast<uint32_t>(c.key >> 32));
      const PhysicsBody* b = Find(static_cast<uint32_t>(c.key & 0xffffffffu));
      return !a || !b || !PairMatters(*a, *b);
    });
  }

  // Binary search, which needs bodies sorted by id. Register keeps that true by appending with a
  // growing id, and erasing does not disturb the order.
  [[nodiscard]] PhysicsBody* Find(uint32_t id) const {
    auto it = std::lower_bound(bodies.begin(), bodies.end(), id,
                               [](const auto& b, uint32_t i) { return b->id < i; });
    return it != bodies.end() && (*it)->id == id ? it->get() : nullptr;
  }

  // The controller test comes first, so a Rigidbody beside a CharacterController does not turn it
  // into a simulated body. A mesh never becomes dynamic, because Bullet's triangle mesh shape is
  // not meant for moving bodies with mass.
  static PhysicsBody::Kind KindFor(const Collider& c, const Rigidbody* rb) {
    if (dynamic_cast<const CharacterController*>(&c)) return PhysicsBody::Kind::Controller;
    if (!rb) return PhysicsBody::Kind::Static;
    if (rb->isKinematic || c.Shape().kind == ColliderShape::Kind::Mesh) return PhysicsBody::Kind::Kinematic;
    return PhysicsBody::Kind::Dynamic;
  }

  static std::unique_ptr<btCollisionShape> MakeShape(PhysicsBody& body) {
    const ColliderShape& s = body.shape;
    // A negative scale mirrors the object, but box, sphere and capsule are symmetric, so only its
    // size matters for them. The mesh case uses the signed scale, since mirroring does change a
    // mesh.
    const vec3 sc = glm::abs(body.scale);
    switch (s.kind) {
      case ColliderShape::Kind::Box:
        // Bullet takes half extents. The small minimum keeps a flat or zero-sized box from
        // becoming degenerate.
        return std::make_unique<btBoxShape>(ToBt(glm::max(s.size * sc * 0.5f, vec3(1e-4f))));
      case ColliderShape::Kind::Sphere:
        // A sphere cannot be stretched, so the largest axis scale decides: radius 0.5 under scale
        // (1, 3, 2) becomes 1.5.
        return std::make_unique<btSphereShape>(std::max(1e-4f, s.radius * std::max({sc.x, sc.y, sc.z})));
      case ColliderShape::Kind::Capsule: {
        const int axis = std::clamp(s.direction, 0, 2);
        const float along = sc[axis];
        const float across = axis == 0   ? std::max(sc.y, sc.z)
                             : axis == 1 ? std::max(sc.x, sc.z)
                                         : std::max(sc.x, sc.y);
        const float r = std::max(1e-4f, s.radius * across);
        // Bullet measures a capsule's height between the centres of its end caps, while ours runs
        // end to end. Height 2 and radius 0.5 at unit scale leave 1. A height below the diameter
        // gives 0, which is a plain sphere.
        const float cyl = std::max(0.0f, s.height * along - 2.0f * r);
        if (axis == 0) return std::make_unique<btCapsuleShapeX>(r, cyl);
        if (axis == 2) return std::make_unique<btCapsuleShapeZ>(r, cyl);
        return std::make_unique<btCapsuleShape>(r, cyl);
      }
      case ColliderShape::Kind::Mesh: {
        // A null result leaves the body registered but without a Bullet object; Build logs it and
        // a later change of the mesh makes Sync try again.
        if (!s.mesh || s.mesh->indices.size() < 3 || s.mesh->vertices.empty()) return nullptr;
        const TriangleMesh& m = *s.mesh;
        // The array points straight into the TriangleMesh and copies nothing. The mesh must
        // therefore not be edited while in use; body.shape shares its ownership and keeps it from
        // being freed. The vertex cast needs a btScalar that is a float.
        body.meshArray = std::make_unique<btTriangleIndexVertexArray>(
            static_cast<int>(m.indices.size() / 3),
            reinterpret_cast<int*>(const_cast<uint32_t*>(m.indices.data())),
            static_cast<int>(3 * sizeof(uint32_t)), static_cast<int>(m.vertices.size()),
            const_cast<btScalar*>(&m.vertices[0].x), static_cast<int>(sizeof(vec3)));
        auto shape = std::make_unique<btBvhTriangleMeshShape>(body.meshArray.get(), true);
        shape->setLocalScaling(ToBt(body.scale));
        return shape;
      }
    }
    return nullptr;
  }

  // The object must leave the world before it is freed, and it goes before its shape and the shape
  // before its mesh array, because each points to the next. Calling this on a body that has no
  // Bullet object does nothing.
  void RemoveFromWorld(PhysicsBody& body) {
    if (!body.btObject) return;
    if (btRigidBody* rb = body.rigid())
      world.removeRigidBody(rb);
    else
      world.removeCollisionObject(body.btObject.get());
    body.btObject.reset();
    body.btShape.reset();
    body.meshArray.reset();
  }

  // (Re)creates the Bullet object of a body from its collider's settings.
  void Build(PhysicsBody& body) {
    // Read before the old object is destroyed, so that a rebuild caused by, say, a scale change
    // does not stop a moving body.
    vec3 velocity{0.0f}, angular{0.0f};
    if (btRigidBody* old = body.rigid()) {
      velocity = FromBt(old->getLinearVelocity());
      angular = FromBt(old->getAngularVelocity());
    }
    // Must come before body.shape is overwritten: the old Bullet shape still reads the mesh that
    // body.shape holds.
    RemoveFromWorld(body);
    GameObject* obj = body.object.get();
    if (!obj) return;
    Collider& c = *body.collider;
    body.rigidbody = obj->GetComponent<Rigidbody>();
    // A Rigidbody outside its OnEnable and OnDisable span is ignored, so the collider falls back
    // to static.
    if (body.rigidbody && !body.rigidbody->live) body.rigidbody = nullptr;
    body.kind = KindFor(c, body.rigidbody);
    // A controller never acts as a trigger, whatever its isTrigger says. Sync tests the same
    // expression, and the two must agree or the body would be rebuilt at every sync.
    body.trigger = c.isTrigger && body.kind != PhysicsBody::Kind::Controller;
    body.layer = obj->layer;
    body.shape = c.Shape();
    body.scale = obj->transform.LossyScale();
    body.pose = obj->transform.LocalToWorld();
    // Shape, scale and layer are already recorded at this point, so a body without a usable shape
    // is not rebuilt, and does not warn again, until one of its settings changes.
    body.btShape = MakeShape(body);
    if (!body.btShape) {
      Log::Warningf("Physics: {} on {} has no usable shape", c.TypeName(), obj->name);
      return;
    }
    const btTransform xf = BodyTransform(obj->transform, c.center, body.scale);
    if (body.kind == PhysicsBody::Kind::Dynamic || body.kind == PhysicsBody::Kind::Kinematic) {
      Rigidbody& rb = *body.rigidbody;
      const bool dynamic = body.kind == PhysicsBody::Kind::Dynamic;
      // Bullet treats mass 0 as immovable, so a dynamic body gets a tiny minimum instead, and a
      // kinematic one gets exactly 0.
      const float mass = dynamic ? std::max(1e-4f, rb.mass) : 0.0f;
      btVector3 inertia(0, 0, 0);
      if (dynamic) body.btShape->calculateLocalInertia(mass, inertia);
      btRigidBody::btRigidBodyConstructionInfo info(mass, nullptr, body.btShape.get(), inertia);
      info.m_startWorldTransform = xf;
      // Turns a drag from 0 upwards into Bullet's 0 to 1 damping, the share of speed lost in one
      // second. Drag 1 gives 0.5, so half the speed is left after a second; drag 3 gives 0.75.
      info.m_linearDamping = std::clamp(rb.drag / (1.0f + rb.drag), 0.0f, 1.0f);
      info.m_angularDamping = std::clamp(rb.angularDrag / (1.0f + rb.angularDrag), 0.0f, 1.0f);
      info.m_friction = 0.5f;
      auto rigid = std::make_unique<btRigidBody>(info);
      if (!dynamic) {
        rigid->setCollisionFlags(rigid->getCollisionFlags() | btCollisionObject::CF_KINEMATIC_OBJECT);
        // Bullet skips pairs in which both objects are asleep. A kinematic body moves without
        // Bullet noticing any effort, so it must not be put to sleep.
        rigid->setActivationState(DISABLE_DEACTIVATION);
      }
      // Contacts of a trigger are still found, which ReportContacts needs, but the solver does not
      // push anything apart.
      if (body.trigger)
        rigid->setCollisionFlags(rigid->getCollisionFlags() | btCollisionObject::CF_NO_CONTACT_RESPONSE);
      // Must be set before the body is added: adding it can already run the pair filter, which
      // lets a pair through when it finds no user pointer.
      rigid->setUserPointer(&body);
      // Every body passes Bullet's own group test; the filter above decides.
      world.addRigidBody(rigid.get(), btBroadphaseProxy::DefaultFilter, btBroadphaseProxy::AllFilter);
      if (dynamic) {
        // Done after adding, because addRigidBody gives a body the world's gravity and would
        // overwrite its own. The flag then keeps later changes of the world's gravity from
        // overriding useGravity.
        rigid->setFlags(rigid->getFlags() | BT_DISABLE_WORLD_GRAVITY);
        rigid->setGravity(rb.useGravity ? ToBt(gravity) : btVector3(0, 0, 0));
        if (rb.freezeRotation) rigid->setAngularFactor(0.0f);
        // With no earlier body, or one at exact rest, the velocity held in the Rigidbody is used
        // instead.
        if (glm::dot(velocity, velocity) == 0.0f) velocity = rb.pendingVelocity;
        if (glm::dot(angular, angular) == 0.0f) angular = rb.pendingAngularVelocity;
        rigid->setLinearVelocity(ToBt(velocity));
        rigid->setAngularVelocity(ToBt(angular));
      }
      body.btObject = std::move(rigid);
      // With several colliders on one object this points to the body built last, which is why the
      // code that clears it first checks that it still names the body being removed.
      rb.body = &body;
    } else {
      auto object = std::make_unique<btCollisionObject>();
      object->setCollisionShape(body.btShape.get());
      object->setWorldTransform(xf);
      int flags = object->getCollisionFlags();
      if (body.kind == PhysicsBody::Kind::Controller) {
        flags |= btCollisionObject::CF_KINEMATIC_OBJECT;
        object->setActivationState(DISABLE_DEACTIVATION);
      } else {
        flags |= btCollisionObject::CF_STATIC_OBJECT;
      }
      if (body.trigger) flags |= btCollisionObject::CF_NO_CONTACT_RESPONSE;
      object->setCollisionFlags(flags);
      object->setUserPointer(&body);
      world.addCollisionObject(object.get(), btBroadphaseProxy::DefaultFilter, btBroadphaseProxy::AllFilter);
      body.btObject = std::move(object);
    }
  }

  // Copy of the public PhysicsWorld::gravity, which Build and ApplySettings cannot reach. The
  // world refreshes it before it registers, rebuilds or syncs all bodies.
  vec3 gravity{0.0f, -9.81f, 0.0f};

  // Puts one body where its object is; rebuilds it when its shape, scale or
  // layer changed.
  void Sync(PhysicsBody& body) {
    GameObject* obj = body.object.get();
    if (!obj || !body.collider) return;
    const Transform& t = obj->transform;
    const vec3 scale = t.LossyScale();
    if (scale != body.scale || obj->layer != body.layer || body.collider->Shape() != body.shape ||
        (body.collider->isTrigger && body.kind != PhysicsBody::Kind::Controller) != body.trigger) {
      const bool layerChanged = obj->layer != body.layer;
      Build(body);
      if (layerChanged) RefilterAll();
      return;
    }
    if (!body.btObject) return;
    // This may rebuild the body. Build also records the current pose, so the comparison below then
    // finds nothing left to do.
    if (body.rigidbody) ApplySettings(body);
    const mat4& m = t.LocalToWorld();
    // An exact comparison works because WriteBack stores the very matrix that the object reports
    // after it was placed. Only a move made by other code differs, so simulated bodies are not
    // teleported or woken at every sync.
    if (m == body.pose) return;
    body.pose = m;
    const btTransform xf = BodyTransform(t, body.collider->center, body.scale);
    body.btObject->setWorldTransform(xf);
    if (btRigidBody* rb = body.rigid()) {
      rb->setInterpolationWorldTransform(xf);
      // A sleeping body is not simulated; without waking it, one that a script lifted into the air
      // would hang there.
      rb->activate(true);
    }
    // Without a fresh bounding box, ray casts and sweeps made before the next step would look for
    // the body at its old place.
    world.updateSingleAabb(body.btObject.get());
  }

  // Rigidbody fields a script may change at any time.
  void ApplySettings(PhysicsBody& body) {
    const Rigidbody& rb = *body.rigidbody;
    // Bullet fixes dynamic or kinematic through mass and flags at creation, so switching
    // isKinematic needs a new body.
    if (KindFor(*body.collider, &rb) != body.kind) {
      Build(body);
      return;
    }
    btRigidBody* r = body.rigid();
    if (!r || body.kind != PhysicsBody::Kind::Dynamic) return;
    const btVector3 g = rb.useGravity ? ToBt(gravity) : btVector3(0, 0, 0);
    // Set only on a change, since waking the body on every sync would keep it from ever falling
    // asleep.
    if (r->getGravity() != g) {
      r->setGravity(g);
      r->activate(true);
    }
    r->setDamping(std::clamp(rb.drag / (1.0f + rb.drag), 0.0f, 1.0f),
                  std::clamp(rb.angularDrag / (1.0f + rb.angularDrag), 0.0f, 1.0f));
    r->setAngularFactor(rb.freezeRotation ? 0.0f : 1.0f);
    // A zero angular factor blocks new spin only; spin the body already has must be stopped by
    // hand.
    if (rb.freezeRotation) r->setAngularVelocity(btVector3(0, 0, 0));
    // Bullet stores the inverse mass, so mass 2 is compared as 0.5. The inertia depends on the
    // mass and has to be computed again with it.
    if (std::abs(r->getInvMass() - 1.0f / std::max(1e-4f, rb.mass)) > 1e-6f) {
      btVector3 inertia(0, 0, 0);
      body.btShape->calculateLocalInertia(std::max(1e-4f, rb.mass), inertia);
      r->setMassProps(std::max(1e-4f, rb.mass), inertia);
      r->updateInertiaTensor();
    }
  }

  // Register builds a body at once, but code often sets the collider up after that. Syncing such
  // bodies before a query lets it see their final size and place without going over every body.
  void SyncFresh() {
    for (PhysicsBody* b : fresh) Sync(*b);
    fresh.clear();
  }

  // Writes the poses of moving bodies back to their objects.
  void WriteBack() {
    for (auto& bp : bodies) {
      PhysicsBody& body = *bp;
      // Kinematic bodies, controllers and static colliders are placed by code, so their objects
      // are the source of truth and are not written.
      if (body.kind != PhysicsBody::Kind::Dynamic || !body.btObject) continue;
      GameObject* obj = body.object.get();
      if (!obj) continue;
      const btTransform& xf = body.btObject->getWorldTransform();
      const quat r = FromBt(xf.getRotation());
      // Undoes the centre offset that BodyTransform added.
      const vec3 p = FromBt(xf.getOrigin()) - r * (body.collider->center * body.scale);
      obj->transform.SetPositionAndRotation(p, r);
      body.pose = obj->transform.LocalToWorld();
    }
  }

  // Which pairs touch now, compared with the last step: enter and exit
  // callbacks in the order of the pairs' ids.
  void ReportContacts() {
    std::vector<Contact> now;
    const int manifolds = dispatcher.getNumManifolds();
    for (int i = 0; i < manifolds; ++i) {
      btPersistentManifold* m = dispatcher.getManifoldByIndexInternal(i);
      const PhysicsBody* a = BodyOf(m->getBody0());
      const PhysicsBody* b = BodyOf(m->getBody1());
      if (!a || !b) continue;
      // At most one of the two is a trigger, because PairMatters refuses a pair of triggers.
      const bool trigger = a->trigger || b->trigger;
      if (trigger) {
        // A trigger reports what moves: bodies and controllers.
        const PhysicsBody* other = a->trigger ? b : a;
        if (other->kind == PhysicsBody::Kind::Static) continue;
      } else if (a->kind != PhysicsBody::Kind::Dynamic && b->kind != PhysicsBody::Kind::Dynamic) {
        continue;  // only a moving body collides
      }
      // Picks the deepest point among those closer than kTouchDistance; negative distances mean
      // overlap. From 0.02, 0.004 and -0.003 the last is taken. Bullet can keep points for shapes
      // that are merely near each other, so a manifold with no point close enough is not a touch.
      int best = -1;
      for (int p = 0; p < m->getNumContacts(); ++p)
        if (m->getContactPoint(p).getDistance() < kTouchDistance &&
            (best < 0 || m->getContactPoint(p).getDistance() < m->getContactPoint(best).getDistance()))
          best = p;
      if (best < 0) continue;
      const btManifoldPoint& pt = m->getContactPoint(best);
      const bool swap = a->id > b->id;
      const PhysicsBody* lo = swap ? b : a;
      const PhysicsBody* hi = swap ? a : b;
      // Velocities are read after the sub-steps, so they already include the effect of the
      // collision. Static colliders and controllers have no rigid body and count as at rest.
      auto velocityOf = [](const PhysicsBody* x) {
        const btRigidBody* r = x->rigid();
        return r ? FromBt(r->getLinearVelocity()) : vec3(0.0f);
      };
      // Normal on the higher-id body, pointing at the lower-id one.
      const vec3 nOnB = FromBt(pt.m_normalWorldOnB);
      // Ids 7 and 3 give the key 3 << 32 | 7 whichever way round Bullet holds the pair, so the
      // same pair matches from step to step and sorts by the older collider first.
      now.push_back(Contact{(uint64_t{lo->id} << 32) | hi->id, trigger, lo->object, hi->object,
                            FromBt(swap ? pt.getPositionWorldOnA() : pt.getPositionWorldOnB()),
                            swap ? -nOnB : nOnB, velocityOf(lo) - velocityOf(hi)});
    }
    std::sort(now.begin(), now.end(), [](const Contact& x, const Contact& y) { return x.key < y.key; });
    now.erase(std::unique(now.begin(), now.end(),
                          [](const Contact& x, const Contact& y) { return x.key == y.key; }),
              now.end());

    // Walks both sorted lists together. With pairs 1, 2 before and 2, 3 now, it yields 1 ended and
    // 3 began; pair 2 is in both and stays silent. An ended contact carries the point and normal
    // of the last step in which it touched.
    std::vector<std::pair<const Contact*, bool>> events;  // (contact, began)
    size_t i = 0, j = 0;
    while (i < contacts.size() || j < now.size()) {
      if (j == now.size() || (i < contacts.size() && contacts[i].key < now[j].key)) {
        events.emplace_back(&contacts[i++], false);
      } else if (i == contacts.size() || now[j].key < contacts[i].key) {
        events.emplace_back(&now[j++], true);
      } else {
        ++i;
        ++j;
      }
    }
    // Callbacks may destroy objects or colliders; they read copies.
    std::vector<std::pair<Contact, bool>> copies;
    copies.reserve(events.size());
    for (const auto& [c, began] : events) copies.emplace_back(*c, began);
    // Replaced before any callback runs, so that an Unregister made from a callback edits the
    // current list. The events point into the old list, which is gone after this line, so they
    // must have been copied by now.
    contacts = std::move(now);
    for (const auto& [c, began] : copies) Dispatch(c, began);
  }

  static void Dispatch(const Contact& c, bool began) {
    // Notifies one side of the pair. The components are listed up front and every reference is
    // checked again before its call, because an earlier callback may have destroyed a component or
    // either object.
    auto send = [&](const ObjectHandle& self, const ObjectHandle& other, vec3 normal, vec3 relVel) {
      GameObject* s = self.get();
      GameObject* o = other.get();
      if (!s || !o || !s->ActiveInHierarchy()) return;
      std::vector<Ref<Component>> targets;
      for (Component* comp : s->GetComponents<Component>()) targets.emplace_back(comp);
      const Collision collision{other, c.point, normal, relVel};
      for (const Ref<Component>& r : targets) {
        Component* comp = r.get();
        GameObject* otherNow = other.get();
        if (!comp || !otherNow) continue;
        if (c.trigger) {
          if (began)
            comp->OnTriggerEnter(*otherNow);
          else
            comp->OnTriggerExit(*otherNow);
        } else {
          if (began)
            comp->OnCollisionEnter(collision);
          else
            comp->OnCollisionExit(collision);
        }
      }
    };
    send(c.a, c.b, c.normal, c.relativeVelocity);
    // The other side gets the mirrored view, so the normal always points towards the object that
    // receives the call.
    send(c.b, c.a, -c.normal, -c.relativeVelocity);
  }
};

// ------------------------------------------------------------- the world

PhysicsWorld::PhysicsWorld(Engine& e) : engine(e), impl(std::make_unique<Impl>()) {
  impl->world.setGravity(ToBt(gravity));
  impl->gravity = gravity;
}

// Components can outlive the world, so their body pointers are cleared first. The Bullet objects
// must leave here, since the bodies are declared after the Bullet world in Impl and would
// otherwise be freed while it still points to them.
PhysicsWorld::~PhysicsWorld() {
  // Another world may have been installed in the meantime; only our own entry is removed.
  if (engine.physics == this) engine.physics = nullptr;
  for (auto& body : impl->bodies) {
    if (body->collider) body->collider->body = nullptr;
    if (body->rigidbody && body->rigidbody->body == body.get()) body->rigidbody->body = nullptr;
    impl->RemoveFromWorld(*body);
  }
  impl->bodies.clear();
}

// Null without a running engine, without a physics stage, or when the stage is some other class.
PhysicsWorld* PhysicsWorld::Find() {
  Engine* e = Engine::Current();
  return e ? dynamic_cast<PhysicsWorld*>(e->physics) : nullptr;
}

std::unique_ptr<PhysicsWorld> InstallPhysics(Engine& engine) {
  auto physics = std::make_unique<PhysicsWorld>(engine);
  engine.physics = physics.get();
  // Colliders that exist already join now, in creation order.
  for (Collider* c : engine.world.FindObjectsOfType<Collider>())
    if (c->IsActiveAndEnabled()) physics->Register(*c);
  return physics;
}

size_t PhysicsWorld::BodyCount() const { return impl->bodies.size(); }

void PhysicsWorld::Register(Collider& collider) {
  // Registering twice does nothing, and template objects never get a body.
  if (collider.body || collider.gameObject().IsTemplate()) return;
  auto body = std::make_unique<PhysicsBody>();
  // Ids grow and are not handed out again, so a stored contact key cannot come to mean a newer
  // collider. They also give the callbacks their creation order.
  body->id = impl->nextId++;
  body->collider = &collider;
  body->object = ObjectHandle(&collider.gameObject());
  collider.body = body.get();
  impl->gravity = gravity;
  impl->Build(*body);
  impl->fresh.push_back(body.get());
  impl->bodies.push_back(std::move(body));
}

// Removes every trace of the body before freeing it. Its contacts are erased too, so the next step
// sends no exit callback for them.
void PhysicsWorld::Unregister(Collider& collider) {
  PhysicsBody* body = collider.body;
  if (!body) return;
  collider.body = nullptr;
  if (body->rigidbody && body->rigidbody->body == body) body->rigidbody->body = nullptr;
  const uint32_t id = body->id;
  std::erase_if(impl->contacts, [&](const Impl::Contact& c) {
    return static_cast<uint32_t>(c.key >> 32) == id || static_cast<uint32_t>(c.key & 0xffffffffu) == id;
  });
  std::erase(impl->fresh, body);
  impl->RemoveFromWorld(*body);
  std::erase_if(impl->bodies, [&](const auto& b) { return b.get() == body; });
}

void PhysicsWorld::RigidbodyChanged(GameObject& object) {
  impl->gravity = gravity;
  // Every collider of the object is rebuilt, because gaining, losing or switching a Rigidbody can
  // change the kind of each.
  for (auto& body : impl->bodies)
    if (body->object.get() == &object) impl->Build(*body);
}

void PhysicsWorld::SyncTransforms() {
  impl->gravity = gravity;
  // The loop below covers every body, so the list of new ones has nothing left to do.
  impl->fresh.clear();
  for (auto& body : impl->bodies) impl->Sync(*body);
}

void PhysicsWorld::Step(float deltaTime) {
  impl->world.setGravity(ToBt(gravity));
  SyncTransforms();
  // With no game time nothing is simulated and no callback is sent, but the sync above has still
  // brought queries up to date.
  if (deltaTime <= 0.0f) return;
  // Equal sub-steps no longer than maximumStep: the same frame time always
  // gives the same steps, so headless runs repeat exactly.
  const float maxStep = maximumStep > 0 ? maximumStep : 1.0f / 60.0f;
  // A frame of 0.02 s at 1/60 s gives 1.2, so two sub-steps of 0.01 s. The small subtraction keeps
  // a frame of exactly 1/60 s from rounding up to two. Beyond kMaxSubSteps the sub-steps get
  // longer instead of more numerous, so no game time is dropped.
  int steps = static_cast<int>(std::ceil(deltaTime / maxStep - 1e-4f));
  steps = std::clamp(steps, 1, kMaxSubSteps);
  const float h = deltaTime / static_cast<float>(steps);
  // Zero as the second argument turns off Bullet's own time accumulator, so each call simulates
  // exactly h with no remainder carried into the next frame.
  for (int i = 0; i < steps; ++i) impl->world.stepSimulation(h, 0, h);
  impl->WriteBack();
  impl->ReportContacts();
}

void PhysicsWorld::IgnoreLayerCollision(int a, int b, bool ignoreIt) {
  if (a < 0 || a >= LAYER_COUNT || b < 0 || b >= LAYER_COUNT) {
    Log::Errorf("IgnoreLayerCollision: layer {} or {} is out of range", a, b);
    return;
  }
  const bool before = GetIgnoreLayerCollision(a, b);
  if (ignoreIt) {
    // Both directions are stored, so LayersCollide gives the same answer in either order and needs
    // to read just one mask.
    impl->ignore[a] |= 1u << b;
    impl->ignore[b] |= 1u << a;
  } else {
    impl->ignore[a] &= ~(1u << b);
    impl->ignore[b] &= ~(1u << a);
  }
  if (before != ignoreIt) impl->RefilterAll();
}

bool PhysicsWorld::GetIgnoreLayerCollision(int a, int b) const { return !impl->LayersCollide(a, b); }

// ------------------------------------------------------------- queries

namespace {

// Ignores Bullet's groups and picks by trigger flag and layer mask. A body whose layer is out of
// range is never hit, even with ALL_LAYERS.
struct RayFilter : btCollisionWorld::ClosestRayResultCallback {
  RayFilter(const btVector3& from, const btVector3& to, uint32_t mask, bool triggers)
      : ClosestRayResultCallback(from, to), mask(mask), triggers(triggers) {}
  bool needsCollision(btBroadphaseProxy* proxy) const override {
    const PhysicsBody* b = BodyOf(static_cast<btCollisionObject*>(proxy->m_clientObject));
    if (!b) return false;
    if (b->trigger && !triggers) return false;
    return b->layer >= 0 && b->layer < LAYER_COUNT && (mask & (1u << b->layer)) != 0;
  }
  uint32_t mask;
  bool triggers;
};

}  // namespace

std::optional<RaycastHit> PhysicsWorld::Raycast(const Ray& ray, float maxDistance, uint32_t layerMask,
                                                bool hitTriggers) {
  impl->SyncFresh();
  const vec3 dir = ray.direction;
  const float len = glm::length(dir);
  // A direction too short to normalize or a distance of zero or less is answered as no hit.
  if (len < 1e-8f || maxDistance <= 0.0f) return std::nullopt;
  const vec3 unit = dir / len;
  // Bullet needs an end point; "no limit" is a long way off.
  const float reach = std::isfinite(maxDistance) ? maxDistance : 1.0e5f;
  const btVector3 from = ToBt(ray.origin);
  const btVector3 to = ToBt(ray.origin + unit * reach);
  RayFilter cb(from, to, layerMask, hitTriggers);
  impl->world.rayTest(from, to, cb);
  if (!cb.hasHit()) return std::nullopt;
  PhysicsBody* body = BodyOf(cb.m_collisionObject);
  if (!body || !body->collider) return std::nullopt;
  RaycastHit hit;
  hit.collider = body->collider;
  hit.gameObject = body->object;
  hit.point = FromBt(cb.m_hitPointWorld);
  hit.normal = glm::normalize(FromBt(cb.m_hitNormalWorld));
  // The fraction runs along the whole tested segment, so 0.25 with a reach of 40 is 10 world
  // units. The direction was normalized, so its length does not matter.
  hit.distance = cb.m_closestHitFraction * reach;
  return hit;
}

std::optional<RaycastHit> PhysicsWorld::Raycast(vec3 origin, vec3 direction, float maxDistance,
                                                uint32_t layerMask) {
  return Raycast(Ray{origin, direction}, maxDistance, layerMask);
}

std::optional<RaycastHit> PhysicsWorld::RaycastFromScreen(const Camera& camera, vec2 screenPoint,
                                                          float maxDistance, uint32_t layerMask) {
  return Raycast(camera.ScreenPointToRay(screenPoint, engine.screen), maxDistance, layerMask);
}

std::optional<RaycastHit> Physics::Raycast(const Ray& ray, float maxDistance, uint32_t layerMask) {
  PhysicsWorld* w = PhysicsWorld::Find();
  return w ? w->Raycast(ray, maxDistance, layerMask) : std::nullopt;
}

std::optional<RaycastHit> Physics::Raycast(vec3 origin, vec3 direction, float maxDistance,
                                           uint32_t layerMask) {
  return Raycast(Ray{origin, direction}, maxDistance, layerMask);
}

void Physics::IgnoreLayerCollision(int a, int b, bool ignore) {
  if (PhysicsWorld* w = PhysicsWorld::Find())
    w->IgnoreLayerCollision(a, b, ignore);
  else
    Log::Warning("IgnoreLayerCollision: no physics is running");
}

// ------------------------------------------------------------- controller

namespace {

// Finds the nearest solid thing in a capsule's way, leaving out the capsule itself, triggers and
// ignored layers.
struct SweepFilter : btCollisionWorld::ClosestConvexResultCallback {
  SweepFilter(const btVector3& from, const btVector3& to, const PhysicsBody* self,
              const PhysicsWorld::Impl* impl)
      : ClosestConvexResultCallback(from, to), self(self), impl(impl) {}
  bool needsCollision(btBroadphaseProxy* proxy) const override {
    const PhysicsBody* b = BodyOf(static_cast<btCollisionObject*>(proxy->m_clientObject));
    return b && b != self && !b->trigger && impl->LayersCollide(self->layer, b->layer);
  }
  btScalar addSingleResult(btCollisionWorld::LocalConvexResult& r, bool normalInWorldSpace) override {
    // Surfaces the capsule is moving away from do not stop it.
    const btVector3 n = normalInWorldSpace
                            ? r.m_hitNormalLocal
                            : r.m_hitCollisionObject->getWorldTransform().getBasis() * r.m_hitNormalLocal;
    // The normal points from the surface to the capsule, so a positive product means it is
    // leaving. Without this, a capsule resting on the floor could be stopped by that floor when
    // lifted. Not calling the base keeps the closest hit as it was, so other surfaces can still be
    // found.
    if (n.dot(m_convexToWorld - m_convexFromWorld) > 0) return 1.0f;
    return ClosestConvexResultCallback::addSingleResult(r, normalInWorldSpace);
  }
  const PhysicsBody* self;
  const PhysicsWorld::Impl* impl;
};

// Remembers only the deepest overlap and the push that undoes it. Pushes are not summed, since
// several contacts with one wall would move the capsule too far; the caller repeats the test
// instead.
struct OverlapCollect : btCollisionWorld::ContactResultCallback {
  OverlapCollect(const btCollisionObject* self, const PhysicsBody* selfBody, const PhysicsWorld::Impl* impl)
      : self(self), selfBody(selfBody), impl(impl) {}
  bool needsCollision(btBroadphaseProxy* proxy) const override {
    const PhysicsBody* b = BodyOf(static_cast<btCollisionObject*>(proxy->m_clientObject));
    return b && b != selfBody && !b->trigger && impl->LayersCollide(selfBody->layer, b->layer);
  }
  btScalar addSingleResult(btManifoldPoint& cp, const btCollisionObjectWrapper* w0, int, int,
                           const btCollisionObjectWrapper*, int, int) override {
    const float d = cp.getDistance();
    if (d >= 0) return 0;
    // The normal points from the other object to B; turn it to push us out.
    const btVector3 n = w0->getCollisionObject() == self ? cp.m_normalWorldOnB : -cp.m_normalWorldOnB;
    if (-d > deepest) {
      deepest = -d;
      push = FromBt(n) * (-d);
    }
    return 0;
  }
  const btCollisionObject* self;
  const PhysicsBody* selfBody;
  const PhysicsWorld::Impl* impl;
  float deepest = 0;
  vec3 push{0.0f};
};

}  // namespace

// Moves in three sweeps: up by the step height, across with sliding, then down again. Climbing a
// step needs no special case, because the lifted capsule passes over a low edge and the last sweep
// sets it down on top. Callbacks come last, once the object and the controller hold their final
// state.
uint32_t PhysicsWorld::MoveController(CharacterController& cc, vec3 motion) {
  GameObject& obj = cc.gameObject();
  PhysicsBody* body = cc.body;
  // Without a body, as for a disabled controller, the object moves freely and touches nothing.
  if (!body || !body->btObject) {
    obj.transform.SetPosition(obj.transform.Position() + motion);
    cc.flags = COLLIDED_NONE;
    return cc.flags;
  }
  impl->SyncFresh();
  // Picks up a changed radius, height or scale and any move of the object. It can rebuild the
  // body, so the shape and object pointers are taken only afterwards.
  impl->Sync(*body);
  if (!body->btObject) return COLLIDED_NONE;
  // The cast holds for box, sphere and capsule shapes; a controller whose Shape() returned a mesh
  // would break it.
  const auto* capsule = static_cast<const btConvexShape*>(body->btShape.get());
  btCollisionObject* self = body->btObject.get();
  // From here on pos is the capsule's centre, and the offset is taken off again before the object
  // is placed.
  const vec3 offset = obj.transform.Rotation() * (cc.center * body->scale);
  vec3 pos = obj.transform.Position() + offset;
  const vec3 up = VEC_UP;
  const float skin = std::max(1e-4f, cc.skinWidth);
  const float cosSlope = std::cos(glm::radians(std::clamp(cc.slopeLimit, 0.0f, 90.0f)));

  auto place = [&](vec3 p) {
    self->setWorldTransform(btTransform(ToBt(obj.transform.Rotation()), ToBt(p)));
    impl->world.updateSingleAabb(self);
  };
  struct Hit {
    PhysicsBody* other;
    vec3 point, normal;
  };
  std::vector<Hit> hits;
  // Sweeps the capsule from pos by delta; moves pos to just short of the
  // first surface met and returns it.
  auto sweep = [&](vec3 delta, Hit* hit) -> bool {
    const float len = glm::length(delta);
    if (len < 1e-6f) return false;
    const btQuaternion rot = ToBt(obj.transform.Rotation());
    const btTransform from(rot, ToBt(pos)), to(rot, ToBt(pos + delta));
    SweepFilter cb(from.getOrigin(), to.getOrigin(), body, impl.get());
    impl->world.convexSweepTest(capsule, from, to, cb);
    if (!cb.hasHit()) {
      pos += delta;
      return false;
    }
    // Stop at the surface, then keep the skin's width off it along its
    // normal, so that the next sweep starts clear of it.
    const vec3 n = glm::normalize(FromBt(cb.m_hitNormalWorld));
    // A move of 1 unit that hits at fraction 0.6 with skin 0.01 ends 0.6 along the way plus 0.01
    // away from the surface.
    pos += delta * cb.m_closestHitFraction + n * skin;
    if (hit) *hit = Hit{BodyOf(cb.m_hitCollisionObject), FromBt(cb.m_hitPointWorld), n};
    return true;
  };

  // Start out of anything the capsule was put into.
  place(pos);
  // Every pass undoes the deepest overlap, with 1% extra so that rounding does not leave it
  // touching. Getting out of one collider can lead into another, hence the repeats; four passes
  // bound the work if there is no room at all.
  for (int i = 0; i < 4; ++i) {
    OverlapCollect oc(self, body, impl.get());
    impl->world.contactTest(self, oc);
    if (oc.deepest <= 1e-5f) break;
    pos += oc.push * 1.01f;
    place(pos);
  }

  uint32_t flags = COLLIDED_NONE;
  const vec3 start = pos;
  // When nothing is moved, the flags stay empty, so isGrounded is false after a zero motion even
  // on the ground.
  if (glm::length(motion) >= cc.minMoveDistance && glm::length(motion) > 0.0f) {
    const float vertical = glm::dot(motion, up);
    vec3 horizontal = motion - up * vertical;
    // The lift is for walking only; a purely vertical move must not hop.
    const float step = glm::length(horizontal) > 1e-6f ? std::max(0.0f, cc.stepOffset) : 0.0f;
    Hit hit{};
    // Up: the step height and any upward motion.
    const float rise = step + std::max(0.0f, vertical);
    // A ceiling met by the step lift alone is not reported; it counts only when the caller asked
    // to go up.
    if (rise > 0 && sweep(up * rise, &hit) && vertical > 0) {
      flags |= COLLIDED_ABOVE;
      hits.push_back(hit);
    }
    // Across, sliding along what is met.
    vec3 remaining = horizontal;
    // A corner needs one pass per wall, and four passes keep a narrow gap from bouncing the
    // capsule back and forth.
    for (int i = 0; i < 4 && glm::length(remaining) > 1e-6f; ++i) {
      const vec3 before = pos;
      if (!sweep(remaining, &hit)) break;
      flags |= COLLIDED_SIDES;
      hits.push_back(hit);
      const float total = glm::length(remaining);
      const float moved = std::max(0.0f, glm::dot(pos - before, remaining / total));
      // Keeps the part not yet travelled: 0.4 done out of 1 leaves 0.6 of the vector to slide
      // with.
      vec3 left = remaining * (1.0f - std::min(1.0f, moved / total));
      vec3 n = hit.normal;
      // At a slopeLimit of 45 degrees cosSlope is about 0.707, so a surface whose normal has a
      // smaller y is a wall. Its normal is flattened to keep the slide level. One with no sideways
      // part, such as a ceiling, gives no direction to slide in.
      if (n.y < cosSlope) {  // a wall: slide sideways, never up it
        n.y = 0;
        if (glm::length(n) < 1e-6f) break;
        n = glm::normalize(n);
      }
      // Removes the part that runs into the surface. Head on nothing is left and the loop ends; at
      // an angle the part along the wall goes on.
      left -= n * glm::dot(left, n);
      remaining = left;
    }
    // Down: back onto the step and any downward motion, probing a little
    // further so that ground within the skin counts as ground.
    const float fall = step + std::max(0.0f, -vertical);
    if (fall > 0) {
      const vec3 before = pos;
      const float probe = fall + 2.0f * skin;
      if (sweep(-up * probe, &hit)) {
        // Ground that is too steep still stops the fall but does not count as standing on it.
        if (hit.normal.y >= cosSlope) flags |= COLLIDED_BELOW;
        // The floor is reported only for a move that aimed downward, not for the probe of a level
        // walk.
        if (vertical < 0) hits.push_back(hit);
      } else {
        // The sweep has already moved pos by the whole probe, so its extra two skins are taken
        // back.
        pos = before - up * fall;
      }
    }
  }
  place(pos);
  obj.transform.SetPosition(pos - offset);
  // Recorded so that the next Sync does not take this move for one made by other code.
  body->pose = obj.transform.LocalToWorld();
  cc.flags = flags;
  const float dt = engine.time.deltaTime;
  // Measured from start, so being pushed out of an overlap does not count as speed. It covers this
  // Move only, over the whole frame's time.
  cc.lastVelocity = dt > 0 ? (pos - start) / dt : vec3(0.0f);

  // Once per collider, in the order met.
  std::vector<uint32_t> seen;
  const vec3 moveDir = glm::length(motion) > 0 ? glm::normalize(motion) : vec3(0.0f);
  // Raw body pointers are turned into handles before the first callback, since a callback may
  // destroy any of the colliders that were hit.
  std::vector<std::pair<ObjectHandle, ControllerHit>> calls;
  for (const Hit& h : hits) {
    if (!h.other || std::find(seen.begin(), seen.end(), h.other->id) != seen.end()) continue;
    seen.push_back(h.other->id);
    calls.emplace_back(ObjectHandle(&obj), ControllerHit{h.other->object, h.point, h.normal, moveDir});
  }
  for (const auto& [self_, hitInfo] : calls) {
    GameObject* me = self_.get();
    if (!me || !hitInfo.other) continue;
    std::vector<Ref<Component>> targets;
    for (Component* comp : me->GetComponents<Component>()) targets.emplace_back(comp);
    for (const Ref<Component>& r : targets)
      if (Component* comp = r.get()) comp->OnControllerColliderHit(hitInfo);
  }
  // Returns the local value, because a callback may have moved the controller again or destroyed
  // it.
  return flags;
}

}  // namespace platform

namespace platform::physics_detail {
// Gives code that knows PhysicsBody only by its forward declaration a way to the Bullet object.
// The result is null for a body without a usable shape, and every rebuild replaces the object, so
// the pointer must not be kept.
btCollisionObject* BulletObject(const PhysicsBody* body) { return body ? body->btObject.get() : nullptr; }
}  // namespace platform::physics_detail

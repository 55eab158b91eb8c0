/*
 * Connects collider, character and rigid body components to the Bullet world. Enabling and
 * disabling a component tells the PhysicsWorld, if there is one, to take it in or let it go. Shape
 * describes each collider in a common form, and bounds uses that form when no Bullet object can be
 * asked. Movement and velocities likewise go to the world or the Bullet body when there is one,
 * and otherwise to the transform or to stored pending values.
 */
#include "platform/physics/Physics.h"

#include <btBulletCollisionCommon.h>
#include <btBulletDynamicsCommon.h>

#include <algorithm>

namespace platform {

// The body's fields that the components read; the full type lives with the
// world.
struct PhysicsBody;
namespace physics_detail {
btCollisionObject* BulletObject(const PhysicsBody* body);
}

void Collider::OnEnable() {
  if (PhysicsWorld* w = PhysicsWorld::Find()) w->Register(*this);
}

void Collider::OnDisable() {
  if (PhysicsWorld* w = PhysicsWorld::Find()) w->Unregister(*this);
}

// Gives the centre and half extents of a box along the world axes. Bullet's own box is preferred,
// as it matches what the simulation uses.
ColliderBounds Collider::bounds() const {
  if (const btCollisionObject* o = physics_detail::BulletObject(body)) {
    btVector3 lo, hi;
    o->getCollisionShape()->getAabb(o->getWorldTransform(), lo, hi);
    const vec3 a(lo.x(), lo.y(), lo.z()), b(hi.x(), hi.y(), hi.z());
    return ColliderBounds{(a + b) * 0.5f, (b - a) * 0.5f};
  }
  // Not in a physics world: the object's own placement, as an upright box
  // around the shape's extent.
  const ColliderShape s = Shape();
  vec3 half{0.0f};
  switch (s.kind) {
    case ColliderShape::Kind::Box:
      half = s.size * 0.5f;
      break;
    case ColliderShape::Kind::Sphere:
      half = vec3(s.radius);
      break;
    case ColliderShape::Kind::Capsule:
      half = vec3(s.radius);
      // Along its axis a capsule reaches half its height, but never less than its radius: radius
      // 0.5 and height 2 give 1, while height 0.4 gives 0.5, a sphere. The clamp keeps direction a
      // valid index.
      half[std::clamp(s.direction, 0, 2)] = std::max(s.radius, s.height * 0.5f);
      break;
    case ColliderShape::Kind::Mesh:
      if (s.mesh && !s.mesh->vertices.empty()) {
        vec3 lo = s.mesh->vertices[0], hi = lo;
        for (vec3 v : s.mesh->vertices) {
          lo = glm::min(lo, v);
          hi = glm::max(hi, v);
        }
        const Transform& t = transform();
        // Starts inside out, so that the first corner sets both limits.
        vec3 wlo(1e30f), whi(-1e30f);
        for (int i = 0; i < 8; ++i) {
          // The three bits of i choose low or high for each axis: i = 5 takes hi.x, lo.y and hi.z.
          const vec3 c((i & 1) ? hi.x : lo.x, (i & 2) ? hi.y : lo.y, (i & 4) ? hi.z : lo.z);
          const vec3 w = t.TransformPoint(c);
          wlo = glm::min(wlo, w);
          whi = glm::max(whi, w);
        }
        // The corners are already in world space, so this returns without the rotation and scale
        // step below. A mesh without vertices goes there instead, with a zero extent.
        return ColliderBounds{(wlo + whi) * 0.5f, (whi - wlo) * 0.5f};
      }
      break;
  }
  const Transform& t = transform();
  // The absolute value keeps the extent positive when a negative scale mirrors the object.
  const vec3 scaled = half * glm::abs(t.LossyScale());
  const mat4 r = glm::mat4_cast(t.Rotation());
  // Each world axis sums the absolute share of every turned local axis; glm stores columns first,
  // so r[j][i] is row i, column j. Half extents of (1, 2, 1) turned 90 degrees about z become (2,
  // 1, 1), and (1, 1, 1) turned 45 degrees gives about 1.41 in x and y.
  vec3 ext{0.0f};
  for (int i = 0; i < 3; ++i)
    for (int j = 0; j < 3; ++j) ext[i] += std::abs(r[j][i]) * scaled[j];
  return ColliderBounds{t.TransformPoint(center), ext};
}

// Carries the size as set on the component; bounds applies the transform's scale afterwards.
ColliderShape BoxCollider::Shape() const {
  ColliderShape s;
  s.kind = ColliderShape::Kind::Box;
  s.size = size;
  return s;
}

ColliderShape SphereCollider::Shape() const {
  ColliderShape s;
  s.kind = ColliderShape::Kind::Sphere;
  s.radius = radius;
  return s;
}

ColliderShape CapsuleCollider::Shape() const {
  ColliderShape s;
  s.kind = ColliderShape::Kind::Capsule;
  s.radius = radius;
  s.height = height;
  s.direction = direction;
  return s;
}

ColliderShape MeshCollider::Shape() const {
  ColliderShape s;
  s.kind = ColliderShape::Kind::Mesh;
  s.mesh = mesh;
  return s;
}

ColliderShape CharacterController::Shape() const {
  ColliderShape s;
  s.kind = ColliderShape::Kind::Capsule;
  s.radius = radius;
  s.height = height;
  // The capsule always stands along the y axis.
  s.direction = 1;
  return s;
}

// Without a world, or while inactive, the motion is applied in full with no collision test, and
// the flags report no contact.
uint32_t CharacterController::Move(vec3 motion) {
  if (PhysicsWorld* w = PhysicsWorld::Find(); w && IsActiveAndEnabled())
    return w->MoveController(*this, motion);
  transform().SetPosition(transform().Position() + motion);
  flags = COLLIDED_NONE;
  return flags;
}

// Takes a speed per second and ignores its y, as falling is worked out here. fallSpeed is positive
// downwards and lasts between calls: from rest in the air, with gravity 9.81 and a step of 0.02 s,
// it becomes 0.196 and the move goes down by about 0.004.
bool CharacterController::SimpleMove(vec3 speed) {
  Engine* e = Engine::Current();
  const float dt = e ? e->time.deltaTime : 0.0f;
  PhysicsWorld* w = PhysicsWorld::Find();
  const float g = w ? -w->gravity.y : 9.81f;
  fallSpeed = isGrounded() ? 0.0f : fallSpeed + g * dt;
  const vec3 flat(speed.x, 0.0f, speed.z);
  // The minimum of 0.01 keeps a slight downward push while standing, so that Move still has a
  // motion towards the ground.
  Move(flat * dt + vec3(0.0f, -std::max(fallSpeed, 0.01f) * dt, 0.0f));
  if (isGrounded()) fallSpeed = 0.0f;
  return isGrounded();
}

// ------------------------------------------------------------ Rigidbody

Rigidbody::Rigidbody(const Rigidbody& o)
    : Behaviour(o),
      mass(o.mass),
      useGravity(o.useGravity),
      isKinematic(o.isKinematic),
      drag(o.drag),
      angularDrag(o.angularDrag),
      freezeRotation(o.freezeRotation) {}

void Rigidbody::OnEnable() {
  live = true;
  if (PhysicsWorld* w = PhysicsWorld::Find(); w && !gameObject().IsTemplate())
    w->RigidbodyChanged(gameObject());
}

// The body pointer is dropped before the world is told, so from here the velocity getters answer
// from the pending values. Templates never reach the world.
void Rigidbody::OnDisable() {
  live = false;
  body = nullptr;
  if (PhysicsWorld* w = PhysicsWorld::Find(); w && !gameObject().IsTemplate())
    w->RigidbodyChanged(gameObject());
}

namespace {
btRigidBody* BulletRigid(const PhysicsBody* body) {
  btCollisionObject* o = physics_detail::BulletObject(body);
  // upcast gives null for a collision object that is not a rigid body, so callers treat that case
  // like having no body.
  return o ? btRigidBody::upcast(o) : nullptr;
}
}  // namespace

vec3 Rigidbody::velocity() const {
  if (const btRigidBody* r = BulletRigid(body)) {
    const btVector3& v = r->getLinearVelocity();
    return {v.x(), v.y(), v.z()};
  }
  return pendingVelocity;
}

// The pending value is stored even when a body exists, so it also answers once the body is gone.
void Rigidbody::SetVelocity(vec3 v) {
  pendingVelocity = v;
  if (btRigidBody* r = BulletRigid(body)) {
    r->setLinearVelocity(btVector3(v.x, v.y, v.z));
    // Bullet does not move a sleeping body, so a real velocity has to wake it; setting zero leaves
    // it asleep.
    if (v != vec3(0.0f)) r->activate(true);
  }
}

vec3 Rigidbody::angularVelocity() const {
  if (const btRigidBody* r = BulletRigid(body)) {
    const btVector3& v = r->getAngularVelocity();
    return {v.x(), v.y(), v.z()};
  }
  return pendingAngularVelocity;
}

void Rigidbody::SetAngularVelocity(vec3 v) {
  pendingAngularVelocity = v;
  if (btRigidBody* r = BulletRigid(body)) {
    r->setAngularVelocity(btVector3(v.x, v.y, v.z));
    if (v != vec3(0.0f)) r->activate(true);
  }
}

}  // namespace platform

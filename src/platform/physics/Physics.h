#pragma once
// Physics on Bullet: colliders (box, sphere, capsule, triangle mesh) that
// carry their object's tag and layer, rigid bodies, a character controller,
// ray casts and the collision, trigger and controller-hit callbacks.
//
// One PhysicsWorld is installed as the engine's physics stage; it steps
// right after input, in sub-steps of at most 1/60 s of game time, then calls
// OnCollisionEnter/Exit and OnTriggerEnter/Exit on the components of both
// objects of every pair whose contact began or ended, in the order the two
// colliders were created. Ray casts see the bodies where the last step
// left them, plus colliders created and controllers moved since; call
// SyncTransforms to make other objects moved since count at once. Without an installed world colliders do
// nothing and every query answers "no hit".

#include "platform/Camera.h"
#include "platform/Engine.h"
#include "platform/Layers.h"

#include <limits>
#include <memory>
#include <optional>
#include <vector>

namespace platform {

// An axis-aligned box in world space.
struct ColliderBounds {
  vec3 center{0.0f};
  vec3 extents{0.0f};  // half the size
  [[nodiscard]] vec3 size() const { return extents * 2.0f; }
  [[nodiscard]] vec3 min() const { return center - extents; }
  [[nodiscard]] vec3 max() const { return center + extents; }
  [[nodiscard]] bool Contains(vec3 p) const {
    const vec3 d = glm::abs(p - center);
    return d.x <= extents.x && d.y <= extents.y && d.z <= extents.z;
  }
};

inline constexpr uint32_t ALL_LAYERS = 0xffffffffu;
inline constexpr float INFINITE_DISTANCE = std::numeric_limits<float>::infinity();

class Collider;
class Rigidbody;
class CharacterController;
struct PhysicsBody;

struct RaycastHit {
  Collider* collider = nullptr;  // valid until the end of the frame
  ObjectHandle gameObject;       // the collider's object
  vec3 point{0.0f};
  vec3 normal{0.0f};
  float distance = 0.0f;
};

// Triangles for a MeshCollider, in the object's local space.
struct TriangleMesh {
  std::vector<vec3> vertices;
  std::vector<uint32_t> indices;  // three per triangle
};

// What a collider is, as the physics builds it (local units, before scale).
struct ColliderShape {
  enum class Kind { Box, Sphere, Capsule, Mesh } kind = Kind::Box;
  vec3 size{1.0f};      // box
  float radius = 0.5f;  // sphere, capsule
  float height = 2.0f;  // capsule, end to end
  int direction = 1;    // capsule axis: 0 x, 1 y, 2 z
  std::shared_ptr<const TriangleMesh> mesh;
  bool operator==(const ColliderShape&) const = default;
};

// The base of every collider. Enabled colliders of active objects take part
// in the physics; disabling one takes it out at once.
class Collider : public Component {
 public:
  bool isTrigger = false;
  vec3 center{0.0f};  // in the object's local space

  // World-space bounds as the physics last placed the collider (the
  // object's own placement when it is not in a physics world).
  [[nodiscard]] ColliderBounds bounds() const;
  [[nodiscard]] virtual ColliderShape Shape() const = 0;

  void OnEnable() override;
  void OnDisable() override;

 protected:
  Collider() = default;
  // Copies carry settings, never the physics body.
  Collider(const Collider& o) : Component(o), isTrigger(o.isTrigger), center(o.center) {}

 private:
  friend class PhysicsWorld;
  PhysicsBody* body = nullptr;
};

class BoxCollider : public Behaviour<BoxCollider, Collider> {
  WUMBLES_COMPONENT(BoxCollider)
 public:
  vec3 size{1.0f};
  [[nodiscard]] ColliderShape Shape() const override;
};

class SphereCollider : public Behaviour<SphereCollider, Collider> {
  WUMBLES_COMPONENT(SphereCollider)
 public:
  float radius = 0.5f;
  [[nodiscard]] ColliderShape Shape() const override;
};

class CapsuleCollider : public Behaviour<CapsuleCollider, Collider> {
  WUMBLES_COMPONENT(CapsuleCollider)
 public:
  float radius = 0.5f;
  float height = 2.0f;
  int direction = 1;
  [[nodiscard]] ColliderShape Shape() const override;
};

// A static triangle mesh (room walls, furniture). On an object with a
// Rigidbody it is treated as kinematic.
class MeshCollider : public Behaviour<MeshCollider, Collider> {
  WUMBLES_COMPONENT(MeshCollider)
 public:
  std::shared_ptr<const TriangleMesh> mesh;
  [[nodiscard]] ColliderShape Shape() const override;
};

// Makes the collider on the same object a moving body. Gravity on by default;
// setting the velocity to zero stops it.
class Rigidbody : public Behaviour<Rigidbody> {
  WUMBLES_COMPONENT(Rigidbody)
 public:
  float mass = 1.0f;
  bool useGravity = true;
  bool isKinematic = false;  // moved by code only, pushes dynamic bodies
  float drag = 0.0f;         // linear damping, per second
  float angularDrag = 0.05f;
  bool freezeRotation = false;

  [[nodiscard]] vec3 velocity() const;
  void SetVelocity(vec3 v);
  [[nodiscard]] vec3 angularVelocity() const;  // radians per second
  void SetAngularVelocity(vec3 v);

  void OnEnable() override;
  void OnDisable() override;

  Rigidbody() = default;
  Rigidbody(const Rigidbody& o);

 private:
  friend class PhysicsWorld;
  vec3 pendingVelocity{0.0f};
  vec3 pendingAngularVelocity{0.0f};
  PhysicsBody* body = nullptr;
  bool live = false;  // between OnEnable and OnDisable
};

enum CollisionFlags : uint32_t {
  COLLIDED_NONE = 0,
  COLLIDED_SIDES = 1,
  COLLIDED_ABOVE = 2,
  COLLIDED_BELOW = 4
};

// An upright capsule moved by code: Move slides along what it meets, climbs
// steps up to stepOffset and calls OnControllerColliderHit on the components
// of its object for every collider it runs into (once per collider per Move).
// It is not pushed by anything and has no gravity of its own (see SimpleMove).
class CharacterController : public Behaviour<CharacterController, Collider> {
  WUMBLES_COMPONENT(CharacterController)
 public:
  float radius = 0.5f;
  float height = 2.0f;
  float slopeLimit = 45.0f;  // degrees; steeper ground is a wall
  float stepOffset = 0.3f;
  float skinWidth = 0.01f;
  float minMoveDistance = 0.0f;

  // Moves by motion (world units); returns what it touched.
  uint32_t Move(vec3 motion);
  // Moves at speed (units per second) horizontally with gravity, over the
  // frame's game time; true when grounded afterwards.
  bool SimpleMove(vec3 speed);

  [[nodiscard]] bool isGrounded() const { return (flags & COLLIDED_BELOW) != 0; }
  [[nodiscard]] uint32_t collisionFlags() const { return flags; }
  [[nodiscard]] vec3 velocity() const { return lastVelocity; }
  [[nodiscard]] ColliderShape Shape() const override;

 private:
  friend class PhysicsWorld;
  uint32_t flags = COLLIDED_NONE;
  vec3 lastVelocity{0.0f};
  float fallSpeed = 0.0f;
};

class PhysicsWorld final : public FrameStage {
 public:
  explicit PhysicsWorld(Engine& engine);
  ~PhysicsWorld() override;
  PhysicsWorld(const PhysicsWorld&) = delete;
  PhysicsWorld& operator=(const PhysicsWorld&) = delete;

  // The world installed as the running engine's physics, or null.
  [[nodiscard]] static PhysicsWorld* Find();

  vec3 gravity{0.0f, -9.81f, 0.0f};
  // Longest sub-step; a frame of game time is cut into equal sub-steps.
  float maximumStep = 1.0f / 60.0f;

  void Step(float deltaTime) override;

  // The nearest non-trigger collider on the ray within maxDistance.
  [[nodiscard]] std::optional<RaycastHit> Raycast(const Ray& ray, float maxDistance = INFINITE_DISTANCE,
                                                  uint32_t layerMask = ALL_LAYERS, bool hitTriggers = false);
  [[nodiscard]] std::optional<RaycastHit> Raycast(vec3 origin, vec3 direction,
                                                  float maxDistance = INFINITE_DISTANCE,
                                                  uint32_t layerMask = ALL_LAYERS);
  // Through a screen point (pixels, bottom-left origin) of a camera.
  [[nodiscard]] std::optional<RaycastHit> RaycastFromScreen(const Camera& camera, vec2 screenPoint,
                                                            float maxDistance = INFINITE_DISTANCE,
                                                            uint32_t layerMask = ALL_LAYERS);

  // Bodies of the two layers stop colliding (and touching triggers).
  void IgnoreLayerCollision(int layerA, int layerB, bool ignore = true);
  [[nodiscard]] bool GetIgnoreLayerCollision(int layerA, int layerB) const;

  // Puts every body where its object now is.
  void SyncTransforms();
  [[nodiscard]] size_t BodyCount() const;

  // For the components.
  void Register(Collider& collider);
  void Unregister(Collider& collider);
  void RigidbodyChanged(GameObject& object);
  uint32_t MoveController(CharacterController& controller, vec3 motion);

  struct Impl;

 private:
  Engine& engine;
  std::unique_ptr<Impl> impl;
};

// Static forms for game code; they use the installed world and answer "no
// hit" without one.
struct Physics {
  [[nodiscard]] static std::optional<RaycastHit> Raycast(const Ray& ray,
                                                         float maxDistance = INFINITE_DISTANCE,
                                                         uint32_t layerMask = ALL_LAYERS);
  [[nodiscard]] static std::optional<RaycastHit> Raycast(vec3 origin, vec3 direction,
                                                         float maxDistance = INFINITE_DISTANCE,
                                                         uint32_t layerMask = ALL_LAYERS);
  static void IgnoreLayerCollision(int layerA, int layerB, bool ignore = true);
};

// Makes a physics world the engine's physics stage; keep it alive while the
// engine runs (destroying it unhooks it).
[[nodiscard]] std::unique_ptr<PhysicsWorld> InstallPhysics(Engine& engine);

}  // namespace platform

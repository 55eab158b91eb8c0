#include "scenes/RoomParticles.h"

#include "platform/render/ParticleSystem.h"
#include "platform/render/Texture.h"
#include "room/TouchManager.h"

#include <fmt/format.h>

#include <string_view>

namespace scenes {
namespace {

using namespace platform;

struct ParticleLook {
  const char* name;
  const char* texture;
  vec4 color;
  vec2 size, speed, lifetime;
  float gravity, drag, endSize, endAlpha;
  ParticleShape shape;
  int burst;
  float radius = 0.12f;
  bool additive = false;
  vec3 offset{0.0f};  // of a part of the effect, from the effect's origin
};

// The four effects of the room, sized for a wumble (0.625 m tall). The
// effect's own system is the one the touch sets the count of; the parts
// below it add their sparkle and play on their own.
const ParticleLook kParticles[] = {
    // A mark of surprise that jumps up over the head.
    {"Particle_shock",
     "Shock",
     {1.0f, 0.95f, 0.55f, 1.0f},
     {0.3f, 0.3f},
     {1.7f, 1.9f},
     {0.7f, 0.7f},
     0.0f,
     3.2f,
     1.5f,
     0.3f,
     ParticleShape::Point,
     1},
    // A clear burst of mist round the body.
    {"Particle_spray",
     "Spray",
     {0.8f, 0.93f, 1.0f, 0.95f},
     {0.09f, 0.16f},
     {0.9f, 1.7f},
     {0.5f, 0.9f},
     0.05f,
     1.8f,
     2.6f,
     0.0f,
     ParticleShape::Sphere,
     20,
     0.22f},
    // One big puff where the wumble was.
    {"Particle_smoke",
     "Smoke",
     {1.0f, 1.0f, 1.0f, 0.95f},
     {0.9f, 0.9f},
     {0.1f, 0.2f},
     {1.2f, 1.2f},
     -0.02f,
     1.0f,
     2.4f,
     0.0f,
     ParticleShape::Point,
     1},
    // Drops of sweat that fall off.
    {"Particle_sweat",
     "Sweat",
     {0.6f, 0.85f, 1.0f, 1.0f},
     {0.07f, 0.12f},
     {0.7f, 1.2f},
     {0.6f, 0.9f},
     0.4f,
     0.0f,
     1.0f,
     0.3f,
     ParticleShape::Sphere,
     6,
     0.2f},
};

struct ParticlePart {
  const char* effect;
  ParticleLook look;
};

// What each effect adds to its own system: a ring of sparkles round the
// surprise, glints in the spray, and for the pop a burst of hearts, a flash
// of light and a shower of sparkles.
const ParticlePart kParts[] = {
    {"Particle_shock",
     {"Sparkle",
      "Sparkle",
      {1.0f, 0.95f, 0.6f, 1.0f},
      {0.08f, 0.14f},
      {1.2f, 1.8f},
      {0.35f, 0.6f},
      0.0f,
      3.0f,
      0.3f,
      0.0f,
      ParticleShape::Sphere,
      10,
      0.05f,
      true,
      {0.0f, 0.5f, 0.0f}}},
    {"Particle_spray",
     {"Sparkle",
      "Sparkle",
      {0.85f, 0.95f, 1.0f, 1.0f},
      {0.06f, 0.12f},
      {0.6f, 1.3f},
      {0.4f, 0.8f},
      -0.02f,
      2.0f,
      0.2f,
      0.0f,
      ParticleShape::Sphere,
      12,
      0.25f,
      true,
      {0.0f, 0.3f, 0.0f}}},
    {"Particle_smoke",
     {"Hearts",
      "Heart",
      {1.0f, 0.55f, 0.7f, 1.0f},
      {0.16f, 0.26f},
      {1.6f, 2.6f},
      {0.8f, 1.1f},
      0.12f,
      2.2f,
      0.6f,
      0.0f,
      ParticleShape::Sphere,
      14,
      0.1f,
      false,
      {0.0f, 0.35f, 0.0f}}},
    {"Particle_smoke",
     {"Flash",
      "Sparkle",
      {1.0f, 0.96f, 0.8f, 1.0f},
      {1.0f, 1.0f},
      {0.0f, 0.0f},
      {0.3f, 0.3f},
      0.0f,
      0.0f,
      2.2f,
      0.0f,
      ParticleShape::Point,
      1,
      0.0f,
      true,
      {0.0f, 0.35f, 0.0f}}},
    {"Particle_smoke",
     {"Sparkle",
      "Sparkle",
      {1.0f, 0.9f, 0.55f, 1.0f},
      {0.07f, 0.14f},
      {1.8f, 3.0f},
      {0.5f, 0.9f},
      0.05f,
      2.5f,
      0.3f,
      0.0f,
      ParticleShape::Sphere,
      18,
      0.1f,
      true,
      {0.0f, 0.35f, 0.0f}}},
};

void SetUp(ParticleSystem& ps, const ParticleLook& look) {
  ps.duration = look.lifetime.y;
  ps.looping = false;
  ps.playOnAwake = true;
  ps.maxParticles = look.burst;
  ps.bursts = {{0.0f, look.burst}};
  ps.startColor = look.color;
  ps.startSize = look.size;
  ps.startSpeed = look.speed;
  ps.startLifetime = look.lifetime;
  ps.gravityModifier = look.gravity;
  ps.drag = look.drag;
  ps.endSize = look.endSize;
  ps.endAlpha = look.endAlpha;
  ps.shape = look.shape;
  ps.shapeRadius = look.radius;
  ps.additive = look.additive;
  ps.texture = Texture::LoadCached(AssetPath(fmt::format("textures/Particles/{}.png", look.texture)));
}

GameObject& MakeParticleTemplate(World& world, const ParticleLook& look) {
  GameObject& o = world.CreateTemplate(look.name);
  SetUp(o.AddComponent<ParticleSystem>(), look);
  for (const ParticlePart& part : kParts) {
    if (std::string_view(part.effect) != look.name) continue;
    GameObject& child = world.CreateObject(part.look.name, &o);
    child.transform.SetLocalPosition(part.look.offset);
    auto& ps = child.AddComponent<ParticleSystem>();
    SetUp(ps, part.look);
    // A seed of its own: the sparkle must not draw from the game's one
    // generator, whose sequence the game's rules share.
    ps.seed = static_cast<uint32_t>(&part - kParts) + 1u;
  }
  o.AddComponent<DeleteParticle>();
  return o;
}

}  // namespace

RoomParticles MakeRoomParticles(World& world) {
  RoomParticles p;
  p.shock = &MakeParticleTemplate(world, kParticles[0]);
  p.spray = &MakeParticleTemplate(world, kParticles[1]);
  p.smoke = &MakeParticleTemplate(world, kParticles[2]);
  p.sweat = &MakeParticleTemplate(world, kParticles[3]);
  return p;
}

}  // namespace scenes

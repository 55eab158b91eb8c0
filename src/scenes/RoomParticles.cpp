#include "scenes/RoomParticles.h"

#include "platform/render/ParticleSystem.h"
#include "platform/render/Texture.h"
#include "room/TouchManager.h"

#include <fmt/format.h>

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
};

// The four effects of the room, sized for a wumble (a quarter metre tall).
constexpr ParticleLook kParticles[] = {
    // A mark of surprise that pops over the head.
    {"Particle_shock",
     "Shock",
     {1.0f, 0.95f, 0.55f, 1.0f},
     {0.12f, 0.12f},
     {0.25f, 0.3f},
     {0.6f, 0.6f},
     0.0f,
     3.0f,
     1.4f,
     0.2f,
     ParticleShape::Point,
     1},
    // A cloud of fine mist.
    {"Particle_spray",
     "Spray",
     {0.85f, 0.95f, 1.0f, 0.9f},
     {0.03f, 0.06f},
     {0.3f, 0.7f},
     {0.4f, 0.8f},
     0.05f,
     1.5f,
     3.0f,
     0.0f,
     ParticleShape::Sphere,
     20},
    // One big puff where the wumble was.
    {"Particle_smoke",
     "Smoke",
     {1.0f, 1.0f, 1.0f, 0.95f},
     {0.3f, 0.3f},
     {0.05f, 0.1f},
     {0.9f, 0.9f},
     -0.02f,
     1.0f,
     2.2f,
     0.0f,
     ParticleShape::Point,
     1},
    // Drops of sweat that fall off.
    {"Particle_sweat",
     "Sweat",
     {0.6f, 0.85f, 1.0f, 1.0f},
     {0.03f, 0.05f},
     {0.3f, 0.5f},
     {0.6f, 0.9f},
     0.4f,
     0.0f,
     1.0f,
     0.3f,
     ParticleShape::Sphere,
     6},
};

GameObject& MakeParticleTemplate(World& world, const ParticleLook& look) {
  GameObject& o = world.CreateTemplate(look.name);
  auto& ps = o.AddComponent<ParticleSystem>();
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
  ps.shapeRadius = 0.05f;
  ps.texture = Texture::LoadCached(AssetPath(fmt::format("textures/Particles/{}.png", look.texture)));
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

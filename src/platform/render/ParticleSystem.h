#pragma once
// A particle effect (shock, spray, smoke, sweat): bursts and a steady rate
// of billboards that fly, fall, grow or shrink and fade. Simulated on game
// time in the object's Update; particles live in world space.

#include "platform/Object.h"
#include "platform/render/Texture.h"

#include <memory>
#include <random>
#include <vector>

namespace platform {

struct ParticleBurst {
  float time = 0.0f;  // seconds after the start of the cycle
  int count = 10;
};

struct Particle {
  vec3 position{0.0f};
  vec3 velocity{0.0f};
  float age = 0.0f, lifetime = 1.0f;
  float size = 0.1f;
  float rotation = 0.0f, spin = 0.0f;  // degrees, degrees per second
  vec4 color{1.0f};
};

enum class ParticleShape { Sphere, Cone, Point };

class ParticleSystem : public Behaviour<ParticleSystem> {
  WUMBLES_COMPONENT(ParticleSystem)

 public:
  float duration = 1.0f;  // one cycle, seconds
  bool looping = false;
  bool playOnAwake = true;
  int maxParticles = 100;
  float rateOverTime = 0.0f;  // particles per second while playing
  std::vector<ParticleBurst> bursts;
  vec2 startLifetime{1.0f, 1.0f};  // min, max seconds
  vec2 startSpeed{1.0f, 2.0f};
  vec2 startSize{0.1f, 0.2f};
  vec2 startSpin{0.0f, 0.0f};
  vec4 startColor{1.0f};
  float gravityModifier = 0.0f;  // times 9.81 m/s² downward
  float drag = 0.0f;             // share of the speed lost per second
  float endSize = 1.0f;          // size factor at the end of life
  float endAlpha = 0.0f;         // alpha factor at the end of life
  ParticleShape shape = ParticleShape::Sphere;
  float shapeRadius = 0.1f;
  float coneAngle = 25.0f;           // degrees about the object's forward
  std::shared_ptr<Texture> texture;  // empty: a soft round dot
  bool additive = false;
  uint32_t seed = 0;  // 0: one drawn from the game's generator

  void Play();
  // Stops emitting; living particles run out unless clear is set.
  void Stop(bool clear = false);
  void Clear() { particles.clear(); }
  // Advances the effect by seconds; restart starts a fresh cycle first.
  void Simulate(float seconds, bool restart = false);
  [[nodiscard]] bool IsPlaying() const { return playing; }
  // Emitting or still showing particles.
  [[nodiscard]] bool IsAlive() const { return playing || !particles.empty(); }
  [[nodiscard]] int ParticleCount() const { return static_cast<int>(particles.size()); }
  [[nodiscard]] const std::vector<Particle>& Particles() const { return particles; }
  // Emits count particles now (within maxParticles).
  void Emit(int count);

  void Awake() override;
  void Update() override;

 private:
  void SeedOnce();
  void Step(float dt);
  std::vector<Particle> particles;
  std::mt19937 rng;
  bool seeded = false;
  bool playing = false;
  float cycleTime = 0.0f;
  float emitCarry = 0.0f;
  size_t nextBurst = 0;
};

}  // namespace platform

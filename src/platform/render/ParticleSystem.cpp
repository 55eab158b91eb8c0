/*
 * Moves, ages and emits particles on the CPU, following a cycle clock. Update and Simulate both
 * feed Step, which first advances the living particles and then, while playing, calls Emit for due
 * bursts and for the steady rate. One generator, seeded by SeedOnce before the first draw, gives
 * the random values, so the order of the draws decides the result.
 */
#include "platform/render/ParticleSystem.h"

#include "platform/Engine.h"

#include <algorithm>
#include <cmath>

namespace platform {

void ParticleSystem::Awake() {
  if (playOnAwake) Play();
}

void ParticleSystem::SeedOnce() {
  if (seeded) return;
  // Without a seed of its own, the burst draws its seed from the game's one
  // generator, so a run with --seed (or a test's fresh engine) repeats exactly.
  rng.seed(seed ? seed : static_cast<uint32_t>(Engine::Get().random.RangeLong(1, int64_t{1} << 32)));
  seeded = true;
}

void ParticleSystem::Play() {
  SeedOnce();
  // Play during a cycle changes nothing; a stopped effect starts again from time 0, and particles
  // still alive stay.
  if (!playing) {
    cycleTime = 0.0f;
    nextBurst = 0;
    emitCarry = 0.0f;
  }
  playing = true;
}

void ParticleSystem::Stop(bool clear) {
  playing = false;
  if (clear) particles.clear();
}

void ParticleSystem::Simulate(float seconds, bool restart) {
  if (restart) {
    particles.clear();
    playing = false;
    Play();
  }
  // Fixed sub-steps keep a long simulate the same as many frames.
  constexpr float kStep = 1.0f / 60.0f;
  // 0.04 s runs as 1/60, 1/60 and about 0.0067 s; the small threshold keeps a rounding leftover
  // from making another step.
  while (seconds > 1e-6f) {
    const float dt = std::min(seconds, kStep);
    Step(dt);
    seconds -= dt;
  }
}

void ParticleSystem::Update() {
  if (!IsAlive()) return;
  Step(Engine::Get().time.deltaTime);
}

void ParticleSystem::Emit(int count) {
  SeedOnce();
  std::uniform_real_distribution<float> unit(0.0f, 1.0f);
  auto range = [&](vec2 r) { return r.x + (r.y - r.x) * unit(rng); };
  const Transform& t = transform();
  const vec3 origin = t.Position();
  for (int i = 0; i < count && static_cast<int>(particles.size()) < maxParticles; ++i) {
    Particle p;
    vec3 dir;
    vec3 offset(0.0f);
    if (shape == ParticleShape::Cone) {
      // The square root spreads directions more evenly over the cone instead of crowding its axis:
      // a draw of 0.25 gives half of coneAngle. The value of around serves direction and offset
      // alike, so a particle starts on the side it leans to.
      const float angle = glm::radians(coneAngle) * std::sqrt(unit(rng));
      const float around = unit(rng) * 6.2831853f;
      dir = t.Rotation() *
            vec3(std::sin(angle) * std::cos(around), std::sin(angle) * std::sin(around), std::cos(angle));
      offset = t.Rotation() * vec3(std::cos(around), std::sin(around), 0.0f) * (shapeRadius * unit(rng));
    } else {
      // A uniform direction on the sphere.
      const float z = unit(rng) * 2.0f - 1.0f, a = unit(rng) * 6.2831853f, r = std::sqrt(1.0f - z * z);
      dir = vec3(r * std::cos(a), r * std::sin(a), z);
      if (shape == ParticleShape::Sphere) offset = dir * (shapeRadius * unit(rng));
    }
    p.position = origin + offset;
    p.velocity = dir * range(startSpeed);
    p.lifetime = std::max(0.01f, range(startLifetime));
    p.size = range(startSize);
    p.spin = range(startSpin);
    p.rotation = unit(rng) * 360.0f;
    p.color = startColor;
    particles.push_back(p);
  }
}

void ParticleSystem::Step(float dt) {
  if (dt <= 0) return;
  // Age and move what is alive.
  const vec3 gravity(0.0f, -9.81f * gravityModifier, 0.0f);
  for (Particle& p : particles) {
    p.age += dt;
    p.velocity += gravity * dt;
    // The floor stops a large drag from reversing the motion: drag 20 at dt 0.1 would give a
    // factor of -1.
    if (drag > 0) p.velocity *= std::max(0.0f, 1.0f - drag * dt);
    p.position += p.velocity * dt;
    p.rotation += p.spin * dt;
  }
  std::erase_if(particles, [](const Particle& p) { return p.age >= p.lifetime; });
  if (!playing) return;
  // Emit for this step of the cycle.
  cycleTime += dt;
  // nextBurst counts in time order, so bursts may be listed in any order.
  std::vector<ParticleBurst> sorted = bursts;
  std::sort(sorted.begin(), sorted.end(), [](const auto& a, const auto& b) { return a.time < b.time; });
  while (nextBurst < sorted.size() && sorted[nextBurst].time <= cycleTime) Emit(sorted[nextBurst++].count);
  if (rateOverTime > 0) {
    // Fractions carry over: 1.5 due emits 1 and leaves 0.5 for the next step, so low rates still
    // emit.
    emitCarry += rateOverTime * dt;
    const int n = static_cast<int>(emitCarry);
    emitCarry -= static_cast<float>(n);
    Emit(n);
  }
  if (cycleTime >= duration) {
    if (looping) {
      // Keeping the overshoot holds the rhythm: with duration 1, a clock of 1.01 becomes 0.01, and
      // a burst at time 0 fires in this same step.
      cycleTime -= duration;
      nextBurst = 0;
      while (nextBurst < sorted.size() && sorted[nextBurst].time <= cycleTime)
        Emit(sorted[nextBurst++].count);
    } else {
      playing = false;
    }
  }
}

}  // namespace platform

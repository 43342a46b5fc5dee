// Emission and simulation of particles.
#include "platform/render/ParticleSystem.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "platform/core/Log.h"
#include "platform/core/Time.h"

namespace rw {
namespace {

// Spawns particles in a cone and moves them with gravity and drag. Play sends out a burst and, for
// looping systems, lets Simulate emit a steady stream; both go through Emit, which keeps within
// Capacity. Update advances particles_ by the frame time, and dead particles are removed in the
// same pass.
constexpr float kGravity = 9.81f;
constexpr int kMaxCapacity = 20000;
constexpr float kTau = 2 * std::numbers::pi_v<float>;

}  // namespace

RW_COMPONENT(ParticleSystem) {
  t.Op("Play", &ParticleSystem::Play);
  t.Op("Stop", &ParticleSystem::Stop);
  t.Op("Clear", &ParticleSystem::Clear);
}

void ParticleSystem::Awake() {
  // Each system gets its own sequence, so effects never disturb the game's seeded random numbers.
  static uint32_t systemsMade = 0;
  randomState_ += 0x6d2b79f5u * ++systemsMade;
  // Zero would stay zero through the shifts and xors of Random01, giving the same number forever.
  if (randomState_ == 0) randomState_ = 1;
  if (maxParticles < 1 || maxParticles > kMaxCapacity) {
    Log::Warn("{}: ParticleSystem maxParticles {} is outside 1..{}; using {}", gameObject().Path(), maxParticles,
              kMaxCapacity, Capacity());
  }
  particles_.reserve(static_cast<size_t>(Capacity()));
  if (playOnAwake) Play();
}

// The limit is clamped at each use; the field itself keeps the value it was given.
int ParticleSystem::Capacity() const { return std::clamp(maxParticles, 1, kMaxCapacity); }

// Advances a xorshift state and keeps its top 24 bits, which a float holds exactly, so the result
// can be 0 but never 1.
float ParticleSystem::Random01() {
  randomState_ ^= randomState_ << 13;
  randomState_ ^= randomState_ >> 17;
  randomState_ ^= randomState_ << 5;
  return static_cast<float>(randomState_ >> 8) / static_cast<float>(1u << 24);
}

// Living particles stay. Without looping, only the burst comes out.
void ParticleSystem::Play() {
  emitting_ = looping;
  emitCarry_ = 0;
  Emit(burstCount);
}

void ParticleSystem::Stop() { emitting_ = false; }

void ParticleSystem::Clear() { particles_.clear(); }

void ParticleSystem::Emit(int count) {
  const Transform& t = transform();
  const Vec3 origin = t.position();
  const Vec3 axis = SafeNormalize(t.TransformDirection(direction));
  // Near the vertical the cross product with up shrinks towards zero and can't be normalised
  // reliably, so a fixed side is used.
  const Vec3 side = std::abs(axis.y) < 0.99f ? glm::normalize(glm::cross(axis, kUp)) : kRight;
  const Vec3 other = glm::cross(axis, side);
  const float spread = glm::radians(std::clamp(spreadAngle, 0.0f, 180.0f));
  // What doesn't fit is dropped, not queued: with room for 5 a request for 20 makes 5. Negative
  // room makes none.
  const int room = Capacity() - particleCount();
  for (int i = 0; i < std::min(count, room); ++i) {
    // Uniform over the cone's cap.
    const float cosTheta = 1 - Random01() * (1 - std::cos(spread));
    const float sinTheta = std::sqrt(std::max(0.0f, 1 - cosTheta * cosTheta));
    const float phi = kTau * Random01();
    const Vec3 dir = axis * cosTheta + (side * std::cos(phi) + other * std::sin(phi)) * sinTheta;
    Particle p;
    p.position = origin;
    p.velocity = dir * startSpeed * (1 + speedVariation * (2 * Random01() - 1));
    // The floor also keeps the age / lifetime division in ParticlePass away from zero.
    p.lifetime = std::max(0.01f, lifetime * (1 + lifetimeVariation * (2 * Random01() - 1)));
    p.size = startSize * (0.75f + 0.5f * Random01());
    // The product can round up to the size itself, as 0.99999994 * 3 does; the modulo brings that
    // back to index 0.
    p.color = colors.empty() ? Color{1} : colors[static_cast<size_t>(Random01() * static_cast<float>(colors.size())) %
                                                 colors.size()];
    p.angle = kTau * Random01();
    p.spin = spin * (2 * Random01() - 1);
    p.flutter = kTau * Random01();
    particles_.push_back(p);
  }
}

void ParticleSystem::Update() { Simulate(Time::DeltaTime()); }

void ParticleSystem::Simulate(float dt) {
  if (dt <= 0) return;
  if (emitting_ && emissionRate > 0) {
    // Fractions carry over between frames: 30 per second at 0.05 s gives 1.5, so one is emitted
    // and 0.5 waits; the next frame reaches 2 and emits two.
    emitCarry_ += emissionRate * dt;
    const int whole = static_cast<int>(emitCarry_);
    emitCarry_ -= static_cast<float>(whole);
    Emit(whole);
  }
  // Exponential decay makes two half steps slow a particle as much as one whole step.
  const float damping = std::exp(-std::max(0.0f, drag) * dt);
  const Vec3 fall{0, -kGravity * gravity * dt, 0};
  for (size_t i = 0; i < particles_.size();) {
    Particle& p = particles_[i];
    p.age += dt;
    if (p.age >= p.lifetime) {
      // The last particle fills the gap, so removal is cheap but order is lost. The index stays
      // put, because the moved particle has not been advanced yet.
      p = particles_.back();
      particles_.pop_back();
      continue;
    }
    p.velocity = (p.velocity + fall) * damping;
    p.position += p.velocity * dt;
    p.angle += p.spin * dt;
    p.flutter += 3 * p.spin * dt;
    ++i;
  }
}

}  // namespace rw

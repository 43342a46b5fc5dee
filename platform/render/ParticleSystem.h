// Particle effects: bursts (confetti at the finish, sparkles at checkpoints) and steady streams, simulated on the
// CPU each frame in game time, drawn as camera-facing quads. Works headless: the state is all here.
#pragma once

#include <cstdint>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/InstanceList.h"

namespace rw {

enum class ParticleLook { Confetti, Spark };

template <>
struct EnumNames<ParticleLook> {
  static constexpr std::array<std::pair<ParticleLook, const char*>, 2> kNames{
      {{ParticleLook::Confetti, "Confetti"}, {ParticleLook::Spark, "Spark"}}};
};

struct Particle {
  Vec3 position{0};
  Vec3 velocity{0};
  Color color{1};
  float age = 0;
  float lifetime = 1;
  float size = 0.1f;
  float angle = 0;     // radians, in the view plane
  float spin = 0;      // radians per second
  float flutter = 0;   // phase of the flip, radians
};

class ParticleSystem : public Component {
 public:
  ParticleSystem() : instances_(this) {}

  RW_FIELDS(ParticleSystem);
  RW_FIELD(int, burstCount, 60);     // emitted at once by Play()
  RW_FIELD(float, emissionRate, 0);  // per second while playing (looping streams)
  RW_FIELD(bool, looping, false);
  RW_FIELD(bool, playOnAwake, false);
  RW_FIELD(int, maxParticles, 400);
  RW_FIELD(std::vector<Color>, colors,
           {{1, 0.3f, 0.3f, 1}, {1, 0.85f, 0.2f, 1}, {0.3f, 0.8f, 1, 1}, {0.5f, 1, 0.4f, 1}});
  RW_FIELD(Vec3, direction, {0, 1, 0});  // local; the cone's axis
  RW_FIELD(float, spreadAngle, 35);      // degrees from the axis
  RW_FIELD(float, startSpeed, 7);
  RW_FIELD(float, speedVariation, 0.4f);  // fraction
  RW_FIELD(float, lifetime, 2.5f);
  RW_FIELD(float, lifetimeVariation, 0.3f);  // fraction
  RW_FIELD(float, startSize, 0.16f);
  RW_FIELD(float, gravity, 1);  // times 9.81 m/s² downwards
  RW_FIELD(float, drag, 1.2f);  // per second
  RW_FIELD(float, spin, 6);     // radians per second, at most
  RW_FIELD(ParticleLook, look, ParticleLook::Confetti);

  void Awake() override;
  void Update() override;

  // Starts emitting: a burst of burstCount now, then emissionRate per second while looping.
  void Play();
  // Ends emission; live particles finish their lives.
  void Stop();
  void Clear();
  void Emit(int count);
  // Emitting, or particles still alive.
  bool isPlaying() const { return emitting_ || !particles_.empty(); }
  bool isEmitting() const { return emitting_; }
  int particleCount() const { return static_cast<int>(particles_.size()); }
  const std::vector<Particle>& particles() const { return particles_; }
  // Advances the simulation by dt seconds (Update calls it with the frame's game time).
  void Simulate(float dt);

  static const std::vector<ParticleSystem*>& All() { return InstanceList<ParticleSystem>::All(); }

 private:
  float Random01();
  int Capacity() const;

  std::vector<Particle> particles_;
  bool emitting_ = false;
  float emitCarry_ = 0;
  uint32_t randomState_ = 0x9e3779b9u;
  InstanceList<ParticleSystem> instances_;
};

}  // namespace rw

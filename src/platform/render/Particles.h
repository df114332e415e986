// The particles of the world's emitters: born, moved and faded on the game clock.
#pragma once

#include <cstdint>
#include <unordered_map>
#include <vector>

#include <glm/vec3.hpp>
#include <glm/vec4.hpp>

namespace patrol {

class GameObject;
class ParticleEmitter;

// One emitter as the renderer found it this frame.
struct EmitterView {
  const GameObject* object = nullptr;
  const ParticleEmitter* emitter = nullptr;
  glm::vec3 position{0};
  glm::vec3 forward{0, 0, 1};
};

class Particles {
 public:
  // Moves every particle on to game time `now`, lets the emitters of this frame emit (`share`
  // of their rate) and forgets emitters that are gone. A paused clock holds them all still.
  void update(const std::vector<EmitterView>& emitters, double now, float share);
  // Per particle: position and size, colour, (spin, cover, seed, 0); farthest from `eye` first.
  void instances(const glm::vec3& eye, std::vector<float>& out) const;
  std::size_t count() const;
  // Forgets every particle and emitter (another scene is loaded).
  void clear() { sources_.clear(); }

 private:
  struct Particle {
    glm::vec3 position, velocity;
    float age, life, size, grow, spin, seed;
    int effect;
  };
  struct Source {
    std::vector<Particle> particles;
    glm::vec3 last{0};
    float speed = 0;
    float owed = 0;
    bool seen = false, placed = false;
  };
  // Moves and emits over `dt`; `warming`: making up for a gap, the emitters standing still.
  void step(const std::vector<EmitterView>& emitters, float dt, float share, bool warming);
  float random();
  void emit(Source& source, const EmitterView& view, int effect, float amount);

  std::unordered_map<const GameObject*, Source> sources_;
  double now_ = -1;
  std::uint32_t state_ = 0x9e3779b9u;
};

}  // namespace patrol

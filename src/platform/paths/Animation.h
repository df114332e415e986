// Plays keyframed transform tracks on its object while enabled (a barrier rising, a gait).
#pragma once

#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Slots.h"

namespace patrol {

// Disabling it stops the animation where it stands; enabling it again carries on from there.
// Without `loop` it holds the last keyframe once played through.
class Animation : public Behaviour {
 public:
  PATROL_COMPONENT(Animation)

  // Keyframes of local position, Euler rotation (degrees) and scale; times in seconds of game
  // time, rising. An empty track leaves that part of the transform alone.
  std::vector<float> times;
  std::vector<Vec3> positions;
  std::vector<Vec3> rotations;
  std::vector<Vec3> scales;
  bool loop = false;

  double elapsed() const { return elapsed_; }
  float duration() const { return times.empty() ? 0 : times.back(); }
  bool finished() const { return !loop && !times.empty() && elapsed_ >= times.back(); }
  // Back to the first keyframe (the next update shows it).
  void rewind() { elapsed_ = 0; }

  void inspect(Inspector& in) override {
    PATROL_FIELD(in, times);
    PATROL_FIELD(in, positions);
    PATROL_FIELD(in, rotations);
    PATROL_FIELD(in, scales);
    PATROL_FIELD(in, loop);
  }

 protected:
  void update() override;

 private:
  double elapsed_ = 0;
};

}  // namespace patrol

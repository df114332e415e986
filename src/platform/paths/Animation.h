// Plays keyframed transform tracks on its object while enabled (a barrier rising, a gait).
#pragma once

#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Slots.h"

namespace patrol {

class Animation : public Behaviour {
 public:
  PATROL_COMPONENT(Animation)

  // Keyframes of local position and Euler rotation; times in seconds of game time.
  std::vector<float> times;
  std::vector<Vec3> positions;
  std::vector<Vec3> rotations;
  bool loop = false;

  double elapsed() const { return elapsed_; }

  void inspect(Inspector& in) override {
    PATROL_FIELD(in, times);
    PATROL_FIELD(in, positions);
    PATROL_FIELD(in, rotations);
    PATROL_FIELD(in, loop);
  }

 protected:
  void update() override;

 private:
  double elapsed_ = 0;
};

}  // namespace patrol

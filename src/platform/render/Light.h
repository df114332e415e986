// A directional light (the sun): it shines along its object's forward axis.
#pragma once

#include "platform/core/Component.h"
#include "platform/core/Slots.h"

namespace patrol {

// The renderer uses the first active, enabled light it finds; with none, a default sun from
// above and behind the viewer.
class Light : public Component {
 public:
  PATROL_COMPONENT(Light)

  Color color{1, 0.97f, 0.9f, 1};
  float intensity = 1;
  Color ambient{0.38f, 0.4f, 0.45f, 1};  // light that reaches every surface

  void inspect(Inspector& in) override {
    PATROL_FIELD(in, color);
    PATROL_FIELD(in, intensity);
    PATROL_FIELD(in, ambient);
  }
};

}  // namespace patrol

// A camera component: while enabled, its object's transform is a view the renderer may draw.
#pragma once

#include "platform/core/Component.h"
#include "platform/core/Slots.h"

namespace patrol {

class Camera : public Component {
 public:
  PATROL_COMPONENT(Camera)

  float fieldOfView = 60;  // vertical, degrees
  float nearPlane = 0.1f;
  float farPlane = 800;
  int depth = 0;  // among enabled cameras, the highest depth is the one shown

  void inspect(Inspector& in) override {
    PATROL_FIELD(in, fieldOfView);
    PATROL_FIELD(in, nearPlane);
    PATROL_FIELD(in, farPlane);
    PATROL_FIELD(in, depth);
  }
};

}  // namespace patrol

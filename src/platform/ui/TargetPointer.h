// An arrow at the top of the screen towards the next place to drive to, with its distance.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Slots.h"

namespace patrol {

// The target is the nearest active object carrying an enabled component of one of `targetKinds`
// (the next checkpoint); when there is none, the nearest active object tagged with one of
// `targetTags`. Shown only while the Camera of `driverCamera` is the view, so cut-scenes and
// menus go without it. Distances run along the ground from what the driver camera rides on (its
// parent object), or from the camera itself when it has no parent. Drawn in its object's UiRect,
// or without one centred along the top edge.
class TargetPointer final : public Component {
 public:
  PATROL_COMPONENT(TargetPointer)

  ObjectSlot driverCamera;
  std::vector<std::string> targetKinds{"CheckPoint"};
  std::vector<std::string> targetTags;
  Color color{1, 0.85f, 0.1f, 1};

  struct Reading {
    GameObject* target = nullptr;
    float degrees = 0;  // from the camera's heading to the target, clockwise seen from above
    float metres = 0;   // along the ground
  };
  // What the pointer shows now; nothing when it is hidden.
  std::optional<Reading> read() const;
  // The target as seen from `from`, leaving out `rider` and what it carries; nullptr when there
  // is none.
  GameObject* findTarget(Vec3 from, const GameObject* rider = nullptr) const;

  void inspect(Inspector& in) override {
    PATROL_SLOT(in, driverCamera);
    PATROL_FIELD(in, targetKinds);
    PATROL_FIELD(in, targetTags);
    PATROL_FIELD(in, color);
  }
};

// The angle from the heading `forward` to the point `to` seen from `from`, on the ground plane:
// 0 straight ahead, positive to the right, in -180..180. 0 when either has no horizontal extent.
float groundBearing(Vec3 forward, Vec3 from, Vec3 to);

}  // namespace patrol

// The on-screen steering wheel of the wheel control scheme: dragged round its centre, it springs
// back when let go.
#pragma once

#include "platform/core/Component.h"
#include "platform/core/Slots.h"

namespace patrol {

struct UiBox;

// Sits on an object with a UiRect (the wheel is the largest circle inside it). Shown only while
// the scene's ControlScheme is the wheel scheme; the window then steers with
// `ControlScheme::steerFromTouch` of its angle instead of the left and right buttons.
class SteeringWheel final : public Behaviour {
 public:
  PATROL_COMPONENT(SteeringWheel)

  float maxDegrees = 180;   // how far it turns either way
  float returnSpeed = 540;  // degrees per second it springs back once let go
  Color color{0.95f, 0.95f, 0.95f, 0.85f};

  // Clockwise positive, as the player sees it.
  float degrees() const { return degrees_; }
  bool grabbed() const { return grabbed_; }

  // A pointer at (x, y) window pixels takes hold of the wheel laid out in `box`, turns it as it
  // goes round the centre, and lets go. Near the centre the pointer's angle means nothing, so
  // movement there is ignored.
  void grab(const UiBox& box, float x, float y);
  void drag(const UiBox& box, float x, float y);
  void release();

  void inspect(Inspector& in) override {
    PATROL_FIELD(in, maxDegrees);
    PATROL_FIELD(in, returnSpeed);
    PATROL_FIELD(in, color);
  }

 protected:
  // Springs back towards straight ahead while nobody holds it (game time, so a pause holds it).
  void update() override;

 private:
  bool pointerAngle(const UiBox& box, float x, float y, float& degrees) const;

  float degrees_ = 0;
  bool grabbed_ = false;
  bool hasLast_ = false;
  float last_ = 0;  // the pointer's angle round the centre at the last grab or drag
};

}  // namespace patrol

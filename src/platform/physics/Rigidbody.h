// A physics body on an object. Game code touches only its linear drag (10 holds a vehicle, 0
// releases it); the physics world owns the simulation behind it.
#pragma once

#include "platform/core/Component.h"
#include "platform/core/Slots.h"

namespace patrol {

class Rigidbody : public Component {
 public:
  PATROL_COMPONENT(Rigidbody)

  enum class Type { Static, Kinematic, Dynamic };

  float mass = 1;
  bool isKinematic = false;  // moved by its transform (path followers), pushes dynamic bodies
  bool useGravity = true;
  // Only turns about the world's up axis: a motorbike's chassis, whose lean is drawn instead.
  bool keepUpright = false;
  float angularDrag = 0.05f;  // like the linear drag, for the spin
  Vec3 velocity;              // metres per second, world space
  Vec3 angularVelocity;       // radians per second, world space

  Type type() const { return isKinematic ? Type::Kinematic : Type::Dynamic; }
  float linearDrag() const { return drag_; }
  // Game-facing: traced. Each physics step multiplies the velocity by max(0, 1 - drag * step).
  void setLinearDrag(float drag);
  void setLinearDragQuiet(float drag) { drag_ = drag; }

  void inspect(Inspector& in) override {
    PATROL_FIELD(in, mass);
    PATROL_FIELD(in, isKinematic);
    PATROL_FIELD(in, useGravity);
    PATROL_FIELD(in, keepUpright);
    PATROL_FIELD(in, angularDrag);
    in.field("drag", drag_);
  }

 protected:
  void onEnable() override;
  void onDisable() override;
  void onDestroy() override;

 private:
  float drag_ = 0;
};

}  // namespace patrol

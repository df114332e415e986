// A driving camera that trails its target from behind and above, catching up with a lag.
#pragma once

#include <optional>

#include "platform/core/Component.h"
#include "platform/core/Slots.h"

namespace patrol {

// Put it on the object of a driving Camera (usually a child of the vehicle, so the scripts that
// switch that camera find it where they always did). Each frame, after the vehicles have moved,
// it places its object in world space: `distance` behind the target along the target's heading,
// `height` above it, looking at the point `lookHeight` above the target. Position and heading
// catch up with their goals over `lag` and `turnLag` seconds of game time, so the view is the
// same at any frame rate and stands still while the game is paused. It snaps into place when
// enabled and when the target jumps further than `snapDistance` in one frame (a reset or a
// teleport), and never goes below `groundHeight + clearance`. The Camera on its object widens its
// view with the target's speed, by `speedWidening` degrees at 30 m/s; `bearing` swings it round
// from straight behind, to see the vehicle from a quarter.
class ChaseCamera : public Behaviour {
 public:
  PATROL_COMPONENT(ChaseCamera)

  ObjectSlot target;        // what it follows; unbound: its object's parent
  float bearing = 0;        // degrees round the target from straight behind, towards its right
  float distance = 7;       // metres behind the target
  float height = 3;         // metres above the target
  float lookHeight = 1.2f;  // metres above the target's origin that the view centres on
  float lag = 0.12f;        // seconds for the position to catch up (time constant)
  float turnLag = 0.35f;    // seconds for the heading to catch up (time constant)
  float snapDistance = 10;  // a target jump longer than this in one frame snaps the camera
  float groundHeight = 0;   // the ground's level under the drive
  float clearance = 0.5f;   // the least height of the camera above the ground
  float speedWidening = 8;  // degrees the camera's view widens by at 30 m/s (and more)

  void inspect(Inspector& in) override {
    PATROL_SLOT(in, target);
    PATROL_FIELD(in, bearing);
    PATROL_FIELD(in, distance);
    PATROL_FIELD(in, height);
    PATROL_FIELD(in, lookHeight);
    PATROL_FIELD(in, lag);
    PATROL_FIELD(in, turnLag);
    PATROL_FIELD(in, snapDistance);
    PATROL_FIELD(in, groundHeight);
    PATROL_FIELD(in, clearance);
    PATROL_FIELD(in, speedWidening);
  }

  // Puts the camera at its resting place behind the target now, with no lag.
  void snap();
  // What it follows: the bound target, else its object's parent.
  GameObject* targetObject() const;
  // Looks along the ground from the target towards `place` instead of along the target's
  // heading (nullopt: the heading again).
  void face(std::optional<Vec3> place) { facing_ = place; }

 protected:
  void onEnable() override { placed_ = false; }
  void lateUpdate() override;

 private:
  Vec3 aim(const GameObject& t) const;
  Vec3 restingEye(Vec3 targetPosition, float yawDegrees) const;
  void place(Vec3 targetPosition);
  void widen();

  bool placed_ = false;
  Vec3 eye_;           // the smoothed eye, before the ground clamp
  Vec3 eyeGoal_;       // the goal of the last frame
  float yaw_ = 0;      // the smoothed heading, degrees (not wrapped)
  float yawGoal_ = 0;  // the heading goal of the last frame, unwrapped next to yaw_
  Vec3 lastTarget_;
  float speed_ = 0;             // the target's smoothed speed, m/s
  float baseFieldOfView_ = -1;  // the camera's own, before widening; -1: not yet read
  std::optional<Vec3> facing_;  // where it looks from the target instead of its heading
};

// Beside a ChaseCamera whose view several vehicles share, only one of them out at a time (the
// station entry shot, for the motorbike or the car): points the camera's target at the first of
// `vehicles` that is active, when the view is shown and on every frame after, looking from it
// towards the nearest active one of `facing` (the gate it stands at) rather than where it points.
class ChaseTargets : public Behaviour {
 public:
  PATROL_COMPONENT(ChaseTargets)

  ObjectListSlot vehicles;
  ObjectListSlot facing;

  void inspect(Inspector& in) override {
    PATROL_SLOT(in, vehicles);
    PATROL_SLOT(in, facing);
  }

  void choose();

 protected:
  void onEnable() override { choose(); }
  void update() override { choose(); }
};

}  // namespace patrol

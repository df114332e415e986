// Moves its object along a designer-laid path while enabled; the movement switch pauses it in
// place (keeping its place on the path) while the component stays enabled.
#pragma once

#include <limits>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Slots.h"

namespace patrol {

class Path;

class PathFollower : public Behaviour {
 public:
  PATROL_COMPONENT(PathFollower)

  ObjectSlot path;          // an object carrying a Path
  float speed = 8;          // metres per second of game time (negative runs the path backwards)
  bool loop = true;         // at the end: start over (true) or stop there (false)
  float startDistance = 0;  // metres along the path where the object starts

  bool moving() const { return moving_; }
  // Game-facing movement switch: traced.
  void setMovement(bool on);
  void setMovementQuiet(bool on) { moving_ = on; }
  float distance() const { return distance_; }
  void setDistance(float d) {
    distance_ = d;
    finished_ = false;
  }
  bool finished() const { return finished_; }
  // Puts the object at its start distance on the path now rather than when it starts (a scene
  // built in code places its bodies before the physics world takes them in). Once only.
  void placeAtStart();
  // True while something dynamic stands in its way (it waits rather than shove it).
  bool blocked() const { return blocked_; }

  void inspect(Inspector& in) override {
    PATROL_SLOT(in, path);
    PATROL_FIELD(in, speed);
    PATROL_FIELD(in, loop);
    PATROL_FIELD(in, startDistance);
    in.field("moving", moving_);
  }

 protected:
  void start() override;
  void update() override;

 private:
  Path* pathComponent() const;
  void place(const Path& p);

  bool moving_ = true;
  bool placed_ = false;
  bool finished_ = false;
  bool blocked_ = false;
  float distance_ = 0;
  // The path's direction at the distance it was last placed at (NaN: not placed yet).
  Vec3 pathDirection_;
  float directionAt_ = std::numeric_limits<float>::quiet_NaN();
  // The facing last made, and the heading it was made from.
  Quat facing_;
  Vec3 facingFrom_;
  bool facingKnown_ = false;
};

// The points of a path, in the path object's local space; optionally smoothed as a curve.
class Path : public Component {
 public:
  PATROL_COMPONENT(Path)

  std::vector<Vec3> points;
  bool smooth = false;  // a Catmull-Rom curve through the points instead of straight legs
  bool closed = false;  // the last point joins the first

  // World-space point and heading at a distance along the path (clamped, or wrapped if closed).
  Vec3 pointAt(float distance) const;
  Vec3 directionAt(float distance) const;
  // Both at once (what a follower needs each frame).
  void poseAt(float distance, Vec3& point, Vec3& direction) const;
  float length() const;

  void inspect(Inspector& in) override {
    PATROL_FIELD(in, points);
    PATROL_FIELD(in, smooth);
    PATROL_FIELD(in, closed);
  }

 private:
  friend class PathFollower;
  void rebuild() const;
  // poseAt on samples already brought up to date (by length(), say).
  void poseOnSamples(float distance, Vec3& point, Vec3& direction) const;
  float wrap(float d) const;
  // pointAt and directionAt on samples already brought up to date.
  Vec3 pointOnSamples(float d) const;
  Vec3 directionOnSamples(float d) const;
  mutable std::vector<Vec3> samples_;  // world-space polyline (smoothed if asked)
  mutable std::vector<float> cumulative_;
  // What the samples were built from; any change rebuilds them.
  mutable std::vector<Vec3> builtPoints_;
  mutable Vec3 builtPosition_, builtScale_;
  mutable Quat builtRotation_;
  mutable bool builtSmooth_ = false, builtClosed_ = false, built_ = false;
};

}  // namespace patrol

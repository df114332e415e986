// What blocks the line between two points: asked by the cameras, answered by the physics.
#pragma once

#include <optional>

#include "platform/core/Math.h"

namespace patrol {

class GameObject;

// A runtime service (runtime.service<SightLine>()); absent when there is no physics.
class SightLine {
 public:
  virtual ~SightLine() = default;
  // The first solid point from `from` towards `to` (triggers and `ignore`'s own colliders aside);
  // nothing if the line is clear. Reads the world, changes nothing.
  virtual std::optional<Vec3> firstBlock(Vec3 from, Vec3 to, const GameObject* ignore) const = 0;
};

}  // namespace patrol

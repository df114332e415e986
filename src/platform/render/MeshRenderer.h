// A solid primitive shape drawn at its object, sized by the object's scale.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "platform/core/Component.h"
#include "platform/core/Slots.h"

namespace patrol {

// At scale 1 every shape fits the unit cube around the object's origin: a box of 1 x 1 x 1, a
// sphere of diameter 1, a cylinder and a cone of diameter 1 and height 1 along the object's up
// axis (the cone's tip up), a capsule of height 1 and diameter 0.5, a plane of 1 x 1 lying
// flat, facing up, and a wedge: a prism along z whose end faces are the triangle from the
// bottom edges at x -0.5 and 0.5 up to a ridge at the top (a gable roof, a ramp cut in two).
enum class MeshShape { Box, Sphere, Cylinder, Plane, Capsule, Cone, Wedge };
inline constexpr int kMeshShapeCount = 7;

std::optional<MeshShape> parseMeshShape(std::string_view name);

class MeshRenderer : public Component {
 public:
  PATROL_COMPONENT(MeshRenderer)

  std::string shape = "box";  // box, sphere, cylinder, plane, capsule, cone or wedge
  Color color{0.8f, 0.8f, 0.8f, 1};

  void inspect(Inspector& in) override {
    PATROL_FIELD(in, shape);
    PATROL_FIELD(in, color);
  }
};

}  // namespace patrol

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
// bottom edges at x -0.5 and 0.5 up to a ridge at the top (a gable roof, a ramp cut in two),
// and a rounded box: a box whose edges are bevelled (a car's body).
enum class MeshShape { Box, Sphere, Cylinder, Plane, Capsule, Cone, Wedge, Rounded };
inline constexpr int kMeshShapeCount = 8;

std::optional<MeshShape> parseMeshShape(std::string_view name);

// What a surface is made of: the shaders draw its grain, markings and shine from where it is in
// the world, so no picture files are needed. `plain` is paint on a flat surface.
enum class Material {
  Plain,
  Asphalt,
  Paint,     // road markings
  Pavement,  // paving slabs with a kerb along the road
  Grass,
  Dirt,
  Bark,
  Leaves,
  Facade,  // a building's walls with rows of windows (lit at night) and a flat roof
  Roof,    // roof tiles
  Glass,
  Metal,
  Lamp,      // gives light: lamps, tail lights, a light bar
  CarPaint,  // glossy
  Fur,
  Cloth,
};
inline constexpr int kMaterialCount = 16;

std::optional<Material> parseMaterial(std::string_view name);

class MeshRenderer : public Component {
 public:
  PATROL_COMPONENT(MeshRenderer)

  std::string shape = "box";  // box, sphere, cylinder, plane, capsule, cone, wedge or rounded
  Color color{0.8f, 0.8f, 0.8f, 1};
  // plain, asphalt, paint, pavement, grass, dirt, bark, leaves, facade, roof, glass, metal,
  // lamp, carpaint, fur or cloth; empty: plain
  std::string material;

  void inspect(Inspector& in) override {
    PATROL_FIELD(in, shape);
    PATROL_FIELD(in, color);
    PATROL_FIELD(in, material);
  }
};

}  // namespace patrol

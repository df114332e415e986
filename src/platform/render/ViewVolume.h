// What a camera can show: its view frustum, cut off where the haze has swallowed everything.
#pragma once

#include <array>

#include "platform/core/Math.h"

namespace patrol {

class Camera;

// Shapes wholly outside it need not be drawn: off screen, or so far away that the haze paints
// them in the sky's colour, which is what the screen shows there anyway.
class ViewVolume {
 public:
  // The volume of `camera` seen through a screen `aspect` (width / height) wide.
  ViewVolume(const Camera& camera, float aspect);

  // False only when the sphere lies wholly outside.
  bool mayShow(Vec3 centre, float radius) const;
  // False only when the sphere, swept `length` along the unit `direction` (the way the sun's
  // light goes on past a shape), lies wholly outside the frustum: then the shape shades nothing
  // the camera sees. The haze is not counted, as a shadow still darkens what it half hides.
  bool mayShade(Vec3 centre, float radius, Vec3 direction, float length) const;
  // The bounding sphere's radius of a primitive shape drawn at `scale` (each shape fits the
  // unit cube).
  static float boundingRadius(Vec3 scale) { return 0.5f * scale.length(); }

 private:
  struct Plane {
    Vec3 normal;  // unit, pointing inwards
    float offset = 0;
  };
  std::array<Plane, 6> planes_{};
  Vec3 eye_;
  float hazeEnd_ = 0;  // beyond this distance everything is the sky's colour; 0: no haze
};

}  // namespace patrol

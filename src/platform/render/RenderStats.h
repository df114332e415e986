// What one drawn frame cost the driver: its draw calls and the shapes they drew.
#pragma once

namespace patrol {

struct RenderStats {
  int drawCalls = 0;
  int shapes = 0;        // shapes drawn in the view
  int shadowShapes = 0;  // shapes drawn into the sun's shadow map
  int culled = 0;        // shapes left out: outside the view, lost in the haze or too small
  int particles = 0;
};

}  // namespace patrol

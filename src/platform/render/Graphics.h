// The picture-quality levels a player can choose, and what each one draws.
#pragma once

#include <string_view>

namespace patrol {

class SettingsStore;

// The settings key that holds the level: 1 low, 2 medium, 3 high; absent or 0 means high.
inline constexpr std::string_view kGraphicsKey = "Graphics";

struct GraphicsQuality {
  int level = 3;
  int shadowSize = 2048;      // texels per side of the sun's shadow map; 0: no shadows
  float shadowDistance = 70;  // metres of view the shadow map covers
  int samples = 4;            // multisampling of the picture; 0: none
  bool surfaceDetail = true;  // grain, slabs and streaks drawn into the surfaces
  bool clouds = true;         // clouds and stars in the sky
  float particleShare = 1;    // share of the particles an effect emits
};

// What level `level` draws (out-of-range values are clamped; 0 is high).
GraphicsQuality graphicsQuality(int level);
// The level the store holds, as the game reads it.
GraphicsQuality graphicsQuality(const SettingsStore& store);

}  // namespace patrol

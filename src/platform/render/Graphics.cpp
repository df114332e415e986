/*
 * Maps a level to drawing settings: the struct's defaults are the high level, and the lower levels
 * override what they reduce.
 */
#include "platform/render/Graphics.h"

#include <algorithm>

#include "platform/core/Settings.h"

namespace patrol {

GraphicsQuality graphicsQuality(int level) {
  GraphicsQuality q;
  // Zero and negative levels mean high, so -1 gives 3, not 1; 7 is clamped to 3.
  q.level = level <= 0 ? 3 : std::clamp(level, 1, 3);
  if (q.level == 2) {
    q.shadowSize = 1024;
    q.shadowDistance = 50;
    q.samples = 0;
    q.particleShare = 0.6f;
  } else if (q.level == 1) {
    // A slow phone: flat sky, plain surfaces, no shadows, no multisampling.
    q.shadowSize = 0;
    q.samples = 0;
    q.surfaceDetail = false;
    q.clouds = false;
    q.particleShare = 0.3f;
  }
  return q;
}

GraphicsQuality graphicsQuality(const SettingsStore& store) {
  return graphicsQuality(store.hasKey(kGraphicsKey) ? store.getInt(kGraphicsKey) : 0);
}

}  // namespace patrol

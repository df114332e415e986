// A flat image on an object (a checkpoint marker, an icon); its tint colour is game-visible.
// On a UI object the tint multiplies the UiRect's fill; on a world object with a MeshRenderer
// the tint is the colour the shape is drawn in. (Images themselves are not drawn yet.)
#pragma once

#include <string>

#include "platform/core/Component.h"
#include "platform/core/Slots.h"

namespace patrol {

class Sprite : public Component {
 public:
  PATROL_COMPONENT(Sprite)

  std::string image;
  Color color{1, 1, 1, 1};

  // Game-facing tint: traced.
  void setColor(Color c);

  void inspect(Inspector& in) override {
    PATROL_FIELD(in, image);
    PATROL_FIELD(in, color);
  }
};

}  // namespace patrol

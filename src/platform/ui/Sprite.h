// A flat image on an object (a checkpoint marker, an icon); its tint colour is game-visible.
// On a UI object the picture fills the UiRect, tinted by the fill times the tint (the plain
// tinted rectangle when there is no picture or it cannot be read). On a world object the tint
// is the colour of its MeshRenderer's shape, and the picture stands round the shape facing the
// camera. `image` is a PNG file under the content folder.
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

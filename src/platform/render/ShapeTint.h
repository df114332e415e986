// A component that, while enabled, may recolour the shapes of its own object: a flashing light
// bar, a warning lamp. The renderer knows only this; what decides the colour lives with the game.
#pragma once

#include <optional>

#include "platform/core/Component.h"
#include "platform/core/Math.h"

namespace patrol {

class ShapeTint : public Component {
 public:
  // The colour to draw the object's shapes in now (its alpha is ignored: the mesh's own stays),
  // or nullopt for their own colours.
  virtual std::optional<Color> tint() const = 0;
};

}  // namespace patrol

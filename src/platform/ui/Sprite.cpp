/*
 * Changes a sprite's tint, tracing the object's name and new colour when tracing.
 */
#include "platform/ui/Sprite.h"

#include "platform/core/Runtime.h"

namespace patrol {

void Sprite::setColor(Color c) {
  if (runtime().tracing()) runtime().trace("tint", {{"object", gameObject().name()}, {"value", c}});
  color = c;
}

}  // namespace patrol

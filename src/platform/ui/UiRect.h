// A rectangle of the on-screen UI, laid out on a 1280x720 reference canvas scaled to the window.
#pragma once

#include "platform/core/Component.h"
#include "platform/core/Slots.h"

namespace patrol {

// Placement, in reference pixels with y growing downwards:
// - `anchor` (x, y in 0..1) is a point of the parent rectangle (the nearest ancestor with a
//   UiRect, else the canvas) and the same point of this rectangle: anchor (0, 0) hangs the
//   rectangle from the parent's top-left corner, (0.5, 0.5) centres it, (1, 1) sits it in the
//   bottom-right corner;
// - `offset` moves it from there;
// - `size` is its width and height; a component <= 0 means the parent's extent plus that
//   value (0 fills the parent, -40 leaves 40 pixels in all).
// `color` fills it (alpha 0 for an invisible container). Children of the object nest inside.
class UiRect final : public Component {
 public:
  PATROL_COMPONENT(UiRect)

  Vec3 anchor{0.5f, 0.5f, 0};
  Vec3 offset{0, 0, 0};
  Vec3 size{200, 60, 0};
  Color color{1, 1, 1, 1};
  // A visible fill keeps presses from buttons beneath it; false lets them through (a subtitle
  // strip over the controls, say).
  bool blocksInput = true;
  // A panel over the whole screen (failure, pause): while it shows, what its earlier siblings
  // draw is left out, so a notice beneath it does not show through its fill as dim text.
  bool hidesBeneath = false;
  // On a screen taller than wide (a phone held upright), `tallAnchor` and `tallOffset` place it
  // instead, where `tall` is set.
  bool tall = false;
  Vec3 tallAnchor{0.5f, 0.5f, 0};
  Vec3 tallOffset{0, 0, 0};

  void inspect(Inspector& in) override {
    PATROL_FIELD(in, anchor);
    PATROL_FIELD(in, offset);
    PATROL_FIELD(in, size);
    PATROL_FIELD(in, color);
    PATROL_FIELD(in, blocksInput);
    PATROL_FIELD(in, hidesBeneath);
    PATROL_FIELD(in, tall);
    PATROL_FIELD(in, tallAnchor);
    PATROL_FIELD(in, tallOffset);
  }
};

}  // namespace patrol

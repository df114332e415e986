// Shows and hides objects of a scene from button presses, by their place in one list: how a
// scene swaps a toggle's two faces, or takes a panel down when its choice is made, without a
// controller of its own. One per scene; a button binds `Switchboard.show N` / `Switchboard.hide N`.
#pragma once

#include "platform/core/Component.h"
#include "platform/core/Slots.h"

namespace patrol {

class Switchboard : public Component {
 public:
  PATROL_COMPONENT(Switchboard)

  ObjectListSlot objects;

  void inspect(Inspector& in) override { PATROL_SLOT(in, objects); }

  // Activates entry `index` of `objects`.
  void show(int index);
  // Deactivates entry `index` of `objects`.
  void hide(int index);
};

}  // namespace patrol

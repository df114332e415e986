// A link of a checkpoint chain: passing it tints its marker, switches on the next link and
// removes this one.
#pragma once

#include "platform/core/Component.h"
#include "platform/core/Slots.h"

namespace patrol {

class CheckPoint : public Behaviour {
 public:
  PATROL_COMPONENT(CheckPoint)

  // The yellow a passed checkpoint's marker turns (255, 235, 4, 255 in 8-bit channels).
  static constexpr Color kPassed{1.0f, 0.92156863f, 0.015686275f, 1.0f};

  ObjectSlot first;  // carries the Sprite that is tinted
  ObjectSlot Next;   // switched on when this checkpoint is passed

  void inspect(Inspector& in) override {
    PATROL_SLOT(in, first);
    PATROL_SLOT(in, Next);
  }

 protected:
  void onTriggerEnter(Collider& other) override;
};

}  // namespace patrol

// A police siren: light bar and siren sound, on or off.
#pragma once

#include "platform/core/Component.h"
#include "platform/core/Slots.h"

namespace patrol {

class PoliceSiren : public Component {
 public:
  PATROL_COMPONENT(PoliceSiren)

  void SetSiren(bool on);
  bool on() const { return on_; }

  void inspect(Inspector& in) override { in.field("on", on_); }

 private:
  bool on_ = false;
};

}  // namespace patrol

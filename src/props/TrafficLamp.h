// One lamp of a traffic light (drawing only): lit in its own part of the cycle, dark otherwise.
// The cycle is the clock of the stop zone's animation that the light stands at, so the lamps
// keep step with the traffic and hold still while the game is paused: red from the start of the
// cycle, green from `greenFrom` seconds, amber from `amberFrom` seconds to the cycle's end.
#pragma once

#include <optional>
#include <string>

#include "platform/core/Slots.h"
#include "platform/paths/Animation.h"
#include "platform/render/ShapeTint.h"

namespace patrol {

class TrafficLamp : public ShapeTint {
 public:
  PATROL_COMPONENT(TrafficLamp)

  enum class Aspect { Red, Amber, Green };

  std::string lamp = "red";            // which lamp this is: red, amber or green
  Color color{0.95f, 0.1f, 0.08f, 1};  // the lit colour
  float greenFrom = 5;
  float amberFrom = 10;
  ComponentSlot<Animation> cycle;  // the stop zone's animation; its loop is one cycle

  void inspect(Inspector& in) override {
    PATROL_FIELD(in, lamp);
    PATROL_FIELD(in, color);
    PATROL_FIELD(in, greenFrom);
    PATROL_FIELD(in, amberFrom);
    PATROL_SLOT(in, cycle);
  }

  // The lamp of the light that is lit at `seconds` into a cycle.
  Aspect aspectAt(double seconds) const;
  // The lamp of the light that is lit now (red while it has no cycle to follow).
  Aspect aspect() const;
  std::optional<Color> tint() const override;
};

}  // namespace patrol

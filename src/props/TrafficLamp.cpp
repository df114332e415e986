/*
 * Works out the lit aspect from the cycle's clock at each call, then gives the full colour or one
 * dimmed to 0.15.
 */
#include "props/TrafficLamp.h"

#include <cmath>

namespace patrol {

TrafficLamp::Aspect TrafficLamp::aspectAt(double seconds) const {
  if (seconds < greenFrom) return Aspect::Red;
  if (seconds < amberFrom) return Aspect::Green;
  return Aspect::Amber;
}

TrafficLamp::Aspect TrafficLamp::aspect() const {
  if (!cycle.bound()) return Aspect::Red;
  const Animation& a = *cycle;
  double t = a.elapsed();
  // Folds a looping clock into one cycle: 32 s into a 15 s loop is 2 s.
  if (a.loop && a.duration() > 0) t = std::fmod(t, static_cast<double>(a.duration()));
  return aspectAt(t);
}

std::optional<Color> TrafficLamp::tint() const {
  Aspect mine = lamp == "green" ? Aspect::Green : lamp == "amber" ? Aspect::Amber : Aspect::Red;
  return aspect() == mine ? color : dimmed(color, 0.15f);
}

}  // namespace patrol

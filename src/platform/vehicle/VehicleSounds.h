// The sounds a vehicle makes by moving: its engine revving, tyres screeching, knocks when it
// hits something. Each is an audio source of its own (on a child object of the vehicle) that
// sets its own pitch and loudness from how the vehicle goes, right before each mix.
#pragma once

#include <string>

#include "platform/audio/AudioSource.h"
#include "platform/core/Ref.h"
#include "platform/core/Slots.h"

namespace patrol {

class Vehicle;

// How an engine revs: pitch at idle is 1 (the clip as made), `topRev` at the top of each gear.
struct EngineModel {
  float topRev = 2.8f;
  int gears = 5;
  float topSpeed = 30;  // m/s where the last gear tops out
};
// "bike", "car", "bus", "jeep"; a car's for any other name.
EngineModel engineModel(std::string_view kind);

// The pitch an engine of `model` runs at, `speed` m/s with `throttle` 0..1 held.
float enginePitch(const EngineModel& model, float speed, float throttle);

// The engine: a looping clip (by default the built-in one of its kind) whose pitch follows the
// engine's speed and whose loudness follows the throttle. On the player's vehicles (a Vehicle
// on an ancestor) it reads the driver's throttle; on traffic moved along paths it judges both
// from how its object moves.
class EngineSound : public AudioSource {
 public:
  PATROL_COMPONENT(EngineSound)
  EngineSound();

  std::string engine = "car";  // bike, car, bus or jeep

  void inspect(Inspector& in) override;
  void beforeMix(double seconds) override;

 protected:
  void awake() override;

 private:
  float rev_ = 1;
  float throttle_ = 0;
  float lastSpeed_ = 0;
  Vec3 lastPosition_;
  bool moved_ = false;
};

// Tyres: a looping screech heard while the driver brakes hard or pulls the handbrake at speed.
// Silent on anything but a player's vehicle.
class SkidSound : public AudioSource {
 public:
  PATROL_COMPONENT(SkidSound)
  SkidSound();
  void beforeMix(double seconds) override;

 private:
  float level_ = 0;
};

// A knock whenever the player's vehicle loses speed faster than brakes can stop it: louder the
// harder the hit.
class ImpactSound : public AudioSource {
 public:
  PATROL_COMPONENT(ImpactSound)
  ImpactSound();
  void beforeMix(double seconds) override;

 private:
  float lastSpeed_ = 0;
  bool seen_ = false;
};

// A chime each time the player's vehicle passes a checkpoint (a reset point).
class ChimeSound : public AudioSource {
 public:
  PATROL_COMPONENT(ChimeSound)
  ChimeSound();
  void beforeMix(double seconds) override;

 private:
  unsigned passed_ = 0;
  bool seen_ = false;
};

// The police siren of a chase: a looping wail heard while one of `chased` runs from the
// player (it is active and a PathFollower of its own is enabled), fading out once it stops.
class ChaseSiren : public AudioSource {
 public:
  PATROL_COMPONENT(ChaseSiren)
  ChaseSiren();
  ObjectListSlot chased;

  void inspect(Inspector& in) override;
  void beforeMix(double seconds) override;
  // True while a chase is on.
  bool chasing() const;

 private:
  float level_ = 0;
};

// The nearest Vehicle at or above `object`, or nullptr.
Vehicle* vehicleAbove(GameObject& object);

}  // namespace patrol

// What the police car and the motorbike share: wheels on springs over a physics body, driven by
// throttle, brake, steering and handbrake, with a horn and a reset to the last checkpoint.
#pragma once

#include <string>
#include <vector>

#include "platform/audio/AudioSource.h"
#include "platform/core/Component.h"
#include "platform/core/Slots.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/vehicle/VehicleInput.h"

namespace patrol {

class Vehicle : public Behaviour, public PhysicsWorld::StepListener {
 public:
  struct Wheel {
    Vec3 connection;  // where the spring meets the chassis, in the body's local space
    bool steered = false;
    bool driven = false;
    bool handbraked = false;
    // State after the last step, for drawing.
    bool grounded = false;
    float compression = 0;  // metres
    float spin = 0;         // radians
  };

  // Designer values.
  float maxSpeed = 25;             // m/s forward
  float reverseSpeed = 6;          // m/s backward
  float acceleration = 7;          // m/s^2 at full throttle
  float braking = 12;              // m/s^2 at full brake
  float maxSteerAngle = 35;        // degrees at the front wheel, at walking pace
  float steerSpeed = 140;          // degrees per second the front wheel turns
  float grip = 1.4f;               // tyre friction coefficient
  float wheelRadius = 0.35f;       // metres
  float suspensionTravel = 0.3f;   // rest length of the springs, metres
  float suspensionStiffness = 60;  // spring rate per kilogram carried (1/s^2)
  float suspensionDamping = 8;     // damper rate per kilogram carried (1/s)
  float wheelHeight = 0;           // height of the spring tops in the body's local space
  float flipResetSeconds = 3;      // lying on its side this long puts it back on the road; 0 never
  // Entering a trigger volume whose object carries a component of this kind makes that volume
  // the reset point (the checkpoints of a route); empty: only setResetPoint does.
  std::string resetKind = "CheckPoint";
  ComponentSlot<AudioSource> hornSound;  // optional
  ObjectListSlot wheelModels;            // optional: drawn wheels, in the order of wheels()

  // What the player asks; the app fills it each frame unless a VehicleInput service exists.
  VehicleInput input;

  // Where resetToLastPoint puts the vehicle: the place it started, until the game passes a
  // checkpoint and sets its position here.
  void setResetPoint(Vec3 position, float yawDegrees);
  void setResetPoint(const GameObject& place);
  Vec3 resetPosition() const { return resetPosition_; }
  // Back on the road at the reset point: upright, at rest, wheels on the ground below it.
  void resetToLastPoint();

  float forwardSpeed() const { return forwardSpeed_; }  // m/s, negative when reversing
  // What the driver asks now (the shared input service, else `input`).
  const VehicleInput& controls() const { return currentInput(); }
  float steerAngle() const { return steer_; }  // degrees at the front wheel
  bool hornOn() const { return hornOn_; }
  // How many times it has entered a reset-point volume (a checkpoint passed).
  unsigned pointsPassed() const { return pointsPassed_; }
  int groundedWheels() const;
  const std::vector<Wheel>& wheels() const { return wheels_; }

  void inspect(Inspector& in) override;

  void beforeStep(PhysicsWorld& world, float seconds) override;
  void afterStep(PhysicsWorld& world, float seconds) override;

 protected:
  // The wheels, front first; called once before the first step.
  virtual std::vector<Wheel> layout() const = 0;
  virtual void onBodyFound(Rigidbody&) {}
  virtual void drawExtras() {}
  const VehicleInput& currentInput() const;

  void start() override;
  void update() override;
  void onEnable() override;
  void onDisable() override;
  void onDestroy() override;
  void onTriggerEnter(Collider& other) override;

 private:
  void listen();
  void unlisten();

  std::vector<Wheel> wheels_;
  PhysicsWorld* world_ = nullptr;
  Vec3 resetPosition_;
  float resetYaw_ = 0;  // degrees
  bool resetSet_ = false;
  float forwardSpeed_ = 0;
  float steer_ = 0;
  float flipTime_ = 0;
  bool hornOn_ = false;
  bool resetHeld_ = false;
  unsigned pointsPassed_ = 0;
};

}  // namespace patrol

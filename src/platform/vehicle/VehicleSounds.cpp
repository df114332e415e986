#include "platform/vehicle/VehicleSounds.h"

#include <algorithm>
#include <cmath>

#include "platform/core/Runtime.h"
#include "platform/vehicle/Vehicle.h"

namespace patrol {

namespace {

// How far a value moves towards its target in `seconds`, closing in with time constant `tau`.
float approach(float now, float target, double seconds, float tau) {
  if (!(seconds > 0)) return now;
  auto k = static_cast<float>(1 - std::exp(-seconds / tau));
  return now + (target - now) * k;
}

}  // namespace

EngineModel engineModel(std::string_view kind) {
  if (kind == "bike") return {3.4f, 5, 25};
  if (kind == "bus") return {2.1f, 4, 18};
  if (kind == "jeep") return {2.6f, 4, 25};
  return {2.8f, 5, 30};
}

float enginePitch(const EngineModel& model, float speed, float throttle) {
  float frac = std::clamp(std::fabs(speed) / model.topSpeed, 0.0f, 1.0f);
  // Up through each gear, dropping back at each change; the higher gears start higher.
  float inGears = frac * static_cast<float>(model.gears);
  float gear = std::min(std::floor(inGears), static_cast<float>(model.gears - 1));
  float within = inGears - gear;
  float sweep = 0.55f * frac + 0.45f * within * std::min(1.0f, inGears);
  float load = std::clamp(throttle, 0.0f, 1.0f);
  return 1 + (model.topRev - 1) * std::clamp(0.18f * load + 0.82f * sweep, 0.0f, 1.0f);
}

Vehicle* vehicleAbove(GameObject& object) {
  for (GameObject* o = &object; o; o = o->parent())
    if (auto* v = o->getComponent<Vehicle>()) return v;
  return nullptr;
}

EngineSound::EngineSound() {
  loop = true;
  playOnEnable = true;
  spatial = true;
  minDistance = 5;
  maxDistance = 160;
}

void EngineSound::inspect(Inspector& in) {
  AudioSource::inspect(in);
  PATROL_FIELD(in, engine);
}

void EngineSound::awake() {
  if (clip.empty()) clip = "engine:" + engine;
}

void EngineSound::beforeMix(double seconds) {
  const EngineModel model = engineModel(engine);
  float speed = 0, throttle = 0;
  Vec3 here = transform().position();
  if (Vehicle* v = vehicleAbove(gameObject())) {
    speed = v->forwardSpeed();
    throttle = v->controls().throttle;
    // Braking to a stop or backing up still works the engine a little.
    throttle = std::max(throttle, 0.3f * v->controls().brake);
  } else if (seconds > 0 && moved_) {
    // Traffic: the speed it goes, and a throttle from how hard it speeds up (cruising holds some).
    speed = (here - lastPosition_).length() / static_cast<float>(seconds);
    if (speed > 60) speed = lastSpeed_;  // a jump along its path, not a speed
    float accel = (speed - lastSpeed_) / static_cast<float>(seconds);
    throttle = speed > 0.5f ? std::clamp(0.35f + accel / 4, 0.0f, 1.0f) : 0;
  } else {
    speed = lastSpeed_;
  }
  lastPosition_ = here;
  moved_ = true;
  lastSpeed_ = speed;
  rev_ = approach(rev_, enginePitch(model, speed, throttle), seconds, 0.12f);
  throttle_ = approach(throttle_, throttle, seconds, 0.1f);
  pitch = rev_;
  level = 0.5f + 0.5f * throttle_;
}

SkidSound::SkidSound() {
  clip = "skid";
  loop = true;
  playOnEnable = true;
  spatial = true;
  level = 0;
}

void SkidSound::beforeMix(double seconds) {
  float target = 0;
  if (Vehicle* v = vehicleAbove(gameObject())) {
    float speed = std::fabs(v->forwardSpeed());
    const VehicleInput& in = v->controls();
    // Hard braking while rolling forward, or the handbrake at speed.
    bool braking = in.brake > 0.5f && v->forwardSpeed() > 6;
    bool sliding = in.handbrake && speed > 5;
    if ((braking || sliding) && v->groundedWheels() > 0)
      target = std::clamp((speed - 4) / 12, 0.0f, 1.0f);
  }
  level_ = approach(level_, target, seconds, 0.05f);
  level = level_;
}

ImpactSound::ImpactSound() {
  clip = "impact";
  spatial = true;
}

void ImpactSound::beforeMix(double seconds) {
  Vehicle* v = vehicleAbove(gameObject());
  if (!v || !(seconds > 0)) return;
  float speed = v->forwardSpeed();
  // Brakes stop at some 12 m/s^2; a loss of speed well beyond that in one frame is a hit.
  float lost = std::fabs(lastSpeed_) - std::fabs(speed);
  if (seen_ && lost > 2.5f && lost / static_cast<float>(seconds) > 40) {
    level = std::clamp(lost / 12, 0.25f, 1.0f);
    pitch = 1.1f - 0.3f * level;
    playQuiet();
  }
  lastSpeed_ = speed;
  seen_ = true;
}

ChimeSound::ChimeSound() {
  clip = "chime";
}

void ChimeSound::beforeMix(double) {
  Vehicle* v = vehicleAbove(gameObject());
  if (!v) return;
  if (seen_ && v->pointsPassed() != passed_) playQuiet();
  passed_ = v->pointsPassed();
  seen_ = true;
}

ChaseSiren::ChaseSiren() {
  clip = "siren:wail";
  loop = true;
  playOnEnable = true;
  level = 0;
}

void ChaseSiren::inspect(Inspector& in) {
  AudioSource::inspect(in);
  PATROL_SLOT(in, chased);
}

bool ChaseSiren::chasing() const {
  for (const ObjectSlot& slot : const_cast<ObjectListSlot&>(chased).items()) {
    if (!slot.bound() || !slot->activeInHierarchy()) continue;
    for (auto& c : slot->components())
      if (c->kind() == "PathFollower" && c->enabled()) return true;
  }
  return false;
}

void ChaseSiren::beforeMix(double seconds) {
  level_ = approach(level_, chasing() ? 1.0f : 0.0f, seconds, 0.4f);
  level = level_;
}

}  // namespace patrol

#include "platform/vehicle/Vehicle.h"

#include <algorithm>
#include <cmath>

#include "platform/core/Runtime.h"
#include "platform/physics/BulletBridge.h"
#include "platform/physics/Rigidbody.h"
#include "platform/vehicle/ResetFacing.h"

namespace patrol {

namespace {
// Side forces act this far (as a fraction) below the centre of mass: enough to feel, too little
// to roll the car over in a hard turn.
constexpr float kRollInfluence = 0.1f;
constexpr float kCoastDeceleration = 1.5f;  // m/s^2 with neither throttle nor brake

float clamp01(float v) {
  return std::clamp(std::isfinite(v) ? v : 0.0f, 0.0f, 1.0f);
}
}  // namespace

void Vehicle::inspect(Inspector& in) {
  PATROL_FIELD(in, maxSpeed);
  PATROL_FIELD(in, reverseSpeed);
  PATROL_FIELD(in, acceleration);
  PATROL_FIELD(in, braking);
  PATROL_FIELD(in, maxSteerAngle);
  PATROL_FIELD(in, steerSpeed);
  PATROL_FIELD(in, grip);
  PATROL_FIELD(in, wheelRadius);
  PATROL_FIELD(in, suspensionTravel);
  PATROL_FIELD(in, suspensionStiffness);
  PATROL_FIELD(in, suspensionDamping);
  PATROL_FIELD(in, wheelHeight);
  PATROL_FIELD(in, flipResetSeconds);
  PATROL_FIELD(in, resetKind);
  PATROL_SLOT(in, hornSound);
  PATROL_SLOT(in, wheelModels);
}

void Vehicle::setResetPoint(Vec3 position, float yawDegrees) {
  resetPosition_ = position;
  resetYaw_ = yawDegrees;
  resetSet_ = true;
}

void Vehicle::setResetPoint(const GameObject& place) {
  Vec3 f = place.transform().forward();
  // Facing the way on, where the place says it: a checkpoint at a corner faces the way in.
  if (auto* facing = place.getComponent<ResetFacing>(); facing && facing->toward.bound()) {
    Vec3 d = facing->toward->transform().position() - place.transform().position();
    if (d.x * d.x + d.z * d.z > 1e-6f) f = d;
  }
  setResetPoint(place.transform().position(), radToDeg(std::atan2(f.x, f.z)));
}

void Vehicle::resetToLastPoint() {
  if (!resetSet_) start();
  Vec3 at = resetPosition_;
  Quat rot = Quat::axisAngle({0, 1, 0}, degToRad(resetYaw_));
  PhysicsWorld* world = runtime().service<PhysicsWorld>();
  if (world) {
    // Onto the road surface below (or just above) the point, springs at rest.
    if (auto hit = world->raycast(at + Vec3{0, 3, 0}, at - Vec3{0, 50, 0}, &gameObject()))
      at.y = hit->point.y + wheelRadius + suspensionTravel - wheelHeight;
    world->teleport(gameObject(), at, rot);
  } else {
    transform().setPosition(at);
    transform().setRotation(rot);
  }
  steer_ = 0;
  flipTime_ = 0;
  forwardSpeed_ = 0;
}

int Vehicle::groundedWheels() const {
  return static_cast<int>(
      std::count_if(wheels_.begin(), wheels_.end(), [](const Wheel& w) { return w.grounded; }));
}

const VehicleInput& Vehicle::currentInput() const {
  if (const VehicleInput* shared = runtime().service<VehicleInput>()) return *shared;
  return input;
}

void Vehicle::start() {
  if (resetSet_) return;
  Vec3 f = transform().forward();
  setResetPoint(transform().position(), radToDeg(std::atan2(f.x, f.z)));
}

void Vehicle::listen() {
  PhysicsWorld* world = runtime().service<PhysicsWorld>();
  if (world == world_) return;
  world_ = world;
  if (world_) world_->addStepListener(*this);
}

void Vehicle::unlisten() {
  PhysicsWorld* world = runtime().service<PhysicsWorld>();
  if (world && world == world_) world->removeStepListener(*this);
  world_ = nullptr;
}

void Vehicle::onEnable() {
  listen();
}

void Vehicle::onDisable() {
  unlisten();
}

void Vehicle::onDestroy() {
  unlisten();
}

void Vehicle::onTriggerEnter(Collider& other) {
  if (resetKind.empty()) return;
  GameObject& place = other.gameObject();
  for (auto& c : place.components())
    if (c->kind() == resetKind) {
      setResetPoint(place);
      ++pointsPassed_;
      return;
    }
}

void Vehicle::update() {
  listen();  // the physics world may have come after us
  const VehicleInput& in = currentInput();
  if (in.reset && !resetHeld_) resetToLastPoint();
  resetHeld_ = in.reset;
  if (in.horn != hornOn_) {
    hornOn_ = in.horn;
    if (hornSound.bound()) hornOn_ ? hornSound->play() : hornSound->stop();
  }
  std::size_t n = std::min(wheels_.size(), wheelModels.size());
  for (std::size_t i = 0; i < n; ++i) {
    ObjectSlot& slot = wheelModels.items()[i];
    if (!slot.bound()) continue;
    const Wheel& w = wheels_[i];
    Quat steer = Quat::axisAngle({0, 1, 0}, w.steered ? degToRad(steer_) : 0.0f);
    slot->transform().localRotation = (steer * Quat::axisAngle({1, 0, 0}, w.spin)).normalized();
  }
  drawExtras();
}

void Vehicle::beforeStep(PhysicsWorld& world, float dt) {
  auto* rb = gameObject().getComponent<Rigidbody>();
  if (!rb || !isActiveAndEnabled()) return;
  onBodyFound(*rb);
  btRigidBody* body = bulletBody(world, *rb);
  if (!body || body->isStaticOrKinematicObject() || body->getInvMass() <= 0) return;
  if (wheels_.empty()) wheels_ = layout();
  if (wheels_.empty()) return;

  const VehicleInput& in = currentInput();
  const btTransform& t = body->getWorldTransform();
  btVector3 up = t.getBasis().getColumn(1);
  btVector3 fwd = t.getBasis().getColumn(2);
  btVector3 com = body->getCenterOfMassPosition();
  float mass = 1 / body->getInvMass();
  float share = mass / static_cast<float>(wheels_.size());
  float vFwd = body->getLinearVelocity().dot(fwd);
  forwardSpeed_ = vFwd;

  // Steering eases off with speed, and the wheel turns at a limited rate.
  float steerIn = std::isfinite(in.steer) ? std::clamp(in.steer, -1.0f, 1.0f) : 0.0f;
  float target = steerIn * maxSteerAngle / (1 + std::fabs(vFwd) / 15);
  steer_ += std::clamp(target - steer_, -steerSpeed * dt, steerSpeed * dt);

  // Throttle drives forward (braking first if rolling back); brake slows, then reverses.
  float throttle = clamp01(in.throttle), brake = clamp01(in.brake);
  float drive = 0, brakeDemand = 0;
  if (throttle > 0) {
    if (vFwd < -0.5f)
      brakeDemand = throttle;
    else if (vFwd < maxSpeed)
      drive += throttle * acceleration;
  }
  if (brake > 0) {
    if (vFwd > 0.5f)
      brakeDemand = std::max(brakeDemand, brake);
    else if (vFwd > -reverseSpeed)
      drive -= brake * acceleration * 0.6f;
  }
  bool idle = throttle == 0 && brake == 0;

  struct Contact {
    bool hit = false;
    btVector3 point, normal;
    float compression = 0;
  };
  std::vector<Contact> contacts(wheels_.size());
  int grounded = 0, driven = 0;
  for (std::size_t i = 0; i < wheels_.size(); ++i) {
    Wheel& w = wheels_[i];
    if (w.driven) ++driven;
    btVector3 from = t * toBt(w.connection);
    btVector3 to = from - up * (suspensionTravel + wheelRadius);
    auto hit = world.raycast(fromBt(from), fromBt(to), &gameObject());
    w.grounded = hit.has_value();
    if (!hit) {
      w.compression = 0;
      continue;
    }
    ++grounded;
    contacts[i] = {true, toBt(hit->point), toBt(hit->normal),
                   std::max(0.0f, suspensionTravel - (hit->distance - wheelRadius))};
    w.compression = contacts[i].compression;
  }
  if (grounded == 0) return;

  // Every wheel works from the same state of the body, then all impulses go in together, so
  // the order of the wheels does not pull the vehicle to one side.
  struct Push {
    btVector3 impulse, at;
  };
  std::vector<Push> pushes;
  pushes.reserve(wheels_.size() * 2);
  for (std::size_t i = 0; i < wheels_.size(); ++i) {
    Wheel& w = wheels_[i];
    const Contact& c = contacts[i];
    if (!c.hit) continue;
    btVector3 rel = c.point - com;
    btVector3 vPoint = body->getVelocityInLocalPoint(rel);

    // Spring and damper along the ground normal.
    float force =
        share * (suspensionStiffness * c.compression - suspensionDamping * vPoint.dot(c.normal));
    force = std::max(force, 0.0f);
    pushes.push_back({c.normal * (force * dt), rel});

    // The tyre's own axes on the ground.
    btVector3 wf = w.steered ? fwd.rotate(up, degToRad(steer_)) : fwd;
    wf = wf - c.normal * wf.dot(c.normal);
    if (wf.length2() < 1e-8f) continue;
    wf.normalize();
    btVector3 side = c.normal.cross(wf);
    float vLong = vPoint.dot(wf), vLat = vPoint.dot(side);

    float lat = -vLat / body->computeImpulseDenominator(c.point, side) / grounded;
    float lon = 0;
    if (w.driven && driven > 0) lon += drive * mass * dt / static_cast<float>(driven);
    float brakeFraction = brakeDemand;
    bool locked = in.handbrake && w.handbraked;
    if (locked) brakeFraction = 1;
    float stop = -vLong / body->computeImpulseDenominator(c.point, wf) / grounded;
    if (brakeFraction > 0) {
      float limit = brakeFraction * braking * share * dt;
      lon += std::clamp(stop, -limit, limit);
    } else if (idle) {
      // Engine braking and rolling resistance; a vehicle at walking pace is held still.
      float limit = (std::fabs(vFwd) < 1 ? braking : kCoastDeceleration) * share * dt;
      lon += std::clamp(stop, -limit, limit);
    }
    // Friction circle: a tyre gives so much grip, shared between pushing and cornering.
    float cap = grip * force * dt * (locked ? 0.5f : 1.0f);
    float total = std::sqrt(lon * lon + lat * lat);
    if (total > cap && total > 0) {
      lon *= cap / total;
      lat *= cap / total;
    }
    btVector3 at = rel - up * (rel.dot(up) * (1 - kRollInfluence));
    pushes.push_back({wf * lon + side * lat, at});
    w.spin = std::fmod(w.spin + (locked ? 0.0f : vLong / wheelRadius * dt), 2 * kPi);
  }
  for (const Push& p : pushes)
    body->applyImpulse(p.impulse, p.at);
}

void Vehicle::afterStep(PhysicsWorld&, float dt) {
  if (flipResetSeconds <= 0 || !isActiveAndEnabled()) return;
  if (transform().up().y < 0.3f)
    flipTime_ += dt;
  else
    flipTime_ = 0;
  if (flipTime_ >= flipResetSeconds) resetToLastPoint();
}

}  // namespace patrol

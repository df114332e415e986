#include "platform/render/ChaseCamera.h"

#include <algorithm>
#include <cmath>

#include "platform/core/Camera.h"
#include "platform/core/Runtime.h"
#include "platform/core/SightLine.h"

namespace patrol {

namespace {

// The first-order lag of a goal that moved in a straight line from `from` to `to` during the
// frame: the exact solution over dt, so the result does not depend on how the time is cut into
// frames while the goal moves steadily, and never overshoots the goal.
template <class T>
T follow(T value, T from, T to, float dt, float timeConstant) {
  if (timeConstant <= 0) return to;
  T velocity = (to - from) * (1.0f / dt);
  float keep = std::exp(-dt / timeConstant);
  return to - velocity * timeConstant + (value - from + velocity * timeConstant) * keep;
}

// The heading of a forward vector about the up axis, degrees; `fallback` when it points up or
// down.
float headingOf(Vec3 forward, float fallback) {
  if (std::fabs(forward.x) + std::fabs(forward.z) < 1e-4f) return fallback;
  return radToDeg(std::atan2(forward.x, forward.z));
}

// `angle` moved by whole turns to within half a turn of `near`.
float unwrapNear(float angle, float near) {
  return near + std::remainder(angle - near, 360.0f);
}

}  // namespace

GameObject* ChaseCamera::targetObject() const {
  if (target.bound()) return &target.get();
  return gameObject().parent();
}

Vec3 ChaseCamera::aim(const GameObject& t) const {
  if (!facing_) return t.transform().forward();
  Vec3 to = *facing_ - t.transform().position();
  return {to.x, 0, to.z};
}

Vec3 ChaseCamera::restingEye(Vec3 targetPosition, float yawDegrees) const {
  float yaw = degToRad(yawDegrees - bearing);
  Vec3 back{-std::sin(yaw), 0, -std::cos(yaw)};
  return targetPosition + back * distance + Vec3{0, height, 0};
}

void ChaseCamera::widen() {
  auto* camera = gameObject().getComponent<Camera>();
  if (!camera) return;
  if (baseFieldOfView_ < 0) baseFieldOfView_ = camera->fieldOfView;
  camera->fieldOfView = baseFieldOfView_ + speedWidening * std::min(speed_ / 30, 1.0f);
}

void ChaseCamera::snap() {
  GameObject* t = targetObject();
  if (!t) return;
  speed_ = 0;
  widen();
  Vec3 p = t->transform().position();
  yaw_ = yawGoal_ = headingOf(aim(*t), yaw_);
  eye_ = eyeGoal_ = restingEye(p, yaw_);
  lastTarget_ = p;
  placed_ = true;
  place(p);
}

void ChaseCamera::lateUpdate() {
  GameObject* t = targetObject();
  if (!t) return;
  Vec3 p = t->transform().position();
  if (!placed_ || (p - lastTarget_).length() > snapDistance) {
    snap();
    return;
  }
  auto dt = static_cast<float>(runtime().deltaTime());
  if (dt > 0) {
    float speed = (p - lastTarget_).length() / dt;
    speed_ += (speed - speed_) * (1 - std::exp(-dt / 0.6f));
    widen();
  }
  lastTarget_ = p;
  if (dt > 0) {
    float goal = unwrapNear(headingOf(aim(*t), yawGoal_), yawGoal_);
    yaw_ = follow(yaw_, yawGoal_, goal, dt, turnLag);
    yawGoal_ = goal;
    Vec3 eyeGoal = restingEye(p, yaw_);
    eye_ = follow(eye_, eyeGoal_, eyeGoal, dt, lag);
    eyeGoal_ = eyeGoal;
  }
  place(p);
}

void ChaseCamera::place(Vec3 targetPosition) {
  Vec3 eye = eye_;
  eye.y = std::max(eye.y, groundHeight + clearance);
  Vec3 focus = targetPosition + Vec3{0, lookHeight, 0};
  // A tree or a wall between the target and the camera: the camera comes in front of it.
  if (auto* sight = runtime().service<SightLine>())
    if (auto block = sight->firstBlock(focus, eye, targetObject())) {
      Vec3 back = eye - focus;
      float reach = (*block - focus).length();
      if (back.length() > 1e-3f) eye = focus + back.normalized() * std::max(reach - 0.4f, 0.5f);
    }
  Vec3 look = focus - eye;
  float flat = std::sqrt(look.x * look.x + look.z * look.z);
  float yaw = flat > 1e-4f ? radToDeg(std::atan2(look.x, look.z)) : yaw_;
  float pitch = radToDeg(std::atan2(-look.y, std::max(flat, 1e-4f)));
  transform().setPosition(eye);
  transform().setRotation(Quat::euler({pitch, yaw, 0}));
}

void ChaseTargets::choose() {
  auto* chase = gameObject().getComponent<ChaseCamera>();
  if (!chase) return;
  GameObject* vehicle = nullptr;
  for (const ObjectSlot& v : vehicles.items())
    if (v.bound() && v.get().activeInHierarchy()) {
      vehicle = &v.get();
      break;
    }
  if (!vehicle) return;
  chase->target.bind(vehicle);
  // The nearest active place to face, if any.
  std::optional<Vec3> face;
  float best = 0;
  Vec3 at = vehicle->transform().position();
  for (const ObjectSlot& f : facing.items()) {
    if (!f.bound() || !f.get().activeInHierarchy()) continue;
    Vec3 p = f.get().transform().position();
    float d = (p - at).length();
    if (!face || d < best) {
      face = p;
      best = d;
    }
  }
  chase->face(face);
}

}  // namespace patrol

// The physics world's Bullet objects, for the engine folders built on it (vehicles). Game code
// never includes this.
#pragma once

#include <btBulletDynamicsCommon.h>

#include "platform/core/Math.h"
#include "platform/physics/PhysicsWorld.h"

namespace patrol {

inline btVector3 toBt(Vec3 v) {
  return {v.x, v.y, v.z};
}
inline Vec3 fromBt(const btVector3& v) {
  return {v.x(), v.y(), v.z()};
}
inline btQuaternion toBt(Quat q) {
  return {q.x, q.y, q.z, q.w};
}
inline Quat fromBt(const btQuaternion& q) {
  return {q.w(), q.x(), q.y(), q.z()};
}

// The Bullet body standing for `body` this step, or nullptr while it is out of the world. The
// pointer may change from one step to the next; look it up each time.
btRigidBody* bulletBody(const PhysicsWorld& world, const Rigidbody& body);
btDiscreteDynamicsWorld& bulletWorld(const PhysicsWorld& world);

}  // namespace patrol

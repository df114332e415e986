/*
 * Reports colliders to the physics world as they come and go, treating destruction like disabling
 * and doing nothing when no world is registered.
 */
#include "platform/physics/Colliders.h"

#include "platform/physics/PhysicsWorld.h"

namespace patrol {

void ShapeCollider::onEnable() {
  if (auto* world = runtime().service<PhysicsWorld>()) world->colliderEnabled(*this);
}

void ShapeCollider::onDisable() {
  if (auto* world = runtime().service<PhysicsWorld>()) world->colliderDisabled(*this);
}

void ShapeCollider::onDestroy() {
  if (auto* world = runtime().service<PhysicsWorld>()) world->colliderDisabled(*this);
}

}  // namespace patrol

/*
 * Tells the PhysicsWorld service when a body starts or stops taking part, and traces drag changes
 * before storing them; with no such service, the enable, disable and destroy hooks do nothing.
 */
#include "platform/physics/Rigidbody.h"

#include "platform/core/Runtime.h"
#include "platform/physics/PhysicsWorld.h"

namespace patrol {

void Rigidbody::setLinearDrag(float drag) {
  if (runtime().tracing())
    runtime().trace("drag",
                    {{"object", gameObject().name()}, {"value", static_cast<double>(drag)}});
  drag_ = drag;
}

void Rigidbody::onEnable() {
  if (auto* world = runtime().service<PhysicsWorld>()) world->bodyEnabled(*this);
}

void Rigidbody::onDisable() {
  if (auto* world = runtime().service<PhysicsWorld>()) world->bodyDisabled(*this);
}

void Rigidbody::onDestroy() {
  if (auto* world = runtime().service<PhysicsWorld>()) world->bodyDisabled(*this);
}

}  // namespace patrol

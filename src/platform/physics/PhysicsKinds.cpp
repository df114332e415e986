#include "platform/core/Registry.h"

namespace patrol {

// Colliders, vehicles and the other kinds of the physics, vehicle and paths folders.
void registerPhysicsComponents(ComponentRegistry& registry) {
  (void)registry;
}

}  // namespace patrol

#include "platform/core/Registry.h"
#include "platform/physics/Colliders.h"
#include "platform/physics/Rigidbody.h"
#include "platform/vehicle/PoliceBike.h"
#include "platform/vehicle/PoliceCar.h"

namespace patrol {

// Colliders, vehicles and the other kinds of the physics, vehicle and paths folders.
void registerPhysicsComponents(ComponentRegistry& registry) {
  registry.add<BoxCollider>();
  registry.add<SphereCollider>();
  registry.add<CapsuleCollider>();
  registry.add<Rigidbody>();
  registry.add<PoliceCar>();
  registry.add<PoliceBike>();
}

}  // namespace patrol

#include "platform/core/Registry.h"
#include "platform/physics/Colliders.h"
#include "platform/physics/Rigidbody.h"

namespace patrol {

// Colliders and bodies. (The game registers its own vehicles.)
void registerPhysicsComponents(ComponentRegistry& registry) {
  registry.add<BoxCollider>();
  registry.add<SphereCollider>();
  registry.add<CapsuleCollider>();
  registry.add<Rigidbody>();
}

}  // namespace patrol

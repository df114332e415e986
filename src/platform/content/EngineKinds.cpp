/*
 * Fills a component registry with the engine's kinds, first those listed here by type and then
 * those that the physics and render code add through functions of their own.
 */
#include "platform/content/EngineKinds.h"

#include "platform/audio/AudioSource.h"
#include "platform/core/Camera.h"
#include "platform/paths/Animation.h"
#include "platform/paths/PathFollower.h"
#include "platform/physics/Rigidbody.h"
#include "platform/ui/Button.h"
#include "platform/ui/Sprite.h"
#include "platform/vehicle/ControlScheme.h"
#include "platform/vehicle/ResetFacing.h"
#include "platform/vehicle/VehicleSounds.h"

namespace patrol {

// Each engine folder adds the kinds it owns beyond these.
void registerPhysicsComponents(ComponentRegistry& registry);
void registerRenderComponents(ComponentRegistry& registry);

void registerEngineComponents(ComponentRegistry& registry) {
  registry.add<AudioSource>();
  registry.add<Camera>();
  registry.add<Animation>();
  registry.add<PathFollower>();
  registry.add<Path>();
  registry.add<Rigidbody>();
  registry.add<Button>();
  registry.add<Sprite>();
  registry.add<ControlScheme>();
  registry.add<ResetFacing>();
  registry.add<EngineSound>();
  registry.add<SkidSound>();
  registry.add<ImpactSound>();
  registry.add<ChimeSound>();
  registry.add<ChaseSiren>();
  // These two functions are only declared above, with no header to check them against, so a
  // changed signature on either side shows up as a link error.
  registerPhysicsComponents(registry);
  registerRenderComponents(registry);
}

}  // namespace patrol

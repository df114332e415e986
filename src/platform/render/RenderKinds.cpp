/*
 * Registers the component classes of rendering and UI with the registry the caller passes in, one
 * add call per class, with further settings chained on only for Switchboard.
 */
#include "platform/core/Registry.h"
#include "platform/render/Beacon.h"
#include "platform/render/ChaseCamera.h"
#include "platform/render/Light.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/ParticleEmitter.h"
#include "platform/ui/HudWidgets.h"
#include "platform/ui/Label.h"
#include "platform/ui/SchemeChoice.h"
#include "platform/ui/SteeringWheel.h"
#include "platform/ui/Switchboard.h"
#include "platform/ui/TargetPointer.h"
#include "platform/ui/TouchControl.h"
#include "platform/ui/UiRect.h"

namespace patrol {

// Meshes, lights, the chase camera, UI layout and text of the render and ui folders.
void registerRenderComponents(ComponentRegistry& registry) {
  registry.add<MeshRenderer>();
  registry.add<Light>();
  registry.add<ParticleEmitter>();
  registry.add<Beacon>();
  registry.add<ChaseCamera>();
  registry.add<ChaseTargets>();
  registry.add<UiRect>();
  registry.add<Label>();
  registry.add<TouchControl>();
  registry.add<SteeringWheel>();
  registry.add<TargetPointer>();
  registry.add<UiFlow>();
  registry.add<StarRating>();
  registry.add<Icon>();
  registry.add<UiTween>();
  registry.add<Speedometer>();
  registry.add<Minimap>();
  registry.add<SchemeChoice>();
  // The settings apply to the entry that add has just made, so they must stay in this one chained
  // statement. The handler names are plain strings, tied to the methods only by these lines:
  // renaming Switchboard::show in C++ leaves the name "show" as it is.
  registry.add<Switchboard>()
      .controller()
      .handler("show", &Switchboard::show)
      .handler("hide", &Switchboard::hide);
}

}  // namespace patrol

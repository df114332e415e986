#include "platform/core/Registry.h"

namespace patrol {

// Meshes, lights, UI layout and text of the render and ui folders.
void registerRenderComponents(ComponentRegistry& registry) {
  (void)registry;
}

}  // namespace patrol

// Registers the engine's own component kinds (audio, camera, paths, physics, ui, vehicle).
#pragma once

#include "platform/core/Registry.h"

namespace patrol {

void registerEngineComponents(ComponentRegistry& registry);

}  // namespace patrol

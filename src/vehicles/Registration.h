// Registers the game's vehicles: the police car, the police motorbike and the siren.
#pragma once

#include "platform/core/Registry.h"

namespace patrol {

void registerVehicleComponents(ComponentRegistry& registry);

}  // namespace patrol

/*
 * Adds the four vehicle component types to the caller's registry; a type added to this set needs
 * its line here.
 */
#include "vehicles/Registration.h"

#include "vehicles/LightBarLamp.h"
#include "vehicles/PoliceBike.h"
#include "vehicles/PoliceCar.h"
#include "vehicles/PoliceSiren.h"

namespace patrol {

void registerVehicleComponents(ComponentRegistry& registry) {
  registry.add<PoliceCar>();
  registry.add<PoliceBike>();
  registry.add<PoliceSiren>();
  registry.add<LightBarLamp>();
}

}  // namespace patrol

/*
 * Fills one registry by passing it to each feature folder's registration function in turn; the
 * kinds themselves are listed in those folders, not here.
 */
#include "GameComponents.h"

#include "briefing/Registration.h"
#include "career/Registration.h"
#include "frontend/Registration.h"
#include "props/Registration.h"
#include "vehicles/Registration.h"

namespace patrol {

void registerGameComponents(ComponentRegistry& registry) {
  registerFrontendComponents(registry);
  registerBriefingComponents(registry);
  registerCareerComponents(registry);
  registerPropsComponents(registry);
  registerVehicleComponents(registry);
}

}  // namespace patrol

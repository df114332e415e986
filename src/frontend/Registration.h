// Registers the frontend component kinds and their button handlers.
#pragma once

#include "platform/core/Registry.h"

namespace patrol {

void registerFrontendComponents(ComponentRegistry& registry);

}  // namespace patrol

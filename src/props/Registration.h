// Registers the props component kinds and their button handlers.
#pragma once

#include "platform/core/Registry.h"

namespace patrol {

void registerPropsComponents(ComponentRegistry& registry);

}  // namespace patrol

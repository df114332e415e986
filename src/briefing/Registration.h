// Registers the briefing component kinds and their button handlers.
#pragma once

#include "platform/core/Registry.h"

namespace patrol {

void registerBriefingComponents(ComponentRegistry& registry);

}  // namespace patrol

// Registers the career component kinds and their button handlers.
#pragma once

#include "platform/core/Registry.h"

namespace patrol {

void registerCareerComponents(ComponentRegistry& registry);

}  // namespace patrol

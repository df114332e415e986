// Registers every component kind of the game (controllers and props) with their handlers.
#pragma once

#include "platform/core/Registry.h"

namespace patrol {

void registerGameComponents(ComponentRegistry& registry);

}  // namespace patrol

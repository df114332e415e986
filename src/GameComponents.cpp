#include "GameComponents.h"

namespace patrol {

void registerGameComponents(ComponentRegistry& registry) {
  (void)registry;
}

}  // namespace patrol

#include "frontend/Registration.h"

namespace patrol {

void registerFrontendComponents(ComponentRegistry& registry) {
  (void)registry;
}

}  // namespace patrol

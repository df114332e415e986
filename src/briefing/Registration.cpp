#include "briefing/Registration.h"

namespace patrol {

void registerBriefingComponents(ComponentRegistry& registry) {
  (void)registry;
}

}  // namespace patrol

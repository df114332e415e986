#include "career/Registration.h"

namespace patrol {

void registerCareerComponents(ComponentRegistry& registry) {
  (void)registry;
}

}  // namespace patrol

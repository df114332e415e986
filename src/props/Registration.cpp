#include "props/Registration.h"

namespace patrol {

void registerPropsComponents(ComponentRegistry& registry) { (void)registry; }

}  // namespace patrol

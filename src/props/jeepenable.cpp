/*
 * Starts the jeep by enabling the PathFollower on its bound object.
 */
#include "props/jeepenable.h"

#include "platform/paths/PathFollower.h"

namespace patrol {

void jeepenable::jeepstart() {
  jeep.component<PathFollower>().setEnabled(true);
}

}  // namespace patrol

#include "frontend/Splace.h"

#include "platform/core/Runtime.h"
#include "state/Catalogue.h"

namespace patrol {

// The splash leaves the screen-sleep setting and the time scale as they are.
void Splace::start() {
  invokeAfter(kShowSeconds, "Next", [this] { Next(); });
}

void Splace::Next() {
  runtime().loadScene(state::kMainMenu);
}

}  // namespace patrol

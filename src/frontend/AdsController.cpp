/*
 * Makes three calls to the runtime's ad service whenever its object is enabled.
 */
#include "frontend/AdsController.h"

#include "platform/core/Runtime.h"

namespace patrol {

void AdsController::onEnable() {
  runtime().ads().HideTopBanner();
  runtime().ads().ShowBottomLeftRectangle();
  runtime().ads().ShowInterstitial();
}

}  // namespace patrol

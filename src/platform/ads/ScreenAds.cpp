#include "platform/ads/ScreenAds.h"

#include <algorithm>

namespace patrol {

void ScreenAds::ShowInterstitial() {
  if (lastShown_ >= 0 && now_ - lastShown_ < kInterstitialSpacing) {
    ++dropped_;
    return;
  }
  lastShown_ = now_;
  interstitialLeft_ = kInterstitialDuration;
  ++shown_;
}

void ScreenAds::advance(double seconds) {
  if (seconds <= 0) return;
  now_ += seconds;
  interstitialLeft_ = std::max(0.0, interstitialLeft_ - seconds);
}

}  // namespace patrol

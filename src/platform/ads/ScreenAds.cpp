#include "platform/ads/ScreenAds.h"

#include "platform/core/Runtime.h"

namespace patrol {

void ScreenAds::ShowInterstitial() {
  if (lastShown_ >= 0 && now_ - lastShown_ < kInterstitialSpacing) {
    ++dropped_;
    // The game asked and nothing showed: say so, or a missing advert looks like a lost call.
    if (runtime_ && runtime_->tracing())
      runtime_->trace("ad_dropped", {{"operation", std::string("ShowInterstitial")},
                                     {"value", now_ - lastShown_}});
    return;
  }
  lastShown_ = now_;
  showing_ = true;
  ++shown_;
}

bool ScreenAds::closeInterstitial() {
  if (!closeControlShowing()) return false;
  showing_ = false;
  return true;
}

void ScreenAds::advance(double seconds) {
  if (seconds <= 0) return;
  now_ += seconds;
  if (unattended_ && showing_ && interstitialSeconds() >= kUnattendedClose) showing_ = false;
}

}  // namespace patrol

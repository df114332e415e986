// The advertising service of the window: placements drawn on screen as labelled test cards.
#pragma once

#include "platform/core/Services.h"

namespace patrol {

// Keeps which placements are up. Banners stay up across scene loads until hidden (the service
// belongs to the runtime, not to a scene). Interstitials are spaced: one asked for sooner than
// kInterstitialSpacing seconds after the last one shown is dropped, so the player never sees two
// back to back. Time is real time, given by advance().
class ScreenAds final : public AdService {
 public:
  static constexpr double kInterstitialSpacing = 30;
  static constexpr double kInterstitialDuration = 5;

  void ShowTopLeftBanner() override { topLeft_ = true; }
  void ShowAdaptiveTopBanner() override { top_ = true; }
  void ShowBottomLeftRectangle() override { bottomLeft_ = true; }
  void HideTopBanner() override { top_ = false; }
  void HideTopLeftBanner() override { topLeft_ = false; }
  void HideBottomLeftBanner() override { bottomLeft_ = false; }
  void ShowInterstitial() override;

  // Real seconds pass; an interstitial closes by itself after kInterstitialDuration.
  void advance(double seconds);
  // The player closes the interstitial (a click on it).
  void closeInterstitial() { interstitialLeft_ = 0; }

  bool topBanner() const { return top_; }
  bool topLeftBanner() const { return topLeft_; }
  bool bottomLeftRectangle() const { return bottomLeft_; }
  bool interstitialShowing() const { return interstitialLeft_ > 0; }
  double interstitialSecondsLeft() const { return interstitialLeft_; }
  int interstitialsShown() const { return shown_; }
  int interstitialsDropped() const { return dropped_; }

 private:
  bool top_ = false, topLeft_ = false, bottomLeft_ = false;
  double now_ = 0;
  double lastShown_ = -1;  // real time of the last interstitial shown; < 0 before the first
  double interstitialLeft_ = 0;
  int shown_ = 0;
  int dropped_ = 0;
};

}  // namespace patrol

// The advertising service of the window: placements drawn on screen as labelled test cards.
#pragma once

#include "platform/core/Services.h"

namespace patrol {

class Runtime;

// Keeps which placements are up. Banners stay up across scene loads until hidden (the service
// belongs to the runtime, not to a scene). An interstitial covers the screen until the player
// closes it; its close control shows only kCloseDelay seconds after it came up, as ad networks
// require. Interstitials are spaced: one asked for sooner than kInterstitialSpacing seconds
// after the last one shown is dropped (and traced), so the player never sees two back to back.
// Time is real time, given by advance(), so a paused game does not hold an advert up.
class ScreenAds final : public AdService {
 public:
  static constexpr double kInterstitialSpacing = 30;
  static constexpr double kCloseDelay = 3;
  // With nobody at the controls (the bot, a screenshot run) an interstitial closes itself
  // this long after it came up.
  static constexpr double kUnattendedClose = 5;

  // Dropped interstitials are traced on `traceTo`, when given and tracing.
  explicit ScreenAds(Runtime* traceTo = nullptr) : runtime_(traceTo) {}

  void ShowTopLeftBanner() override { topLeft_ = true; }
  void ShowAdaptiveTopBanner() override { top_ = true; }
  void ShowBottomLeftRectangle() override { bottomLeft_ = true; }
  void HideTopBanner() override { top_ = false; }
  void HideTopLeftBanner() override { topLeft_ = false; }
  void HideBottomLeftBanner() override { bottomLeft_ = false; }
  void ShowInterstitial() override;

  // Real seconds pass.
  void advance(double seconds);
  // The player uses the close control: the interstitial goes, if its close control is showing.
  // True if it closed.
  bool closeInterstitial();
  // Interstitials close themselves after kUnattendedClose (no player to close them).
  void setUnattended(bool on) { unattended_ = on; }

  bool topBanner() const { return top_; }
  bool topLeftBanner() const { return topLeft_; }
  bool bottomLeftRectangle() const { return bottomLeft_; }
  bool interstitialShowing() const { return showing_; }
  // Seconds the interstitial has been up (0 when none is).
  double interstitialSeconds() const { return showing_ ? now_ - lastShown_ : 0; }
  bool closeControlShowing() const { return showing_ && interstitialSeconds() >= kCloseDelay; }
  int interstitialsShown() const { return shown_; }
  int interstitialsDropped() const { return dropped_; }

 private:
  Runtime* runtime_;
  bool top_ = false, topLeft_ = false, bottomLeft_ = false;
  bool showing_ = false;
  bool unattended_ = false;
  double now_ = 0;
  double lastShown_ = -1;  // real time of the last interstitial shown; < 0 before the first
  int shown_ = 0;
  int dropped_ = 0;
};

}  // namespace patrol

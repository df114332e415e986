// Draws the advertising placements over the game UI and lets the player close an interstitial.
#pragma once

#include "platform/ui/UiLayout.h"

namespace patrol {

class ScreenAds;

// Where each placement sits: the two banners along the top edge (the top one centred, leaving
// both top corners free), the rectangle in the bottom-left corner (it comes with menus and
// panels). None reaches the right half of the lower screen, where throttle and brake are.
enum class AdPlacement { TopBanner, TopLeftBanner, BottomLeftRectangle, Interstitial };

class AdOverlay {
 public:
  explicit AdOverlay(ScreenAds& ads) : ads_(ads) {}

  // The placement's box in window pixels for a frame of that size and scale.
  static UiBox placement(AdPlacement which, const UiFrame& frame);
  // Adds what is showing on top of the frame's draws.
  void append(UiFrame& frame) const;
  // A click at (x, y): true if the overlay took it (an interstitial is up and now closes),
  // so it does not reach the game's buttons.
  bool click(float x, float y);
  // While an interstitial is up the game's buttons cannot be reached.
  bool blocksInput() const;

 private:
  ScreenAds& ads_;
};

}  // namespace patrol

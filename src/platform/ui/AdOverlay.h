// Draws the advertising placements over the game UI and lets the player close an interstitial.
#pragma once

#include <cstdint>
#include <set>

#include "platform/ui/UiLayout.h"

namespace patrol {

class ScreenAds;

// Where each placement sits: the two banners along the top edge (the top one centred, leaving
// both top corners free), the rectangle in the bottom-left corner (it comes with menus and
// panels). None reaches the right half of the lower screen, where throttle and brake are. The
// interstitial covers the screen; its close control sits in the top-right corner.
enum class AdPlacement {
  TopBanner,
  TopLeftBanner,
  BottomLeftRectangle,
  Interstitial,
  InterstitialClose
};

// Every placement is drawn as a plainly marked test card: there is no ad network behind it.
class AdOverlay {
 public:
  explicit AdOverlay(ScreenAds& ads) : ads_(ads) {}

  // The placement's box in window pixels for a frame of that size and scale.
  static UiBox placement(AdPlacement which, const UiFrame& frame);
  // Adds what is showing on top of the frame's draws (and remembers the frame's size, for
  // finding the close control under a pointer).
  void append(UiFrame& frame);

  // Pointers, as PointerInput passes them on. A banner takes the pointers that go down on it.
  // While an interstitial is up the overlay takes every pointer that goes down, so nothing
  // beneath is reached; a click (down and up) on the close control closes it once that control
  // is showing. Before, a countdown stands in its place and clicks do nothing. down() and up()
  // are true when the overlay took the pointer.
  bool down(std::int64_t id, float x, float y);
  bool up(std::int64_t id, float x, float y);
  // Escape or Android back: closes the interstitial once its close control shows. True if an
  // interstitial was up (the key goes no further).
  bool back();
  // While an interstitial is up the game's buttons cannot be reached.
  bool blocksInput() const;
  // An advert is drawn over the point (the mouse over it lights no button beneath).
  bool covers(float x, float y) const { return blocksInput() || onBanner(x, y); }

 private:
  bool onClose(float x, float y) const;
  bool onBanner(float x, float y) const;

  ScreenAds& ads_;
  UiFrame size_;                  // the last frame appended to: its size and scale only
  std::set<std::int64_t> taken_;  // pointers that went down on the interstitial
  std::set<std::int64_t> downOnClose_;
};

}  // namespace patrol

// Mouse and finger input on the UI: clicks become button presses, held fingers hold buttons.
#pragma once

#include <cstdint>
#include <map>
#include <vector>

#include "platform/core/Ref.h"
#include "platform/ui/UiLayout.h"

namespace patrol {

class AdOverlay;
class Button;
class SteeringWheel;

// Works on the UI as last drawn (what the player saw when they touched it). A click is a
// pointer going down and up over the same button; the press runs in the next frame's input
// phase. While a pointer is down over a button that button is held (on-screen driving
// controls act while held); a finger sliding onto another button holds that one instead. A
// pointer going down on a shown steering wheel (and on no button) holds the wheel until it goes
// up, turning it as it moves, wherever it wanders. While the overlay shows an interstitial it
// takes every pointer, and fingers already down are let go without a click.
class PointerInput {
 public:
  static constexpr std::int64_t kMouse = -1;

  PointerInput(const UiFrame& ui, AdOverlay* overlay) : ui_(ui), overlay_(overlay) {}

  void down(std::int64_t id, float x, float y);
  void move(std::int64_t id, float x, float y);
  void up(std::int64_t id, float x, float y);
  // Focus lost: every pointer is let go without a click.
  void cancelAll();
  // Sets the held flag of the buttons under a pointer now, and clears it on the rest.
  void updateHeld();
  // Hover and press for drawing the mouse's button.
  UiPointer highlight() const;

 private:
  struct Pointer {
    Ref<Button> pressed;
    Ref<Button> over;
    Ref<SteeringWheel> wheel;
    UiBox wheelBox;  // where the wheel was when taken, should it leave the layout
  };
  // An interstitial is up: no pointer reaches the game.
  bool blocked() const;
  // The wheel's box in the UI as last drawn, else where it was taken.
  const UiBox& wheelBox(const Pointer& p) const;

  const UiFrame& ui_;
  AdOverlay* overlay_;
  std::map<std::int64_t, Pointer> pointers_;
  std::vector<Ref<Button>> held_;
  Ref<Button> hover_;
};

}  // namespace patrol

// The keyboard and gamepad controls, and what the window does with them, without SDL: which key
// or stick asks for what, and how pause, focus loss and interstitials route the rest.
#pragma once

#include <bitset>
#include <vector>

#include "platform/vehicle/VehicleInput.h"

namespace patrol {

class AdOverlay;
class PointerInput;
struct UiFrame;

// The keys the game reads. The window names them by position (scancodes), so WASD sits under
// the left hand on any keyboard layout.
enum class Key { Up, Down, Left, Right, W, A, S, D, Space, H, R, Escape, Back, F12, Count };

enum class PadButton { A, B, X, Y, Start, Other };

// One gamepad as it is held this frame: the left stick across (-1 left .. 1 right), the
// triggers (0..1) and the face buttons the game reads.
struct PadState {
  float leftX = 0;
  float leftTrigger = 0;
  float rightTrigger = 0;
  bool a = false, x = false, y = false;
};

// What the keyboard and every gamepad hold this frame.
struct HeldInput {
  std::bitset<static_cast<std::size_t>(Key::Count)> keys;
  std::vector<PadState> pads;

  void hold(Key k) { keys.set(static_cast<std::size_t>(k)); }
  bool held(Key k) const { return keys.test(static_cast<std::size_t>(k)); }
};

// Stick movement nearer the centre than this is ignored (pads rest a little off centre).
constexpr float kStickDeadZone = 0.15f;

// Driving from keys and pads: arrows or WASD throttle, brake and steer, Space is the handbrake,
// H the horn, R the reset; the left stick steers (past its dead zone, rescaled so steering
// starts from zero at its edge), the right trigger throttles, the left brakes, A is the
// handbrake, X the horn, Y the reset. Several devices add up, clamped to full.
VehicleInput drivingInput(const HeldInput& held);

// What a key or pad button going down asks of the window.
enum class Command { None, Pause, Screenshot };
Command commandForKey(Key key);           // Escape and Android back pause, F12 saves a screenshot
Command commandForPad(PadButton button);  // Start pauses

// The window's input between frames, on the UI as last drawn. Pause presses the scene's visible
// pause button; while an interstitial is up it goes to the interstitial instead (back closes it
// once it can be closed), and no driving input reaches the game.
class GameInput {
 public:
  GameInput(const UiFrame& ui, PointerInput& pointer, AdOverlay* overlay)
      : ui_(ui), pointer_(pointer), overlay_(overlay) {}

  // A key or pad button went down (not a repeat).
  void key(Key key) { command(commandForKey(key)); }
  void pad(PadButton button) { command(commandForPad(button)); }
  void command(Command c);
  // The window lost focus (or the app goes to the background): every pointer lets go without
  // a click and, during a drive, the visible pause button is pressed, advert or not, so the game
  // never runs on unwatched.
  void focusLost();
  // The vehicle's input this frame: keys and pads, then the held touch controls on top.
  VehicleInput drive(const HeldInput& held) const;
  // True once after F12.
  bool takeScreenshotRequest();

 private:
  bool pressPause() const;

  const UiFrame& ui_;
  PointerInput& pointer_;
  AdOverlay* overlay_;
  bool screenshot_ = false;
};

}  // namespace patrol

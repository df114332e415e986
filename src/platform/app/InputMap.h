// The keyboard and gamepad controls, and what the window does with them, without SDL: which key
// or stick asks for what, and how pause, focus loss and interstitials route the rest.
#pragma once

#include <bitset>
#include <iosfwd>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "platform/core/Ref.h"
#include "platform/ui/UiLayout.h"
#include "platform/vehicle/VehicleInput.h"

namespace patrol {

class AdOverlay;
class Button;
class PointerInput;
class Runtime;
class SettingsStore;

// The keys the game reads. The window names them by position (scancodes), so WASD sits under
// the left hand on any keyboard layout.
enum class Key {
  Up,
  Down,
  Left,
  Right,
  W,
  A,
  S,
  D,
  Space,
  H,
  R,
  Escape,
  Back,
  F12,
  // the other letters, for the player's own driving keys, and Enter
  B,
  C,
  E,
  F,
  G,
  I,
  J,
  K,
  L,
  M,
  N,
  O,
  P,
  Q,
  T,
  U,
  V,
  X,
  Y,
  Z,
  Enter,
  Count
};

// The letter (or Space) as a key; nullopt for any other character.
std::optional<Key> keyForChar(char c);
// The character of a letter key or Space ('W', ' '); 0 for any other key.
char charOfKey(Key key);

enum class PadButton { A, B, X, Y, Start, DpadUp, DpadDown, DpadLeft, DpadRight, Other };

// The driving actions the player may put on keys of their own; the arrow keys always drive too.
struct KeyBindings {
  Key throttle = Key::W, brake = Key::S, left = Key::A, right = Key::D;
  Key handbrake = Key::Space, horn = Key::H, reset = Key::R;

  static constexpr const char* kActions[] = {"Throttle",  "Brake", "Left", "Right",
                                             "Handbrake", "Horn",  "Reset"};
  Key& operator[](std::size_t action);
  Key operator[](std::size_t action) const { return const_cast<KeyBindings&>(*this)[action]; }
};

// The bindings the settings store holds: "Key<Action>" ("KeyThrottle") is the character code of
// a letter or of Space ('W' is 87). An absent key keeps the default; a value that names no
// letter, or a key another action already has, is left out with one warning on `warn` (each
// once, as `warned` remembers) and the rest stay.
KeyBindings keyBindingsFrom(const SettingsStore& store, std::ostream& warn,
                            std::set<std::string>* warned = nullptr);

// Something on screen waiting for the next key, such as the driving-keys page taking an action's
// new key. Set as the runtime's service while it waits; the window and scripts offer it each key
// going down before the key asks anything else.
class KeyCapture {
 public:
  virtual ~KeyCapture() = default;
  // True if the key was taken: it then neither moves the focus, presses a button nor pauses.
  virtual bool capture(Key key) = 0;
};

// Offers a key going down to the runtime's KeyCapture, if one waits; true if it took the key.
bool offerToCapture(Runtime& rt, Key key);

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
// handbrake, X the horn, Y the reset. Several devices add up, clamped to full. `keys` moves the
// letter keys (and Space) to the player's own.
VehicleInput drivingInput(const HeldInput& held, const KeyBindings& keys = {});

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

  // A key or pad button went down (not a repeat). Either puts the touch driving controls away;
  // on a screen without them (a menu), arrows and the D-pad move the focus between buttons and
  // Enter or A presses the focused one.
  void key(Key key);
  void pad(PadButton button);
  void command(Command c);
  // A finger or the mouse went down: the touch driving controls come back.
  void touched() { touchHidden_ = false; }
  // The pointer's highlight with the focus and the touch controls' state, for laying out.
  UiPointer highlight(UiPointer pointer) const;
  Button* focused() const { return focus_.get(); }
  void setBindings(const KeyBindings& keys) { keys_ = keys; }
  const KeyBindings& bindings() const { return keys_; }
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
  // Focus moves by (dx, dy); true if the key was taken for it.
  bool navigate(int dx, int dy);
  bool pressFocused();

  const UiFrame& ui_;
  PointerInput& pointer_;
  AdOverlay* overlay_;
  bool screenshot_ = false;
  bool touchHidden_ = false;
  Ref<Button> focus_;
  KeyBindings keys_;
};

}  // namespace patrol

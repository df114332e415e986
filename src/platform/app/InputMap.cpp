/*
 * Turns keys, pads and touch into the vehicle's input and into menu actions, with key bindings
 * read from the settings. Presses reach GameInput as events: it looks for a command such as pause
 * first, and otherwise moves or presses the menu focus. Driving instead samples what is held down,
 * so one arrow key can steer in play and move the focus in a menu. An overlay that blocks input
 * stops both menu navigation and driving, while pause is still offered to it.
 */
#include "platform/app/InputMap.h"

#include <algorithm>
#include <cmath>
#include <ostream>

#include "platform/core/Runtime.h"
#include "platform/core/Settings.h"
#include "platform/ui/AdOverlay.h"
#include "platform/ui/Button.h"
#include "platform/ui/PointerInput.h"
#include "platform/ui/TouchControl.h"
#include "platform/ui/UiLayout.h"

namespace patrol {

namespace {

constexpr std::pair<char, Key> kLetters[] = {
    {'A', Key::A}, {'B', Key::B}, {'C', Key::C},    {'D', Key::D}, {'E', Key::E}, {'F', Key::F},
    {'G', Key::G}, {'H', Key::H}, {'I', Key::I},    {'J', Key::J}, {'K', Key::K}, {'L', Key::L},
    {'M', Key::M}, {'N', Key::N}, {'O', Key::O},    {'P', Key::P}, {'Q', Key::Q}, {'R', Key::R},
    {'S', Key::S}, {'T', Key::T}, {'U', Key::U},    {'V', Key::V}, {'W', Key::W}, {'X', Key::X},
    {'Y', Key::Y}, {'Z', Key::Z}, {' ', Key::Space}};

}  // namespace

std::optional<Key> keyForChar(char c) {
  if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  for (auto [ch, key] : kLetters)
    if (ch == c) return key;
  return std::nullopt;
}

char charOfKey(Key key) {
  for (auto [ch, k] : kLetters)
    if (k == key) return ch;
  return 0;
}

// The order must match kActions, since keyBindingsFrom pairs a name with a slot by index. An index
// past the end lands on reset.
Key& KeyBindings::operator[](std::size_t action) {
  Key* all[] = {&throttle, &brake, &left, &right, &handbrake, &horn, &reset};
  return *all[std::min<std::size_t>(action, 6)];
}

// Starts from the default bindings, so a missing or refused setting leaves that action's key as it
// was.
KeyBindings keyBindingsFrom(const SettingsStore& store, std::ostream& warn,
                            std::set<std::string>* warned) {
  KeyBindings keys;
  std::size_t n = std::size(KeyBindings::kActions);
  for (std::size_t i = 0; i < n; ++i) {
    std::string name = std::string("Key") + KeyBindings::kActions[i];
    if (!store.hasKey(name)) continue;
    int value = store.getInt(name);
    // The range test comes before the narrowing to char: 321 would otherwise become 65 and pass as
    // A. A lowercase 97 is accepted and also means A.
    std::optional<Key> key =
        value > 0 && value < 128 ? keyForChar(static_cast<char>(value)) : std::nullopt;
    bool taken = false;
    for (std::size_t j = 0; key && j < i; ++j)
      taken = taken || keys[j] == *key;
    if (key && !taken) {
      keys[i] = *key;
      continue;
    }
    std::string said = name + "=" + std::to_string(value);
    // With a set given, the same name and value are warned about once, while a different bad value
    // is reported afresh.
    if (warned && !warned->insert(said).second) continue;
    warn << "patrolshift: ignoring the setting " << said << ": "
         << (key ? "another action has that key already" : "not a letter or Space") << "; keeping "
         << (keys[i] == Key::Space ? std::string("Space") : std::string(1, charOfKey(keys[i])))
         << '\n';
  }
  return keys;
}

bool offerToCapture(Runtime& rt, Key key) {
  KeyCapture* waiting = rt.service<KeyCapture>();
  return waiting && waiting->capture(key);
}

// Arrow keys work beside the bound keys, and left and right held together cancel to 0. Steering
// adds up over keys and pads, while throttle and brake take the strongest source.
VehicleInput drivingInput(const HeldInput& held, const KeyBindings& keys) {
  VehicleInput in;
  auto any = [&](Key a, Key b) { return held.held(a) || held.held(b); };
  in.throttle = any(keys.throttle, Key::Up) ? 1.0f : 0.0f;
  in.brake = any(keys.brake, Key::Down) ? 1.0f : 0.0f;
  in.steer =
      (any(keys.right, Key::Right) ? 1.0f : 0.0f) - (any(keys.left, Key::Left) ? 1.0f : 0.0f);
  in.handbrake = held.held(keys.handbrake);
  in.horn = held.held(keys.horn);
  in.reset = held.held(keys.reset);
  for (const PadState& pad : held.pads) {
    float stick = std::clamp(pad.leftX, -1.0f, 1.0f);
    // Removes the dead zone and stretches the rest, so steering leaves 0 without a jump at the
    // zone's edge and still reaches 1 at full stick. A zone of 0.2, say, would turn 0.6 into 0.4 /
    // 0.8 = 0.5.
    if (std::fabs(stick) > kStickDeadZone)
      in.steer += (stick - std::copysign(kStickDeadZone, stick)) / (1 - kStickDeadZone);
    in.throttle = std::max(in.throttle, std::clamp(pad.rightTrigger, 0.0f, 1.0f));
    in.brake = std::max(in.brake, std::clamp(pad.leftTrigger, 0.0f, 1.0f));
    in.handbrake = in.handbrake || pad.a;
    in.horn = in.horn || pad.x;
    in.reset = in.reset || pad.y;
  }
  in.steer = std::clamp(in.steer, -1.0f, 1.0f);
  return in;
}

Command commandForKey(Key key) {
  switch (key) {
    case Key::Escape:
    case Key::Back:
      return Command::Pause;
    case Key::F12:
      return Command::Screenshot;
    default:
      return Command::None;
  }
}

Command commandForPad(PadButton button) {
  return button == PadButton::Start ? Command::Pause : Command::None;
}

void GameInput::key(Key key) {
  touchHidden_ = true;
  Command c = commandForKey(key);
  // Menu keys count only while no driving controls are laid out; in play the arrows are left to
  // drive(), and the command here is None, which does nothing.
  if (c == Command::None && !ui_.drivingControls && !(overlay_ && overlay_->blocksInput())) {
    switch (key) {
      case Key::Up:
        navigate(0, -1);
        return;
      case Key::Down:
        navigate(0, 1);
        return;
      case Key::Left:
        navigate(-1, 0);
        return;
      case Key::Right:
        navigate(1, 0);
        return;
      case Key::Enter:
      case Key::Space:
        pressFocused();
        return;
      default:
        break;
    }
  }
  command(c);
}

void GameInput::pad(PadButton button) {
  touchHidden_ = true;
  Command c = commandForPad(button);
  if (c == Command::None && !ui_.drivingControls && !(overlay_ && overlay_->blocksInput())) {
    switch (button) {
      case PadButton::DpadUp:
        navigate(0, -1);
        return;
      case PadButton::DpadDown:
        navigate(0, 1);
        return;
      case PadButton::DpadLeft:
        navigate(-1, 0);
        return;
      case PadButton::DpadRight:
        navigate(1, 0);
        return;
      case PadButton::A:
        pressFocused();
        return;
      default:
        break;
    }
  }
  command(c);
}

bool GameInput::navigate(int dx, int dy) {
  Button* next = ui_.nextFocus(focus_.get(), dx, dy);
  if (!next) return false;
  focus_ = next->refAs(next);
  return true;
}

// The focus can outlast the layout it was chosen in, so the button must be in the current one and
// be what a hit at its centre finds: a box at x 100 and 40 wide is tested at 120. If another
// button covers that point, nothing is pressed.
bool GameInput::pressFocused() {
  Button* b = focus_.get();
  if (!b) return navigate(0, 0);  // the first press of Enter shows where the focus is
  // Only a button still laid out and reachable takes it.
  for (const UiHit& h : ui_.buttons)
    if (h.button.get() == b && ui_.hit(h.box.x + h.box.w / 2, h.box.y + h.box.h / 2) == b)
      return b->press();
  return false;
}

UiPointer GameInput::highlight(UiPointer pointer) const {
  pointer.focused = focus_.get();
  pointer.touchHidden = touchHidden_;
  return pointer;
}

bool GameInput::pressPause() const {
  Button* b = ui_.buttonForHandler("pause");
  return b && b->press();
}

void GameInput::command(Command c) {
  switch (c) {
    case Command::Pause:
      // The overlay gets the first chance to take pause as a step back; the pause button is
      // pressed only if it declines.
      if (overlay_ && overlay_->back()) return;
      pressPause();
      return;
    case Command::Screenshot:
      screenshot_ = true;
      return;
    case Command::None:
      return;
  }
}

// Presses the pause button directly and not through command(), so losing focus does not step back
// in an overlay.
void GameInput::focusLost() {
  pointer_.cancelAll();
  pressPause();
}

// A blocking overlay gives neutral input even with keys held. Touch is applied last, on top of
// what keys and pads gave.
VehicleInput GameInput::drive(const HeldInput& held) const {
  if (overlay_ && overlay_->blocksInput()) return {};
  VehicleInput in = drivingInput(held, keys_);
  applyTouchControls(ui_, in);
  return in;
}

// Reading clears the flag, so several requests between two calls count as one.
bool GameInput::takeScreenshotRequest() {
  bool wanted = screenshot_;
  screenshot_ = false;
  return wanted;
}

}  // namespace patrol

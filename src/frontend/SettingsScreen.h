// The settings screen of the main menu: music and effects volume, graphics quality, text size and
// the player's own driving keys, changed on screen and saved all at once.
#pragma once

#include <array>
#include <iosfwd>
#include <string>

#include "platform/app/InputMap.h"
#include "platform/core/Component.h"
#include "platform/core/Slots.h"

namespace patrol {

class SettingsStore;

// The values the screen edits, as stored.
struct ScreenSettings {
  int musicVolume = 100;    // "MusicVolume", percent
  int effectsVolume = 100;  // "EffectsVolume", percent
  int graphics = 3;         // "Graphics": 1 low, 2 medium, 3 high
  int textSize = 100;       // "TextSize", percent: 100, 115 or 130 from this screen
  // "Key<Action>" for throttle, brake, left, right, handbrake, horn, reset: a letter or ' '.
  std::array<char, 7> keys{'W', 'S', 'A', 'D', ' ', 'H', 'R'};
};

// Reads the store: an absent key keeps its default (100 %, high, 100 %, the default keys); a
// value out of range (a volume of 7 meant on a 0..1 scale reads as 7 %, which is allowed; one
// over 100 or below 0 is not), an unknown graphics level or a key that is no letter is left out
// with one line on `warn`, and the rest stay.
ScreenSettings readScreenSettings(const SettingsStore& store, std::ostream& warn);
// Writes every value, all at once.
void writeScreenSettings(SettingsStore& store, const ScreenSettings& values);

// On the main menu. `open` reads the store into the screen and shows `Options`; the other
// handlers change what the screen shows; `save` writes it all and closes, `cancel` closes and
// forgets the changes. The settings are the UI's own, outside the game's story: the screen
// shows and hides its panels without tracing and writes straight to the store.
class SettingsScreen : public Behaviour {
 public:
  PATROL_COMPONENT(SettingsScreen)

  ObjectSlot Options;              // the screen
  ObjectSlot DrivingKeys;          // its page of driving keys
  ObjectSlot MusicValue;           // Label: "80%"
  ObjectSlot EffectsValue;         // Label
  ObjectListSlot graphicsChoices;  // buttons for low, medium, high
  ObjectListSlot textChoices;      // buttons for 100, 115, 130 %
  ObjectListSlot keyButtons;       // one per driving action, captioned with its key
  ObjectSlot KeyHint;              // Label on the keys page: what to do, or what just happened

  void open();
  void save();
  void cancel();
  void music(int step);  // +1 or -1: ten percent up or down
  void effects(int step);
  void graphics(int level);
  void textSize(int percent);
  void keys();  // the page of driving keys
  void keysBack();
  // The action's button says "Press a key..." and the next key down becomes its key: a letter or
  // Space. Escape (or pressing the button again) keeps the old one; an arrow, which always
  // drives, is refused with a word on the page and the wait goes on; a key another action has
  // swaps the two. Shown at once, stored with the rest on save.
  void remap(int action);

  const ScreenSettings& shown() const { return values_; }
  int waitingAction() const { return waiting_; }  // -1 when no action waits for a key

  void inspect(Inspector& in) override {
    PATROL_SLOT(in, Options);
    PATROL_SLOT(in, DrivingKeys);
    PATROL_SLOT(in, MusicValue);
    PATROL_SLOT(in, EffectsValue);
    PATROL_SLOT(in, graphicsChoices);
    PATROL_SLOT(in, textChoices);
    PATROL_SLOT(in, keyButtons);
    PATROL_SLOT(in, KeyHint);
  }

 protected:
  void onDisable() override { stopWaiting(); }
  void onDestroy() override { stopWaiting(); }

 private:
  void refresh();
  bool takeKey(Key key);
  void stopWaiting();

  // What waits for the next key while an action's button says "Press a key...".
  class Capture final : public KeyCapture {
   public:
    explicit Capture(SettingsScreen& screen) : screen_(screen) {}
    bool capture(Key key) override { return screen_.takeKey(key); }

   private:
    SettingsScreen& screen_;
  };

  ScreenSettings values_;
  Capture capture_{*this};
  int waiting_ = -1;
  std::string hint_;
};

}  // namespace patrol

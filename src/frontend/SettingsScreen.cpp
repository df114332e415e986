/*
 * Edits a copy of the settings and stores it only on saving. open() reads the settings store into
 * values_, the handlers change that copy, and refresh() redraws the captions and highlights from
 * it; save() writes it back, while cancel() leaves the store alone and the next open() replaces
 * the copy. Changing a key takes two steps: remap() sets waiting_ and installs capture_ as the
 * KeyCapture service, then takeKey() settles the key. The handlers that open, close or switch
 * panels call stopWaiting() first, so no capture outlives its panel.
 */
#include "frontend/SettingsScreen.h"

#include <algorithm>
#include <iostream>
#include <ostream>

#include "platform/app/InputMap.h"
#include "platform/core/Runtime.h"
#include "platform/core/Settings.h"
#include "platform/ui/Button.h"
#include "platform/ui/Label.h"
#include "state/Names.h"

namespace patrol {

namespace {

// A value's position in these two lists is the position of its button in graphicsChoices or
// textChoices, since refresh() turns the value into an index.
constexpr int kGraphicsLevels[] = {1, 2, 3};
constexpr int kTextSizes[] = {100, 115, 130};
constexpr const char* kKeysHint =
    "Press an action, then its new key (Escape keeps it). Arrows always drive.";
std::string keyName(char c) {
  return c == ' ' ? std::string("Space") : std::string(1, c);
}

// An absent key gives 100 silently and a stored 0 is kept, while 101 or -1 gives 100 with a
// warning.
int readPercent(const SettingsStore& store, std::string_view key, std::ostream& warn) {
  if (!store.hasKey(key)) return 100;
  int v = store.getInt(key);
  if (v >= 0 && v <= 100) return v;
  warn << "patrolshift: ignoring the setting " << key << "=" << v
       << ": a volume is 0 to 100 (percent); keeping 100\n";
  return 100;
}

// The object's Label, or its Button's caption.
void caption(ObjectSlot& slot, const std::string& text) {
  if (!slot.bound()) return;
  if (auto* label = slot.get().getComponent<Label>())
    label->text = text;
  else if (auto* button = slot.get().getComponent<Button>())
    button->label = text;
}

// An index past the end deselects every button. A stored text size of 120 is valid but not among
// kTextSizes, so it yields index 3 and none of three buttons is marked.
void select(ObjectListSlot& list, std::size_t chosen) {
  for (std::size_t i = 0; i < list.size(); ++i)
    if (list.items()[i].bound())
      if (auto* b = list.items()[i].get().getComponent<Button>()) b->selected = i == chosen;
}

void show(ObjectSlot& slot, bool on) {
  if (slot.bound()) slot.get().setActiveQuiet(on);
}

}  // namespace

// A value out of range leaves the default of ScreenSettings in place, so one bad entry does not
// affect the others.
ScreenSettings readScreenSettings(const SettingsStore& store, std::ostream& warn) {
  ScreenSettings s;
  s.musicVolume = readPercent(store, state::kMusicVolume, warn);
  s.effectsVolume = readPercent(store, state::kEffectsVolume, warn);
  if (store.hasKey(state::kGraphics)) {
    int g = store.getInt(state::kGraphics);
    if (g >= 1 && g <= 3)
      s.graphics = g;
    else if (g != 0)  // 0 means high, as absent does
      warn << "patrolshift: ignoring the setting Graphics=" << g
           << ": 1 low, 2 medium or 3 high; keeping high\n";
  }
  if (store.hasKey(state::kTextSize)) {
    int t = store.getInt(state::kTextSize);
    if (t >= 100 && t <= 150)
      s.textSize = t;
    else
      warn << "patrolshift: ignoring the setting TextSize=" << t
           << ": 100 to 150 (percent); keeping 100\n";
  }
  KeyBindings keys = keyBindingsFrom(store, warn);
  for (std::size_t i = 0; i < s.keys.size(); ++i)
    s.keys[i] = charOfKey(keys[i]);
  return s;
}

// The limits match those readScreenSettings() accepts, so a volume, graphics level or text size
// written here is not rejected on the next read.
void writeScreenSettings(SettingsStore& store, const ScreenSettings& v) {
  store.setInt(state::kMusicVolume, std::clamp(v.musicVolume, 0, 100));
  store.setInt(state::kEffectsVolume, std::clamp(v.effectsVolume, 0, 100));
  store.setInt(state::kGraphics, std::clamp(v.graphics, 1, 3));
  store.setInt(state::kTextSize, std::clamp(v.textSize, 100, 150));
  // Keys are stored as character codes, one entry per action name: 'W' goes in as 87.
  for (std::size_t i = 0; i < v.keys.size(); ++i)
    store.setInt(std::string(state::kKeyPrefix) + KeyBindings::kActions[i], v.keys[i]);
}

void SettingsScreen::open() {
  stopWaiting();
  hint_.clear();
  values_ = readScreenSettings(runtime().settingsStore(), std::cerr);
  show(DrivingKeys, false);
  show(Options, true);
  refresh();
}

void SettingsScreen::save() {
  stopWaiting();
  hint_.clear();
  writeScreenSettings(runtime().settingsStore(), values_);
  show(DrivingKeys, false);
  show(Options, false);
}

void SettingsScreen::cancel() {
  stopWaiting();
  hint_.clear();
  show(DrivingKeys, false);
  show(Options, false);
}

void SettingsScreen::music(int step) {
  // A step is 10 points and the ends absorb the rest: from 95, one step up gives 100, and one step
  // down from there gives 90.
  values_.musicVolume = std::clamp(values_.musicVolume + 10 * step, 0, 100);
  refresh();
}

void SettingsScreen::effects(int step) {
  values_.effectsVolume = std::clamp(values_.effectsVolume + 10 * step, 0, 100);
  refresh();
}

void SettingsScreen::graphics(int level) {
  if (level >= 1 && level <= 3) values_.graphics = level;
  refresh();
}

void SettingsScreen::textSize(int percent) {
  if (percent >= 100 && percent <= 150) values_.textSize = percent;
  refresh();
}

void SettingsScreen::keys() {
  stopWaiting();
  hint_.clear();
  show(DrivingKeys, true);
  refresh();
}

void SettingsScreen::keysBack() {
  stopWaiting();
  hint_.clear();
  show(DrivingKeys, false);
  refresh();
}

// Pressing another action's button during a wait simply moves the wait to that action; its
// predecessor keeps its key.
void SettingsScreen::remap(int action) {
  if (action < 0 || static_cast<std::size_t>(action) >= values_.keys.size()) return;
  if (waiting_ == action) {  // its button pressed again: the old key stays
    stopWaiting();
    hint_ = std::string(KeyBindings::kActions[action]) + " stays on " +
            keyName(values_.keys[static_cast<std::size_t>(action)]) + ".";
  } else {
    waiting_ = action;
    hint_ = std::string("Press a key for ") + KeyBindings::kActions[action] + ". Escape keeps " +
            keyName(values_.keys[static_cast<std::size_t>(action)]) + ".";
    runtime().setService<KeyCapture>(&capture_);
  }
  refresh();
}

// Returns true when the key was used up here. An arrow key is used up too, but waiting_ stays set
// so the player can try another key; a key without a character returns false and also leaves the
// wait running.
bool SettingsScreen::takeKey(Key key) {
  if (waiting_ < 0) return false;
  const auto action = static_cast<std::size_t>(waiting_);
  char& mine = values_.keys[action];
  std::string name = KeyBindings::kActions[action];
  char c = charOfKey(key);
  if (key == Key::Escape || key == Key::Back) {
    stopWaiting();
    hint_ = name + " stays on " + keyName(mine) + ".";
  } else if (key == Key::Up || key == Key::Down || key == Key::Left || key == Key::Right) {
    hint_ = "The arrow keys always drive. Press a letter or Space, or Escape.";
  } else if (c == 0) {
    return false;  // Enter presses the focused button, F12 takes a screenshot
  } else {
    stopWaiting();
    auto other = std::find(values_.keys.begin(), values_.keys.end(), c);
    // Pressing the key the action already has finds the action itself, so nothing is swapped.
    if (other != values_.keys.end() && &*other != &mine) {
      // The other action takes this one's old key: the two swap.
      *other = mine;
      hint_ = name + " is on " + keyName(c) + " now, " +
              KeyBindings::kActions[other - values_.keys.begin()] + " on " + keyName(mine) + ".";
    } else {
      hint_ = name + " is on " + keyName(c) + " now.";
    }
    // Assigned last, because the swap and its hint still need the old key. With this action on W
    // and another on S, pressing S first gives W to the other, then S to this one, so no key ends
    // up on both.
    mine = c;
  }
  refresh();
  return true;
}

void SettingsScreen::stopWaiting() {
  if (waiting_ < 0) return;
  waiting_ = -1;
  // Only this screen's own capture is withdrawn; if another object has become the service
  // meanwhile, it stays.
  if (runtime().service<KeyCapture>() == &capture_) runtime().setService<KeyCapture>(nullptr);
}

void SettingsScreen::refresh() {
  caption(MusicValue, std::to_string(values_.musicVolume) + "%");
  caption(EffectsValue, std::to_string(values_.effectsVolume) + "%");
  select(graphicsChoices,
         static_cast<std::size_t>(
             std::find(std::begin(kGraphicsLevels), std::end(kGraphicsLevels), values_.graphics) -
             std::begin(kGraphicsLevels)));
  select(textChoices, static_cast<std::size_t>(std::find(std::begin(kTextSizes),
                                                         std::end(kTextSizes), values_.textSize) -
                                               std::begin(kTextSizes)));
  // Bounded by both lists, so surplus buttons keep the captions they have.
  for (std::size_t i = 0; i < keyButtons.size() && i < values_.keys.size(); ++i)
    caption(keyButtons.items()[i],
            std::string(KeyBindings::kActions[i]) + ":  " +
                (waiting_ == static_cast<int>(i) ? std::string("Press a key...")
                                                 : keyName(values_.keys[i])));
  // With no wait, the list's size serves as an index that matches no button, which clears the
  // highlight.
  select(keyButtons, waiting_ < 0 ? keyButtons.size() : static_cast<std::size_t>(waiting_));
  caption(KeyHint, hint_.empty() ? std::string(kKeysHint) : hint_);
}

}  // namespace patrol

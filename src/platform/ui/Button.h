// An on-screen button: when pressed while interactable, it runs its bound handlers in order.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Slots.h"

namespace patrol {

// One handler a button runs: `Class.handler`, with its integer argument where it takes one.
struct HandlerBinding {
  std::string handler;         // "MainMenu.setting"
  std::optional<int> arg;      // for handlers such as CityLevelSelect.levelselect
  std::function<void()> call;  // bound by the content loader (or a test)
};

class Button : public Component {
 public:
  PATROL_COMPONENT(Button)
  ~Button() override;

  std::string label;
  std::vector<HandlerBinding> bindings;
  // The picked one of a set of choices (a settings screen's), drawn as chosen. UI state only:
  // no game code reads it, so it is not traced.
  bool selected = false;

  bool interactable() const { return interactable_; }
  // Game-facing: traced.
  void setInteractable(bool on);
  void setInteractableQuiet(bool on) { interactable_ = on; }

  // Queues a press for the input phase of the next frame; false if the button would not take
  // it (inactive, disabled or not interactable).
  bool press();
  // Runs the handlers now (the input phase does this).
  void dispatch();
  bool bindsHandler(std::string_view handler, std::optional<int> arg) const;

  // True while a pointer or finger is held down on the button (the window sets it): on-screen
  // driving controls are read this way, as they act for as long as they are held.
  bool held() const { return held_; }
  void setHeld(bool held) { held_ = held; }

  void inspect(Inspector& in) override {
    PATROL_FIELD(in, label);
    in.field("interactable", interactable_);
  }

 protected:
  void onEnable() override;
  void onDisable() override;

 private:
  void unlist();

  bool interactable_ = true;
  bool held_ = false;
  bool listed_ = false;  // in the runtime's ActiveButtons
};

// The buttons of a runtime that are active and enabled, in no order (Runtime::extension): what
// presses look through instead of the whole tree.
struct ActiveButtons {
  std::vector<Button*> buttons;
};

}  // namespace patrol

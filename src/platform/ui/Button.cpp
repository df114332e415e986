/*
 * Keeps a button's entry in the runtime's list of active buttons and turns presses into handler
 * calls. Enabling adds the entry; disabling and destruction both remove it through unlist().
 * press() only queues, and the queued step calls dispatch().
 */
#include "platform/ui/Button.h"

#include "platform/core/Runtime.h"

namespace patrol {

Button::~Button() {
  unlist();
}

void Button::onEnable() {
  if (listed_) return;
  runtime().extension<ActiveButtons>().buttons.push_back(this);
  listed_ = true;
}

void Button::onDisable() {
  unlist();
}

void Button::unlist() {
  if (!listed_) return;
  std::erase(runtime().extension<ActiveButtons>().buttons, this);
  listed_ = false;
}

void Button::setInteractable(bool on) {
  if (runtime().tracing())
    runtime().trace("interactable", {{"object", gameObject().name()}, {"value", on}});
  interactable_ = on;
}

bool Button::press() {
  if (!isActiveAndEnabled() || !interactable_) return false;
  // A Ref, not `this`: the button may be gone or switched off by the time the queued step runs, so
  // that step checks everything again.
  Ref<Button> self = refAs(this);
  runtime().queueInput([self] {
    if (Button* b = self.get(); b && b->isActiveAndEnabled() && b->interactable_) b->dispatch();
  });
  return true;
}

void Button::dispatch() {
  Runtime& rt = runtime();
  // Copy: a handler may load a scene or change the bindings; the press still runs them all.
  auto list = bindings;
  for (auto& b : list) {
    if (rt.tracing()) {
      if (b.arg)
        rt.trace("press", {{"handler", b.handler}, {"arg", static_cast<long long>(*b.arg)}});
      else
        rt.trace("press", {{"handler", b.handler}});
    }
    if (b.call) rt.guard(b.handler, b.call);
  }
}

bool Button::bindsHandler(std::string_view handler, std::optional<int> arg) const {
  // Without `arg` any binding of the handler matches; with 3, only one whose argument is 3.
  for (auto& b : bindings)
    if (b.handler == handler && (!arg || b.arg == arg)) return true;
  return false;
}

}  // namespace patrol

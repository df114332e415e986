/*
 * Turns changes of a component's enabled flag or of its object's activity into lifecycle hooks.
 * Both end in changeActiveEnabled, which compares the wanted state with the last one reported, so
 * a repeated request calls no enable or disable hook. Sequences go through the runtime's
 * scheduler, with the behaviour passed along as their owner.
 */
#include "platform/core/Component.h"

#include "platform/core/Runtime.h"
#include "platform/core/Sequence.h"

namespace patrol {

Component::~Component() {
  life_->alive = false;
}

void Component::setEnabled(bool enabled) {
  if (object_ && runtime().tracing())
    runtime().trace(enabled ? "enable" : "disable",
                    {{"object", object_->name()}, {"component", std::string(kind())}});
  setEnabledQuiet(enabled);
}

void Component::setEnabledQuiet(bool enabled) {
  if (enabled_ == enabled) return;
  enabled_ = enabled;
  if (behaviour_ && object_) runtime().refreshRunnable(*behaviour_);
  if (object_) changeActiveEnabled(enabled_ && object_->activeInHierarchy());
}

void Component::changeActiveEnabled(bool now) {
  Runtime& rt = runtime();
  if (now && !awoken_) {
    // Set before the hook, so an awake that leads back here does not run twice.
    awoken_ = true;
    rt.guard(kind(), [&] { awake(); });
  }
  if (now == activeEnabled_) return;
  // Stored before the hooks, so one that flips the state again is compared with the new value.
  activeEnabled_ = now;
  if (now) {
    if (auto* b = dynamic_cast<Behaviour*>(this); b && !b->started_) rt.queueStart(*b);
    rt.guard(kind(), [&] { onEnable(); });
  } else {
    rt.guard(kind(), [&] { onDisable(); });
  }
}

Behaviour::~Behaviour() {
  Runtime& rt = runtime();
  rt.scheduler().stopAll(*this, SequenceEnd::Removed);
  rt.unregisterBehaviour(*this);
}

void Behaviour::startSequence(std::string_view name, Sequence sequence) {
  runtime().scheduler().start(*this, name, std::move(sequence));
}

void Behaviour::stopAllSequences() {
  runtime().scheduler().stopAll(*this, SequenceEnd::Stopped);
}

namespace {
// Taking fn by value keeps it in the coroutine frame, alive across the wait.
Sequence delayedCall(float seconds, std::function<void()> fn) {
  co_await wait(seconds);
  fn();
}
}  // namespace

void Behaviour::invokeAfter(float seconds, std::string_view name, std::function<void()> fn) {
  startSequence(name, delayedCall(seconds, std::move(fn)));
}

}  // namespace patrol

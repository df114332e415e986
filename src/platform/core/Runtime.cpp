/*
 * Runs the game: `frame` advances the clock, then dispatches input, physics, starts, updates,
 * sequences and rendering in a fixed order. Work that would disturb a walk in progress is queued
 * as a flag or a checked handle, and `endOfFrame` carries it out: removals first, then a scene
 * load. Behaviours sit in per-hook lists with a parallel runnable flag, which `refreshRunnable`
 * must update whenever a behaviour's state changes. The facades at the top trace each request
 * before passing it to a store or backend.
 */
#include "platform/core/Runtime.h"

#include <algorithm>
#include <array>
#include <atomic>
#include <cmath>
#include <iostream>

namespace patrol {

// ---- Facades ------------------------------------------------------------------------------

int Prefs::getInt(std::string_view key) const {
  return runtime_.settingsStore().getInt(key);
}

void Prefs::setInt(std::string_view key, int value) {
  // Traced before the write, so the trace shows the attempt even when the store then fails to save
  // it.
  if (runtime_.tracing())
    runtime_.trace("setting",
                   {{"key", std::string(key)}, {"value", static_cast<long long>(value)}});
  SettingsWrite w = runtime_.settingsStore().setInt(key, value);
  if (!w.ok) std::cerr << "patrolshift: setting not saved: " << w.error << '\n';
}

// The member pointer is called through the backend, so its own override runs. With no backend the
// operation is still traced and then does nothing.
void Ads::call(std::string_view operation, void (AdService::*op)()) {
  if (runtime_.tracing()) runtime_.trace("ad", {{"operation", std::string(operation)}});
  if (AdService* backend = runtime_.adBackend()) (backend->*op)();
}
void Ads::ShowTopLeftBanner() {
  call("ShowTopLeftBanner", &AdService::ShowTopLeftBanner);
}
void Ads::ShowAdaptiveTopBanner() {
  call("ShowAdaptiveTopBanner", &AdService::ShowAdaptiveTopBanner);
}
void Ads::ShowBottomLeftRectangle() {
  call("ShowBottomLeftRectangle", &AdService::ShowBottomLeftRectangle);
}
void Ads::HideTopBanner() {
  call("HideTopBanner", &AdService::HideTopBanner);
}
void Ads::HideTopLeftBanner() {
  call("HideTopLeftBanner", &AdService::HideTopLeftBanner);
}
void Ads::HideBottomLeftBanner() {
  call("HideBottomLeftBanner", &AdService::HideBottomLeftBanner);
}
void Ads::ShowInterstitial() {
  call("ShowInterstitial", &AdService::ShowInterstitial);
}

// The trace comes before the address check, so refused addresses are recorded too. False means
// refused, no backend, or a backend that reported failure.
bool App::openUrl(const std::string& address) {
  if (runtime_.tracing()) runtime_.trace("url", {{"address", address}});
  if (!isSafeWebAddress(address)) {
    std::cerr << "patrolshift: not opening \"" << address
              << "\": only http and https addresses are opened\n";
    return false;
  }
  AppServices* backend = runtime_.appBackend();
  return backend ? backend->openUrl(address) : false;
}

std::string App::applicationId() const {
  AppServices* backend = runtime_.appBackend();
  return backend ? backend->applicationId() : std::string("com.patrolshift.game");
}

void App::quit() {
  if (runtime_.tracing()) runtime_.trace("quit", {});
  // The flag is set whether or not there is a backend, so a loop polling `quitRequested` ends
  // either way.
  runtime_.requestQuit();
  if (AppServices* backend = runtime_.appBackend()) backend->quit();
}

// ---- Runtime ------------------------------------------------------------------------------

Runtime::Runtime() : settings_(std::make_unique<MemorySettings>()) {}

Runtime::~Runtime() {
  // Objects go before the scheduler and registries they report to.
  trace_ = nullptr;
  // Teardown runs over the whole tree while its objects still exist, and only then is memory
  // freed. The scene goes before the persistent objects, so its handlers can still reach those.
  if (scene_) {
    for (auto& root : scene_->roots_)
      teardown(*root, SequenceEnd::Unloaded);
    scene_.reset();
  }
  for (auto& p : persistent_)
    teardown(*p, SequenceEnd::Unloaded);
  persistent_.clear();
}

int Runtime::addScene(std::string name, SceneBuilder build) {
  sceneNames_.push_back(std::move(name));
  sceneBuilders_.push_back(std::move(build));
  // Names and builders are parallel vectors; the index returned is the position in both.
  return static_cast<int>(sceneNames_.size()) - 1;
}

bool Runtime::hasScene(std::string_view name) const {
  return std::find(sceneNames_.begin(), sceneNames_.end(), name) != sceneNames_.end();
}

// Only records the request; `endOfFrame` performs it. An unknown name returns early and leaves an
// earlier valid request of the same frame in place.
void Runtime::loadScene(std::string_view name) {
  auto it = std::find(sceneNames_.begin(), sceneNames_.end(), name);
  if (it == sceneNames_.end()) {
    std::cerr << "patrolshift: no scene named \"" << name << "\" in the build; load ignored\n";
    if (tracing()) trace("load_failed", {{"name", std::string(name)}});
    return;
  }
  pendingLoad_ = static_cast<int>(it - sceneNames_.begin());
}

void Runtime::loadScene(int buildIndex) {
  if (buildIndex < 0 || buildIndex >= static_cast<int>(sceneNames_.size())) {
    std::cerr << "patrolshift: no scene with build index " << buildIndex << "; load ignored\n";
    if (tracing()) trace("load_failed", {{"value", static_cast<long long>(buildIndex)}});
    return;
  }
  pendingLoad_ = buildIndex;
}

void Runtime::loadSceneNow(std::string_view name) {
  auto it = std::find(sceneNames_.begin(), sceneNames_.end(), name);
  if (it == sceneNames_.end()) {
    std::cerr << "patrolshift: no scene named \"" << name << "\" in the build\n";
    return;
  }
  loadSceneNow(static_cast<int>(it - sceneNames_.begin()));
}

void Runtime::loadSceneNow(int buildIndex) {
  // Cleared before the load rather than after, so a load requested by objects as they wake stays
  // pending for the end of the next frame.
  pendingLoad_.reset();
  performLoad(buildIndex);
  for (auto& ref : std::exchange(pendingRemoval_, {}))
    if (GameObject* o = ref.get()) removeNow(*o);
}

SceneRef Runtime::activeScene() const {
  if (!scene_) return {};
  // The load id tells two loads of the same scene apart, since name and build index would be
  // equal.
  return {scene_->name(), scene_->buildIndex(), scene_->loadId()};
}

SceneRef Runtime::sceneByName(std::string_view name) const {
  if (!scene_ || scene_->name() != name) return {};
  return activeScene();
}

void Runtime::dontDestroyOnLoad(GameObject& object) {
  GameObject* root = &object;
  // Ownership is held at the root, so asking for a child keeps its whole tree.
  while (root->parent())
    root = root->parent();
  if (!root->scene_ || !scene_ || root->scene_ != scene_.get()) return;  // already persistent
  std::unique_ptr<GameObject> owned = scene_->takeRoot(*root);
  if (!owned) return;
  ++treeVersion_;
  // A null scene is what marks an object as persistent: the test above and `removeNow` both use it
  // to tell which container owns the root.
  owned->setSceneRecursive(nullptr);
  persistent_.push_back(std::move(owned));
}

void Runtime::destroy(GameObject& object) {
  if (tracing()) trace("remove", {{"object", object.name()}});
  if (object.removing_) return;
  object.removing_ = true;
  // Queued as a checked handle: if a parent is removed first and takes this object with it, the
  // entry reads as null and is skipped. The `removing_` flag keeps repeated calls from queueing it
  // twice.
  pendingRemoval_.push_back(object.ref());
}

std::size_t Runtime::newServiceSlot() {
  // The counter is shared by every runtime in the process, so a service type has the same slot in
  // each. Relaxed order is enough because only uniqueness matters.
  static std::atomic<std::size_t> next{0};
  return next.fetch_add(1, std::memory_order_relaxed);
}

GameObject* Runtime::find(std::string_view pathOrName) const {
  // The cache holds raw pointers and also misses (null), so it is valid only for one tree version.
  // The size limit stops callers with ever-changing names from growing it without end.
  if (foundVersion_ != treeVersion_ || found_.size() > 1024) {
    found_.clear();
    foundVersion_ = treeVersion_;
  }
  if (auto it = found_.find(pathOrName); it != found_.end()) return it->second;
  GameObject* g = findUncached(pathOrName);
  found_.emplace(std::string(pathOrName), g);
  return g;
}

// The first match wins: the scene before persistent objects, and a path before a bare name. For
// each persistent root its own name is tried, then a path, then a child.
GameObject* Runtime::findUncached(std::string_view pathOrName) const {
  if (scene_) {
    if (GameObject* g = scene_->findPath(pathOrName)) return g;
    if (GameObject* g = scene_->findByName(pathOrName)) return g;
  }
  for (auto& p : persistent_) {
    if (p->name() == pathOrName) return p.get();
    if (GameObject* g = p->findPath(pathOrName)) return g;
    if (GameObject* g = p->findChild(pathOrName)) return g;
  }
  return nullptr;
}

double Runtime::smoothDeltaTime() const {
  if (recentCount_ == 0) return 0;
  // The mean is of real durations, so a new time scale shows at once: a mean of 0.016 at scale 0.5
  // gives 0.008.
  return recentMean_ * timeScale_;
}

void Runtime::frame(double realSeconds) {
  if (!(realSeconds >= 0)) realSeconds = 0;  // also catches NaN
  realSeconds = std::min(realSeconds, kMaxFrame);
  ++frame_;
  realTime_ += realSeconds;
  delta_ = realSeconds * timeScale_;
  time_ += delta_;
  // A ring of eight durations. It fills from slot 0, so until it is full the first `recentCount_`
  // slots are exactly the valid ones.
  recentFrames_[recentNext_] = realSeconds;
  recentNext_ = (recentNext_ + 1) % recentFrames_.size();
  recentCount_ = std::min(recentCount_ + 1, recentFrames_.size());
  // Their mean, once a frame rather than for every wheel that asks.
  double sum = 0;
  for (std::size_t i = 0; i < recentCount_; ++i)
    sum += recentFrames_[i];
  recentMean_ = sum / static_cast<double>(recentCount_);

  // 2. Input.
  if (!input_.empty()) {
    // The queue is swapped out first, so input queued by a handler waits for the next frame and
    // cannot disturb this loop.
    auto work = std::exchange(input_, {});
    for (auto& w : work)
      w();
  }

  // 3. Physics, in fixed steps of game time.
  if (fixed_) {
    // Leftover time carries over: a delta of 0.05 from empty runs two steps and keeps 0.01. The
    // small tolerance below lets a remainder that rounding left just short of a step count as a
    // whole one.
    fixedAccumulator_ += delta_;
    int steps = 0;
    while (fixedAccumulator_ + 1e-9 >= kFixedStep) {
      fixedAccumulator_ -= kFixedStep;
      fixed_->fixedStep(kFixedStep);
      // Eight steps cover 0.16 s. The longest frame at scale 1 is a third of a second, worth 16
      // steps, so half of those are dropped.
      if (++steps == 8) {  // never spiral: drop what a slow machine cannot catch up on
        fixedAccumulator_ = 0;
        break;
      }
    }
  }

  // 4. Start.
  if (!pendingStart_.empty()) {
    // Behaviours queued by a `start` in this loop go into the fresh list and start next frame.
    auto list = std::exchange(pendingStart_, {});
    for (auto& ref : list) {
      Behaviour* b = ref.get();
      if (!b || b->started_) continue;
      // Cleared before the active check; otherwise `queueStart` would ignore this behaviour when
      // it is enabled again.
      b->pendingStart_ = false;
      if (!b->isActiveAndEnabled()) continue;  // queued again when it is next enabled
      // Set before the call, so a `start` cut short by an unbound slot is not retried. The refresh
      // makes the behaviour runnable in time for this frame's update.
      b->started_ = true;
      refreshRunnable(*b);
      guard(b->kind(), [b] { b->start(); });
    }
  }

  // 5. Update.
  runHooks(0, [](Behaviour& b) { b.update(); });

  // 6. Sequences and delayed calls.
  scheduler_.resumeDue(time_, frame_);

  // 7. Late update.
  runHooks(1, [](Behaviour& b) { b.lateUpdate(); });

  // 8. Render.
  if (render_) render_();

  // 9. End of frame.
  endOfFrame();
}

void Runtime::endOfFrame() {
  // Removals come before the load, so these objects' sequences end as removed rather than
  // unloaded.
  for (auto& ref : std::exchange(pendingRemoval_, {}))
    if (GameObject* o = ref.get()) removeNow(*o);
  if (pendingLoad_) {
    int index = *pendingLoad_;
    // Reset before loading, so a request made while the new scene wakes is kept for the next
    // frame.
    pendingLoad_.reset();
    performLoad(index);
    // Objects that removed themselves while the new scene woke up go before its first frame.
    for (auto& ref : std::exchange(pendingRemoval_, {}))
      if (GameObject* o = ref.get()) removeNow(*o);
  }
  for (int which = 0; which < 2; ++which) {
    const HookList& list = hooks_[which];
    // Compaction moves entries, so it waits until no phase is walking the lists. Both limits must
    // be passed: 65 holes among 129 entries compact, 65 among 130 do not.
    if (list.holes > 64 && list.holes * 2 > list.items.size()) compactHooks(which);
  }
}

template <class Call>
void Runtime::runHooks(int which, Call call) {
  // Walked by index because a call may register behaviours and reallocate the vectors.
  HookList& list = hooks_[which];
  // Behaviours registered during the phase wait for the next frame (they have not started).
  for (std::size_t i = 0, n = list.items.size(); i < n; ++i) {
    // The walk is bound by fetching each behaviour from memory: ask for the next ones early.
    if (i + 8 < n) __builtin_prefetch(list.items[i + 8]);
    // Read at the moment of the call, so a behaviour disabled earlier in this phase is skipped.
    // Holes have a zero flag too, which keeps the null entry from being used.
    if (!list.runnable[i]) continue;
    Behaviour* b = list.items[i];
    guard(b->kind(), [&] { call(*b); });
  }
}

// Leaves a hole instead of erasing, so other behaviours' stored indices and a walk in progress
// stay right.
void Runtime::unlist(Behaviour& b, int which) {
  std::uint32_t& at = b.hookIndex_[which];
  if (at == Behaviour::kNotListed) return;
  HookList& list = hooks_[which];
  list.items[at] = nullptr;
  list.runnable[at] = 0;
  ++list.holes;
  at = Behaviour::kNotListed;
}

// Slides entries down in order and rewrites their indices: A, hole, B becomes A, B, with B's index
// going from 2 to 1.
void Runtime::compactHooks(int which) {
  HookList& list = hooks_[which];
  std::size_t w = 0;
  for (std::size_t i = 0; i < list.items.size(); ++i) {
    Behaviour* b = list.items[i];
    if (!b) continue;
    list.items[w] = b;
    list.runnable[w] = list.runnable[i];
    b->hookIndex_[which] = static_cast<std::uint32_t>(w);
    ++w;
  }
  list.items.resize(w);
  list.runnable.resize(w);
  list.holes = 0;
}

// The index must be within the catalogue; callers check it. The old scene is fully gone before the
// new one is built, so the two never coexist.
void Runtime::performLoad(int buildIndex) {
  if (scene_) {
    for (auto& root : scene_->roots_)
      teardown(*root, SequenceEnd::Unloaded);
    scene_.reset();
  }
  ++treeVersion_;
  scene_ = std::make_unique<Scene>(*this, sceneNames_[static_cast<std::size_t>(buildIndex)],
                                   buildIndex, nextLoadId_++);
  sceneBuilders_[static_cast<std::size_t>(buildIndex)](*scene_);
  scene_->live_ = true;
  if (tracing()) trace("scene_loaded", {{"name", scene_->name()}});
  // Awake and onEnable of every object run here, before any start (phase 4 of the next frame).
  // A root may leave the scene while it wakes (marked to survive loads), so walk a snapshot.
  std::vector<Ref<GameObject>> roots;
  roots.reserve(scene_->roots_.size());
  for (auto& root : scene_->roots_)
    roots.push_back(root->ref());
  for (auto& ref : roots)
    if (GameObject* root = ref.get()) root->propagateActive(true);
}

// Ends an object's life without freeing it; the caller releases the memory. Sequences of all its
// components stop before any handler runs, and children follow their parent.
void Runtime::teardown(GameObject& object, SequenceEnd why) {
  for (auto& c : object.components_) {
    if (auto* b = dynamic_cast<Behaviour*>(c.get())) scheduler_.stopAll(*b, why);
  }
  for (auto& c : object.components_) {
    if (c->activeEnabled_) {
      // Cleared before the call so `onDisable` cannot run twice. `onDestroy` below runs even for
      // components that were not enabled.
      c->activeEnabled_ = false;
      guard(c->kind(), [&] { c->onDisable(); });
    }
    guard(c->kind(), [&] { c->onDestroy(); });
  }
  object.activeInHierarchy_ = false;
  for (auto& c : object.components_)
    if (Behaviour* b = c->behaviour_) refreshRunnable(*b);
  for (auto& child : object.children_)
    teardown(*child, why);
}

// Exactly one container owns the object: its parent, its scene or the persistent list. Erasing the
// entry destroys the whole subtree, so each branch returns at once without touching `object`
// again.
void Runtime::removeNow(GameObject& object) {
  teardown(object, SequenceEnd::Removed);
  if (GameObject* p = object.parent_) {
    auto& kids = p->children_;
    for (auto it = kids.begin(); it != kids.end(); ++it)
      if (it->get() == &object) {
        kids.erase(it);
        return;
      }
    return;
  }
  if (object.scene_) {
    object.scene_->takeRoot(object);  // the returned owner destroys it here
    return;
  }
  for (auto it = persistent_.begin(); it != persistent_.end(); ++it)
    if (it->get() == &object) {
      persistent_.erase(it);
      return;
    }
}

void Runtime::objectBecameInactive(GameObject& object) {
  for (auto& c : object.components_)
    if (auto* b = dynamic_cast<Behaviour*>(c.get()))
      scheduler_.stopAll(*b, SequenceEnd::OwnerInactive);
}

// The overridden hooks are worked out once here and reused by contact dispatch. Must run once per
// behaviour, or it would be listed twice.
void Runtime::registerBehaviour(Behaviour& b) {
  b.registered_ = true;
  ++behaviourCount_;
  b.hooks_ = b.overriddenHooks();
  for (int which = 0; which < 2; ++which) {
    if (!(b.hooks_ & (which == 0 ? kUpdateHook : kLateUpdateHook))) continue;
    HookList& list = hooks_[which];
    b.hookIndex_[which] = static_cast<std::uint32_t>(list.items.size());
    list.items.push_back(&b);
    list.runnable.push_back(0);
  }
  refreshRunnable(b);
}

void Runtime::unregisterBehaviour(Behaviour& b) {
  if (!b.registered_) return;
  b.registered_ = false;
  --behaviourCount_;
  for (int which = 0; which < 2; ++which)
    unlist(b, which);
}

void Runtime::refreshRunnable(Behaviour& b) {
  // Caches what `runHooks` needs in one flag; a change to any of these inputs without a call here
  // leaves the phases acting on the old state.
  const bool now = b.started_ && b.enabled_ && b.object_ && b.object_->activeInHierarchy_;
  for (int which = 0; which < 2; ++which)
    if (std::uint32_t at = b.hookIndex_[which]; at != Behaviour::kNotListed)
      hooks_[which].runnable[at] = now;
}

void Runtime::queueStart(Behaviour& b) {
  if (b.pendingStart_) return;
  b.pendingStart_ = true;
  pendingStart_.push_back(b.refAs(&b));
}

void Runtime::setTimeScale(float scale) {
  // NaN, infinite and negative scales all become 0, which pauses game time.
  if (!std::isfinite(scale) || scale < 0) scale = 0;
  if (tracing()) trace("timescale", {{"value", static_cast<double>(scale)}});
  timeScale_ = scale;
}

void Runtime::setMasterVolume(float volume) {
  // Checked before the clamp, which would let NaN through. Infinity therefore gives silence, while
  // 1.5 gives 1.
  if (!std::isfinite(volume)) volume = 0;
  volume = std::clamp(volume, 0.0f, 1.0f);
  if (tracing()) trace("volume", {{"value", static_cast<double>(volume)}});
  volume_ = volume;
}

void Runtime::setScreenNeverSleep(bool never) {
  if (tracing()) trace("screen_sleep", {{"value", std::string(never ? "never" : "system")}});
  neverSleep_ = never;
}

void Runtime::trace(std::string_view event, std::initializer_list<TraceField> fields) {
  // Callers test `tracing` first to avoid building the fields; this covers those that do not.
  if (!trace_) return;
  TraceRecord r;
  r.frame = frame_;
  r.time = time_;
  r.scene = scene_ ? scene_->name() : std::string();
  r.event = std::string(event);
  r.fields.reserve(fields.size());
  for (const TraceField& f : fields)
    r.fields.emplace_back(std::string(f.key), f.value);
  trace_->write(r);
}

void Runtime::reportUnbound(std::string_view name, const std::string& missing) {
  if (tracing()) trace("unbound", {{"name", std::string(name)}, {"value", missing}});
}

template <class Fn>
void Runtime::sendToBehaviours(GameObject& receiver, std::uint8_t hook, Fn&& fn) {
  // The receiver's behaviours as they are now (a handler may add more); most objects carry a
  // handful, so without an allocation. A behaviour whose class does not override the hook is
  // left out.
  std::array<Behaviour*, 16> few;
  std::vector<Behaviour*> more;
  std::size_t count = 0;
  for (auto& c : receiver.components()) {
    Behaviour* b = c->asBehaviour();
    if (!b || !(b->hooks_ & hook)) continue;
    // The first 16 matches stay on the stack and later ones spill to the vector, so calling `few`
    // and then `more` keeps component order.
    if (count < few.size())
      few[count++] = b;
    else
      more.push_back(b);
  }
  auto call = [&](Behaviour* b) {
    // Checked just before each call, not while collecting, because an earlier handler may have
    // disabled this behaviour.
    if (!b->isActiveAndEnabled()) return;
    guard(b->kind(), [&] { fn(*b); });
  };
  for (std::size_t i = 0; i < count; ++i)
    call(few[i]);
  for (Behaviour* b : more)
    call(b);
}

void Runtime::sendTriggerEnter(GameObject& receiver, Collider& other) {
  // Traced once per receiver, even when none of its behaviours handles the contact.
  if (tracing())
    trace("trigger_enter", {{"object", receiver.name()}, {"other", other.gameObject().name()}});
  sendToBehaviours(receiver, kTriggerEnterHook, [&](Behaviour& b) { b.onTriggerEnter(other); });
}

void Runtime::sendTriggerExit(GameObject& receiver, Collider& other) {
  if (tracing())
    trace("trigger_exit", {{"object", receiver.name()}, {"other", other.gameObject().name()}});
  sendToBehaviours(receiver, kTriggerExitHook, [&](Behaviour& b) { b.onTriggerExit(other); });
}

void Runtime::sendCollisionEnter(GameObject& receiver, const Collision& collision) {
  if (tracing())
    trace("collision", {{"object", receiver.name()}, {"other", collision.gameObject().name()}});
  sendToBehaviours(receiver, kCollisionEnterHook,
                   [&](Behaviour& b) { b.onCollisionEnter(collision); });
}

}  // namespace patrol

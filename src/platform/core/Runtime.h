// The runtime: one game thread's frame loop, clock, scenes and the engine values that outlive them.
//
// One frame (Runtime::frame), in this order:
//   1. game time advances by the frame's real duration times the time scale;
//   2. queued input (button presses) is dispatched;
//   3. physics runs fixed steps of 0.02 s of game time, delivering contacts after each;
//   4. `start` of behaviours that have not started;
//   5. `update` of every active, enabled behaviour;
//   6. due delayed calls and timed sequences resume, in the order they were started;
//   7. `lateUpdate`;
//   8. render (window only);
//   9. removals take effect, then a requested scene load (the last request of the frame wins).
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <typeindex>
#include <unordered_map>
#include <variant>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Random.h"
#include "platform/core/Scene.h"
#include "platform/core/SequenceScheduler.h"
#include "platform/core/Services.h"
#include "platform/core/Settings.h"
#include "platform/core/Trace.h"

namespace patrol {

// Runs fixed physics steps; the physics world implements it.
class FixedStepSystem {
 public:
  virtual ~FixedStepSystem() = default;
  virtual void fixedStep(float seconds) = 0;
};

// The settings store as game code sees it: every write is traced.
class Prefs {
 public:
  explicit Prefs(Runtime& runtime) : runtime_(runtime) {}
  int getInt(std::string_view key) const;
  void setInt(std::string_view key, int value);

 private:
  Runtime& runtime_;
};

// The advertising service as game code sees it: every operation is traced, then forwarded.
class Ads final : public AdService {
 public:
  explicit Ads(Runtime& runtime) : runtime_(runtime) {}
  void ShowTopLeftBanner() override;
  void ShowAdaptiveTopBanner() override;
  void ShowBottomLeftRectangle() override;
  void HideTopBanner() override;
  void HideTopLeftBanner() override;
  void HideBottomLeftBanner() override;
  void ShowInterstitial() override;

 private:
  void call(std::string_view operation, void (AdService::*op)());
  Runtime& runtime_;
};

// The application as game code sees it: traced, then forwarded.
class App final : public AppServices {
 public:
  explicit App(Runtime& runtime) : runtime_(runtime) {}
  bool openUrl(const std::string& address) override;
  std::string applicationId() const override;
  void quit() override;

 private:
  Runtime& runtime_;
};

class Runtime {
 public:
  static constexpr float kFixedStep = 0.02f;
  // Longest frame the clock accepts, so a stall does not fast-forward the game.
  static constexpr double kMaxFrame = 1.0 / 3.0;

  Runtime();
  ~Runtime();
  Runtime(const Runtime&) = delete;
  Runtime& operator=(const Runtime&) = delete;

  // ---- Scenes ---------------------------------------------------------------------------
  // Adds a scene to the catalogue; its build index is the order of adding (the first is the
  // start-up scene).
  int addScene(std::string name, SceneBuilder build);
  bool hasScene(std::string_view name) const;
  const std::vector<std::string>& sceneNames() const { return sceneNames_; }
  // Requests a load at the end of this frame; the caller's remaining actions still run in the
  // current scene. A later request in the same frame replaces an earlier one.
  void loadScene(std::string_view name);
  void loadScene(int buildIndex);
  // Loads a scene right now (launch, tests). Any pending request is dropped.
  void loadSceneNow(std::string_view name);
  void loadSceneNow(int buildIndex);
  SceneRef activeScene() const;
  // The loaded scene of that name, or an invalid ref if none is loaded.
  SceneRef sceneByName(std::string_view name) const;
  Scene* scene() const { return scene_.get(); }
  // Keeps a root object (and its subtree) alive across scene loads.
  void dontDestroyOnLoad(GameObject& object);
  const std::vector<std::unique_ptr<GameObject>>& persistentObjects() const { return persistent_; }
  // Removes an object at the end of the frame.
  void destroy(GameObject& object);
  // An object by path or name in the active scene, then among persistent objects.
  GameObject* find(std::string_view pathOrName) const;
  // Changes whenever an object is made, removed, renamed or moved between the scene and the
  // persistent objects, a component is attached or a scene loads: a lookup by name or by kind
  // that a caller keeps stays right for as long as this stays the same.
  std::uint64_t treeVersion() const { return treeVersion_; }

  // Per-runtime state a layer above the core keeps (an index, a cache): made on first use,
  // destroyed with the runtime, after its objects.
  template <class T>
  T& extension() const {
    std::shared_ptr<void>& slot = extensions_[std::type_index(typeid(T))];
    if (!slot) slot = std::make_shared<T>();
    return *static_cast<T*>(slot.get());
  }

  // ---- The frame ------------------------------------------------------------------------
  void frame(double realSeconds);
  std::uint64_t frameCount() const { return frame_; }
  double time() const { return time_; }          // game seconds since launch
  double realTime() const { return realTime_; }  // real seconds since launch
  double deltaTime() const { return delta_; }    // this frame's game seconds
  // Mean of the last few real frame durations times the current time scale: smooth while the
  // game runs, exactly 0 while it is paused.
  double smoothDeltaTime() const;
  void setFixedStepSystem(FixedStepSystem* system) { fixed_ = system; }
  FixedStepSystem* fixedStepSystem() const { return fixed_; }
  void setRenderer(std::function<void()> render) { render_ = std::move(render); }
  // Phase 2 work (a button press); runs in queue order.
  void queueInput(std::function<void()> work) { input_.push_back(std::move(work)); }

  // ---- Engine values --------------------------------------------------------------------
  float timeScale() const { return timeScale_; }
  void setTimeScale(float scale);
  float masterVolume() const { return volume_; }
  void setMasterVolume(float volume);
  bool screenNeverSleeps() const { return neverSleep_; }
  void setScreenNeverSleep(bool never);
  // A whole number in [minInclusive, maxExclusive); minInclusive if the range is empty.
  int randomRange(int minInclusive, int maxExclusive) {
    return random_.range(minInclusive, maxExclusive);
  }
  void seedRandom(std::uint64_t seed) { random_.seed(seed); }

  // ---- Services -------------------------------------------------------------------------
  Prefs& prefs() { return prefs_; }
  SettingsStore& settingsStore() { return *settings_; }
  const SettingsStore& settingsStore() const { return *settings_; }
  void setSettingsStore(std::unique_ptr<SettingsStore> store) { settings_ = std::move(store); }
  Ads& ads() { return ads_; }
  void setAdBackend(AdService* backend) { adBackend_ = backend; }
  AdService* adBackend() const { return adBackend_; }
  App& app() { return app_; }
  void setAppBackend(AppServices* backend) { appBackend_ = backend; }
  AppServices* appBackend() const { return appBackend_; }
  bool quitRequested() const { return quit_; }
  void requestQuit() { quit_ = true; }

  // Engine subsystems register themselves by type so components can find them.
  template <class T>
  void setService(T* service) {
    const std::size_t slot = serviceSlot<std::remove_cv_t<T>>();
    if (services_.size() <= slot) services_.resize(slot + 1, nullptr);
    services_[slot] = service;
  }
  template <class T>
  T* service() const {
    const std::size_t slot = serviceSlot<std::remove_cv_t<T>>();
    return slot < services_.size() ? static_cast<T*>(services_[slot]) : nullptr;
  }

  // ---- Trace ----------------------------------------------------------------------------
  void setTraceSink(TraceSink* sink) { trace_ = sink; }
  bool tracing() const { return trace_ != nullptr; }
  void trace(std::string_view event, std::initializer_list<TraceField> fields);

  // ---- Dispatch -------------------------------------------------------------------------
  // Runs game code; an UnboundSlot ends it there and is traced under `name`. True if it ran
  // to the end.
  template <class F>
  bool guard(std::string_view name, F&& fn) {
    try {
      fn();
      return true;
    } catch (const UnboundSlot& e) {
      reportUnbound(name, e.missing());
      return false;
    }
  }
  void reportUnbound(std::string_view name, const std::string& missing);
  // Contact notifications to the behaviours of `receiver`.
  void sendTriggerEnter(GameObject& receiver, Collider& other);
  void sendTriggerExit(GameObject& receiver, Collider& other);
  void sendCollisionEnter(GameObject& receiver, const Collision& collision);

  SequenceScheduler& scheduler() { return scheduler_; }
  std::size_t behaviourCount() const { return behaviourCount_; }

 private:
  friend class GameObject;
  friend class Scene;
  friend class Component;
  friend class Behaviour;
  void registerBehaviour(Behaviour& b);
  void unregisterBehaviour(Behaviour& b);
  // Brings the behaviour's runnable flag up to date; called after every change of what it reads.
  void refreshRunnable(Behaviour& b);
  void objectBecameInactive(GameObject& object);
  void queueStart(Behaviour& b);
  void endOfFrame();
  void performLoad(int buildIndex);
  void removeNow(GameObject& object);
  void teardown(GameObject& object, SequenceEnd why);
  GameObject* findUncached(std::string_view pathOrName) const;
  struct NameHash {
    using is_transparent = void;
    std::size_t operator()(std::string_view s) const { return std::hash<std::string_view>{}(s); }
  };

  // First, so that it goes last: objects may still report to an extension as they go. Made on
  // first use even through a const runtime (the view camera's lookup).
  mutable std::unordered_map<std::type_index, std::shared_ptr<void>> extensions_;
  std::uint64_t treeVersion_ = 0;
  // find's answers while the tree stays as it was.
  mutable std::unordered_map<std::string, GameObject*, NameHash, std::equal_to<>> found_;
  mutable std::uint64_t foundVersion_ = ~std::uint64_t{0};

  std::vector<std::string> sceneNames_;
  std::vector<SceneBuilder> sceneBuilders_;
  std::unique_ptr<Scene> scene_;
  std::vector<std::unique_ptr<GameObject>> persistent_;
  std::optional<int> pendingLoad_;
  std::vector<Ref<GameObject>> pendingRemoval_;
  std::uint64_t nextLoadId_ = 1;

  std::uint64_t frame_ = 0;
  double time_ = 0;
  double realTime_ = 0;
  double delta_ = 0;
  double fixedAccumulator_ = 0;
  std::array<double, 8> recentFrames_{};
  std::size_t recentCount_ = 0;
  std::size_t recentNext_ = 0;
  double recentMean_ = 0;
  FixedStepSystem* fixed_ = nullptr;
  std::function<void()> render_;
  std::vector<std::function<void()>> input_;

  float timeScale_ = 1;
  float volume_ = 1;
  bool neverSleep_ = false;
  Random random_;
  bool quit_ = false;

  std::unique_ptr<SettingsStore> settings_;
  Prefs prefs_{*this};
  Ads ads_{*this};
  AdService* adBackend_ = nullptr;
  App app_{*this};
  AppServices* appBackend_ = nullptr;
  // By service type, each type numbered on first use (looked up every frame by many components).
  template <class T>
  static std::size_t serviceSlot() {
    static const std::size_t slot = newServiceSlot();
    return slot;
  }
  static std::size_t newServiceSlot();
  std::vector<void*> services_;
  TraceSink* trace_ = nullptr;

  // The behaviours one phase calls (update, late update), in the order they were registered:
  // every behaviour whose class overrides that hook. Beside each, whether
  // it may run now (started, enabled and active in hierarchy), kept up to date as those change,
  // so a frame reads one dense array instead of every behaviour and its object.
  struct HookList {
    std::vector<Behaviour*> items;  // nullptr: a behaviour gone or left out
    std::vector<std::uint8_t> runnable;
    std::size_t holes = 0;
  };
  template <class Call>
  void runHooks(int which, Call call);
  template <class Fn>
  void sendToBehaviours(GameObject& receiver, std::uint8_t hook, Fn&& fn);
  void unlist(Behaviour& b, int which);
  void compactHooks(int which);
  HookList hooks_[2];
  std::size_t behaviourCount_ = 0;
  std::vector<Ref<Behaviour>> pendingStart_;
  SequenceScheduler scheduler_{*this};
};

}  // namespace patrol

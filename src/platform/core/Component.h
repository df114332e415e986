// Components and behaviours: what an object carries, and the lifecycle hooks scripts receive.
#pragma once

#include <cstdint>
#include <functional>
#include <string_view>
#include <type_traits>
#include <typeinfo>
#include <vector>

#include "platform/core/GameObject.h"
#include "platform/core/Ref.h"

namespace patrol {

class Behaviour;
class Inspector;
class Collider;
class Runtime;
class Sequence;
struct Collision;

// The script hooks a behaviour class overrides, as bits (see Behaviour).
inline constexpr std::uint8_t kUpdateHook = 1, kLateUpdateHook = 2, kTriggerEnterHook = 4,
                              kTriggerExitHook = 8, kCollisionEnterHook = 16, kAllHooks = 31;

// Declares the kind name a component is known by in traces, scene files and scripts, and which
// hooks the declaring class overrides, found from the types of its members: a hook it inherits
// from Behaviour unchanged has Behaviour's member type. The answer holds for the declaring class
// only; an object of a class derived from it without its own declaration is taken to override
// them all.
#define PATROL_COMPONENT(Kind)                                                                   \
  static constexpr std::string_view kKind = #Kind;                                               \
  std::string_view kind() const override {                                                       \
    return kKind;                                                                                \
  }                                                                                              \
  template <class Self>                                                                          \
  static constexpr std::uint8_t hooksOverriddenBy() {                                            \
    if constexpr (std::is_base_of_v<::patrol::Behaviour, Self>)                                  \
      return ::patrol::hookBits<decltype(&Self::update), decltype(&Self::lateUpdate),            \
                                decltype(&Self::onTriggerEnter), decltype(&Self::onTriggerExit), \
                                decltype(&Self::onCollisionEnter)>();                            \
    else                                                                                         \
      return 0;                                                                                  \
  }                                                                                              \
  std::uint8_t overriddenHooks() const override {                                                \
    using Self = std::remove_cvref_t<decltype(*this)>;                                           \
    return typeid(*this) == typeid(Self) ? hooksOverriddenBy<Self>() : ::patrol::kAllHooks;      \
  }

class Component {
 public:
  Component() = default;
  virtual ~Component();
  Component(const Component&) = delete;
  Component& operator=(const Component&) = delete;

  static constexpr std::string_view kKind = "Component";
  virtual std::string_view kind() const { return kKind; }
  // The hooks this object's class overrides (the bits above); all of them unless its class says.
  virtual std::uint8_t overriddenHooks() const { return kAllHooks; }

  GameObject& gameObject() const { return *object_; }
  Transform& transform() const { return object_->transform(); }
  Runtime& runtime() const { return *runtime_; }  // kept here: asked every frame by many

  bool enabled() const { return enabled_; }
  // Game-facing: traced on every call as enable/disable, changed or not.
  void setEnabled(bool enabled);
  // Engine-side (content loading, fixtures): same effect, not traced.
  void setEnabledQuiet(bool enabled);
  bool isActiveAndEnabled() const { return enabled_ && object_ && object_->activeInHierarchy(); }
  // This component as a behaviour, or nullptr (what a dynamic_cast would say, without its cost).
  Behaviour* asBehaviour() const { return behaviour_; }

  // Slots and designer-set values, for the content loader and test fixtures.
  virtual void inspect(Inspector&) {}

  template <class Self>
  Ref<Self> refAs(Self* self) {
    return Ref<Self>(self, life_);
  }
  const std::shared_ptr<LifeToken>& life() const { return life_; }

 protected:
  // Engine-level hooks, guarded by the runtime. awake runs once, when the object is first
  // active in hierarchy; onEnable/onDisable whenever active-and-enabled changes.
  virtual void awake() {}
  virtual void onEnable() {}
  virtual void onDisable() {}
  // The object is being removed (end of frame) or its scene unloaded.
  virtual void onDestroy() {}

 private:
  friend class GameObject;
  friend class Runtime;
  friend class Behaviour;
  void changeActiveEnabled(bool now);

  GameObject* object_ = nullptr;
  Runtime* runtime_ = nullptr;      // the object's, once attached
  Behaviour* behaviour_ = nullptr;  // this, when it is a behaviour (set by Behaviour)
  bool enabled_ = true;
  bool awoken_ = false;
  bool activeEnabled_ = false;  // last state reported through onEnable/onDisable
  std::shared_ptr<LifeToken> life_ = std::make_shared<LifeToken>();
};

// A component with script hooks. Sequences it starts are owned by it.
class Behaviour : public Component {
 public:
  Behaviour() { behaviour_ = this; }
  ~Behaviour() override;

  // Starts a timed sequence owned by this behaviour: its first step runs now, inside the
  // caller. `name` is the sequence's method name as written, for the trace.
  void startSequence(std::string_view name, Sequence sequence);
  // Ends every sequence this behaviour owns (and only those).
  void stopAllSequences();
  // Calls `fn` after `seconds` of game time, on the same clock as sequences.
  void invokeAfter(float seconds, std::string_view name, std::function<void()> fn);
  std::size_t runningSequences() const { return owned_.size(); }

 protected:
  friend class Runtime;
  virtual void start() {}
  // The runtime calls only the hooks a behaviour's class overrides (see PATROL_COMPONENT); an
  // override may call these defaults, which do nothing.
  virtual void update() {}
  virtual void lateUpdate() {}
  virtual void onTriggerEnter(Collider&) {}
  virtual void onTriggerExit(Collider&) {}
  virtual void onCollisionEnter(const Collision&) {}

 private:
  friend class SequenceScheduler;
  friend class Component;
  bool registered_ = false;
  bool started_ = false;
  bool pendingStart_ = false;
  std::uint8_t hooks_ = 0;  // overriddenHooks(), read when registered
  // Where it stands in the runtime's update and late-update lists (kNotListed: absent).
  static constexpr std::uint32_t kNotListed = ~std::uint32_t{0};
  std::uint32_t hookIndex_[2] = {kNotListed, kNotListed};
  std::vector<std::uint32_t> owned_;  // indices of the sequence records this behaviour owns
};

// The hook bits of a behaviour class whose hook members have these types: a hook still of
// Behaviour's own member type is inherited unchanged.
template <class Update, class LateUpdate, class TriggerEnter, class TriggerExit,
          class CollisionEnter>
constexpr std::uint8_t hookBits() {
  std::uint8_t bits = 0;
  if (!std::is_same_v<Update, void (Behaviour::*)()>) bits |= kUpdateHook;
  if (!std::is_same_v<LateUpdate, void (Behaviour::*)()>) bits |= kLateUpdateHook;
  if (!std::is_same_v<TriggerEnter, void (Behaviour::*)(Collider&)>) bits |= kTriggerEnterHook;
  if (!std::is_same_v<TriggerExit, void (Behaviour::*)(Collider&)>) bits |= kTriggerExitHook;
  if (!std::is_same_v<CollisionEnter, void (Behaviour::*)(const Collision&)>)
    bits |= kCollisionEnterHook;
  return bits;
}

// Base of every collider; the physics world gives it a shape and a body.
class Collider : public Component {
 public:
  PATROL_COMPONENT(Collider)
  bool isTrigger = false;
};

// What a collision-start notification carries.
struct Collision {
  Collider* collider = nullptr;  // the other object's collider
  GameObject* other = nullptr;   // the other object
  GameObject& gameObject() const { return *other; }
};

}  // namespace patrol

// Inside the physics world: who touches whom. After each step it reads Bullet's contact points
// (and its own exact test of trigger boxes), keeps the pairs in contact, and delivers the starts
// and ends as trigger and collision notifications. Only the physics folder includes this.
#pragma once

#include <cstdint>
#include <utility>
#include <vector>

#include "platform/core/Runtime.h"
#include "platform/physics/BoxBodies.h"
#include "platform/physics/BulletShapes.h"
#include "platform/physics/PairIndex.h"

namespace patrol::physics {

// A pair starts touching when its shapes meet; it stays touching until Bullet drops its last
// contact point (about two centimetres apart), so a resting contact does not flicker.
constexpr float kStartDistance = 0.001f;
// How far apart Bullet keeps a contact point before dropping it (its breaking threshold).
constexpr float kKeepDistance = 0.02f;
// A solid contact carries on until the two bodies are this far apart (by their bounds): a car
// pressing on against a body that keeps giving way bumps it many times but hits it once.
constexpr float kSeparation = 0.25f;

struct Contact {
  std::uint64_t a = 0, b = 0;  // collider ids, a < b
  Ref<ShapeCollider> ca, cb;
  auto key() const { return std::pair(a, b); }
};

// A trigger entry leaves its references to its contact, at `place` among the trigger contacts.
struct ContactEvent {
  enum Kind { Exit, Enter, Collide } kind;
  std::uint64_t a, b;
  Ref<ShapeCollider> ca, cb;
  Ref<GameObject> bodyA, bodyB;  // the body's object, where it differs from the collider's
  std::uint32_t place = 0;
};

class ContactTracker {
 public:
  // The world's collider records, looked up when a contact ends.
  explicit ContactTracker(const RecMap& recs) : recs_(recs) {}
  ~ContactTracker() { watch(nullptr); }
  ContactTracker(const ContactTracker&) = delete;
  ContactTracker& operator=(const ContactTracker&) = delete;

  // Follows the pairs the broadphase's cache makes and drops (nullptr: stops).
  void watch(btOverlappingPairCache* cache);
  // Runs the step's collision pairs. A pair with a trigger, both made of boxes, is noted while
  // they are within the distance Bullet keeps contacts at, exactly and without contact
  // manifolds (a city of gates and traffic needs to know who is inside what, not where); the
  // others go to the dispatcher's near callback, in the cache's order.
  void dispatchPairs(btOverlappingPairCache& cache, btCollisionDispatcher& d,
                     const btDispatcherInfo& info);
  // Starts a step: the trigger pairs seen from now on are seen in it (call before stepping).
  void beginStep();
  // The pairs that started and ended in the step just run, in delivery order (valid until the
  // next step begins).
  const std::vector<ContactEvent>& findEvents(btCollisionDispatcher& dispatcher);
  void deliver(Runtime& rt, const std::vector<ContactEvent>& events) const;

  // Ends every pair of the collider without a word.
  void dropPairs(std::uint64_t id);
  // Call before a Bullet object leaves the simulation (as its colliders' records go with it).
  void forget(const btCollisionObject& object) {
    boxes_.forget(object);
    ++recordsChanged_;
  }
  bool blockedByDynamic(const GameObject& object, Vec3 direction) const;
  std::size_t touchingPairs() const {
    return touching_.size() + triggerKeys_.size() - freeTriggerSlots_.size();
  }

 private:
  struct Seen {
    std::uint64_t a, b;
    float minDistance;
    Rec* ra;
    Rec* rb;
  };
  struct Push {
    const GameObject* object;
    Vec3 towardsDynamic;
  };
  // A trigger contact's key and the last step it was seen in: all a step reads of it. A free
  // place has the key (0, 0), which no pair has.
  struct TriggerKey {
    std::uint64_t a, b;
    std::uint64_t seen;
  };
  // The rest of a trigger contact: its colliders, and their bodies' objects as they were when
  // it started, good for its end as long as no collider record has changed since.
  struct TriggerRefs {
    Ref<ShapeCollider> ca, cb;
    Ref<GameObject> bodyA, bodyB;
    std::uint64_t recordsAt;  // recordsChanged_ when it started
  };
  struct Linger {
    Contact contact;
  };

  // Tells the box bodies of each pair the cache makes and drops.
  struct PairWatch final : btOverlappingPairCallback {
    explicit PairWatch(ContactTracker& t) : tracker(t) {}
    btBroadphasePair* addOverlappingPair(btBroadphaseProxy* p0, btBroadphaseProxy* p1) override;
    void* removeOverlappingPair(btBroadphaseProxy* p0, btBroadphaseProxy* p1,
                                btDispatcher*) override;
    // The cache drops each of those pairs through removeOverlappingPair.
    void removeOverlappingPairsContainingProxy(btBroadphaseProxy*, btDispatcher*) override {}
    ContactTracker& tracker;
  };

  // Notes a trigger pair seen `distance` apart in this step (in either order, by their ids and
  // where their records are; only a new contact reads those); `known` is what the pair knows of
  // its contact (see BoxBodies::Partner), kept up to date.
  void noteTrigger(std::uint64_t a, Rec* const* r0, std::uint64_t b, Rec* const* r1, float distance,
                   std::uint32_t* guess);
  // The bodies at two places, the first with the lower proxy id.
  void testPair(std::size_t at0, std::size_t at1, BoxBodies::Partner& partner,
                btCollisionDispatcher& d);
  void eraseTriggerContact(std::size_t i);
  Contact triggerContact(std::size_t i) const;
  bool isTouching(std::uint64_t a, std::uint64_t b) const;
  const btCollisionObject* objectOf(const Ref<ShapeCollider>& c) const;
  bool farApart(const Contact& c) const;
  // The end of a trigger contact (solid contacts report no end).
  ContactEvent exitOf(const Contact& c) const;

  const RecMap& recs_;
  std::vector<Contact> touching_;  // solid contacts, sorted by key
  // Trigger contacts in no order, in two arrays by place: what every step reads, and the rest.
  // A contact keeps its place while it lasts, so that its pair finds it there.
  std::vector<TriggerKey> triggerKeys_;
  std::vector<TriggerRefs> triggerRefs_;
  std::vector<std::uint32_t> freeTriggerSlots_;
  PairIndex triggerIndex_;  // key to place in the trigger arrays
  std::uint64_t step_ = 0;
  std::uint64_t recordsChanged_ = 0;  // counts the objects that left (and their records)
  std::uint64_t drops_ = 0;           // counts the calls of dropPairs
  BoxBodies boxes_;
  PairWatch watch_{*this};
  btOverlappingPairCache* cache_ = nullptr;
  std::vector<Linger> lingering_;  // solid contacts without points, not yet far apart
  std::vector<Push> pushes_;
  // Kept from step to step so that a step allocates nothing once the city has settled.
  std::vector<Seen> seen_;
  std::vector<ContactEvent> starts_;  // found during the step, in no order
  std::vector<ContactEvent> events_;
  std::vector<Contact> next_, broken_;
};

}  // namespace patrol::physics

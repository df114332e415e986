// Inside the physics world: who touches whom. After each step it reads Bullet's contact points
// (and its own exact test of trigger boxes), keeps the pairs in contact, and delivers the starts
// and ends as trigger and collision notifications. Only the physics folder includes this.
#pragma once

#include <cstdint>
#include <utility>
#include <vector>

#include "platform/core/Runtime.h"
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

struct ContactEvent {
  enum Kind { Exit, Enter, Collide } kind;
  std::uint64_t a, b;
  Ref<ShapeCollider> ca, cb;
  Ref<GameObject> bodyA, bodyB;  // the body's object, where it differs from the collider's
};

class ContactTracker {
 public:
  // The world's collider records, looked up when a contact ends.
  explicit ContactTracker(const RecMap& recs) : recs_(recs) {}

  // A pair with a trigger, both made of boxes: noted while they are within the distance Bullet
  // keeps contacts at, exactly and without contact manifolds (a city of gates and traffic needs
  // to know who is inside what, not where). False leaves the pair to Bullet.
  bool testTriggerBoxes(btBroadphasePair& pair, btCollisionDispatcher& d);
  // Forgets the trigger boxes found in the last step (call before stepping).
  void beginStep() { triggerTouches_.clear(); }
  // The pairs that started and ended in the step just run, in delivery order.
  std::vector<ContactEvent> findEvents(btCollisionDispatcher& dispatcher);
  void deliver(Runtime& rt, const std::vector<ContactEvent>& events) const;

  // Ends every pair of the collider without a word.
  void dropPairs(std::uint64_t id);
  bool blockedByDynamic(const GameObject& object, Vec3 direction) const;
  std::size_t touchingPairs() const { return touching_.size() + triggerContacts_.size(); }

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
  // Trigger contacts, in no order, found by key; each remembers the last step it was seen in.
  struct TriggerContact {
    Contact contact;
    std::uint64_t seen = 0;
  };
  struct Linger {
    Contact contact;
  };
  struct TriggerTouch {
    Rec* a;
    Rec* b;
    float separation;
  };

  void eraseTriggerContact(std::size_t i);
  bool isTouching(std::uint64_t a, std::uint64_t b) const;
  const btCollisionObject* objectOf(const Ref<ShapeCollider>& c) const;
  bool farApart(const Contact& c) const;
  // The end of a trigger contact (solid contacts report no end).
  ContactEvent exitOf(const Contact& c) const;

  const RecMap& recs_;
  std::vector<Contact> touching_;  // solid contacts, sorted by key
  std::vector<TriggerContact> triggerContacts_;
  PairIndex triggerIndex_;  // key to place in triggerContacts_
  std::uint64_t eventRound_ = 0;
  std::vector<Linger> lingering_;  // solid contacts without points, not yet far apart
  std::vector<Push> pushes_;
  std::vector<TriggerTouch> triggerTouches_;  // found during the last step
};

}  // namespace patrol::physics

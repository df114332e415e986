// Inside the physics world: the Bullet objects made only of boxes, in one dense table, with each
// moving one's boxes posed in the world once a step, and for each of them the others it has a
// broadphase pair with that a trigger is part of. The contact tracker walks the table in order,
// a body and then its partners, so testing the city's thousands of trigger pairs a step reads
// memory front to back instead of wherever Bullet's pairs and objects happen to lie (the work is
// bound by memory, not arithmetic).
#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "platform/physics/BulletShapes.h"

namespace patrol::physics {

class BoxBodies {
 public:
  // One box in the world: its axes (the columns of its rotation), centre and half extents.
  struct Box {
    btVector3 axis[3];
    btVector3 centre;
    btVector3 half;
    std::uint64_t id;  // the collider's physics id
    Rec* rec;
  };
  // A body a pair is kept with, by the body that moves (or the one with the lower proxy id).
  struct Partner {
    std::uint32_t body;
    std::uint32_t contact;  // where its trigger contact was last found, plus one (a guess)
  };
  struct Body {
    const btCollisionObject* object = nullptr;
    const btBroadphaseProxy* proxy = nullptr;
    const Actor* actor = nullptr;
    std::uint64_t posedIn = 0;  // the step its boxes were last posed in
    std::vector<Partner> partners;
    int uid = 0;  // its proxy's id
    std::uint8_t count = 0;
    bool trigger = false;   // reports contacts without responding to them
    bool moves = false;     // its actor moves: posed again every step
    bool compound = false;  // its boxes are the children of a compound at their local poses
    bool active = false;    // Bullet's isActive()
    bool ignores = false;   // keeps a list of objects it must not collide with
    bool gone = false;      // its object is leaving the simulation
    std::array<Box, kMaxBoxParts> boxes;
  };

  // Bullet's pair cache made a pair or dropped one. True if it is a pair of box bodies with a
  // trigger, which the table keeps.
  bool pairAdded(const btBroadphaseProxy& p0, const btBroadphaseProxy& p1);
  void pairRemoved(const btBroadphaseProxy& p0, const btBroadphaseProxy& p1);
  // True if the table keeps this pair (it knows both proxies: the cache told it of the pair).
  bool keeps(const btBroadphasePair& pair) const {
    const Body* b0 = known(*pair.m_pProxy0);
    const Body* b1 = known(*pair.m_pProxy1);
    return b0 && b1 && (b0->trigger || b1->trigger);
  }

  std::size_t places() const { return bodies_.size(); }
  Body& operator[](std::size_t at) { return bodies_[at]; }
  // Brings a moving body's boxes up to the pose of its object in `step`.
  void pose(Body& body, std::uint64_t step) {
    if (body.moves && body.posedIn != step) refresh(body, step);
  }
  // Asks for what posing the body at `at` reads.
  void prefetchPose(std::size_t at) const;

  // Call before an object leaves the simulation: its pairs go as it leaves, its record later.
  void forget(const btCollisionObject& object);
  // Frees the records of objects gone (call when no pair is being removed).
  void sweep();
  std::size_t size() const { return bodies_.size() - free_.size(); }

 private:
  static constexpr std::uint32_t kUnknown = 0xFFFFFFFFu;
  static constexpr std::uint32_t kNotBoxes = 0xFFFFFFFEu;

  // The place of the body behind a proxy (recorded the first time it is asked for), or
  // kNotBoxes when its object has a shape other than boxes. Recording one moves the others.
  std::uint32_t find(const btBroadphaseProxy& proxy) {
    const auto uid = static_cast<std::size_t>(proxy.m_uniqueId);
    std::uint32_t at = uid < byProxy_.size() ? byProxy_[uid] : kUnknown;
    return at == kUnknown ? record(proxy) : at;
  }
  const Body* known(const btBroadphaseProxy& proxy) const {
    const auto uid = static_cast<std::size_t>(proxy.m_uniqueId);
    std::uint32_t at = uid < byProxy_.size() ? byProxy_[uid] : kUnknown;
    return at == kUnknown || at == kNotBoxes ? nullptr : &bodies_[at];
  }
  // Which of the pair's bodies keeps it (see Partner), and which is its partner.
  std::pair<std::uint32_t, std::uint32_t> keeperOf(std::uint32_t at0, std::uint32_t at1) const;
  std::uint32_t record(const btBroadphaseProxy& proxy);
  void refresh(Body& body, std::uint64_t step);

  std::vector<std::uint32_t> byProxy_;  // by proxy id: place in bodies_, kUnknown or kNotBoxes
  std::vector<Body> bodies_;
  // Where each box of a compound sits on its body, kMaxBoxParts a body, by place: read only
  // when posing, so kept out of the records every pair reads.
  std::vector<btTransform> locals_;
  std::vector<std::uint32_t> free_;  // places in bodies_ left by objects gone
  std::vector<std::uint32_t> gone_;  // places of objects leaving, freed by sweep()
};

// How far apart two boxes are along the axis that keeps them furthest apart: exact where that
// is more than 0 and at most `within`; some value above `within` where they are further apart,
// and some value of 0 or less where they touch or overlap (a contact needs no more).
float boxSeparation(const BoxBodies::Box& a, const BoxBodies::Box& b, float within);

}  // namespace patrol::physics

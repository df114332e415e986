// Inside the physics world: the Bullet objects made only of boxes, in one dense table, with each
// moving one's boxes posed in the world once a step, and for each of them the others it has a
// broadphase pair with that a trigger is part of. The contact tracker walks the table in order,
// a body and then its partners, so testing the city's thousands of trigger pairs a step reads
// memory front to back instead of wherever Bullet's pairs and objects happen to lie (the work is
// bound by memory, not arithmetic). What a pair's test reads of a body sits in two cache lines,
// apart from the rest of its record.
#pragma once

#include <array>
#include <cstdint>
#include <utility>
#include <vector>

#include "platform/physics/BulletShapes.h"

namespace patrol::physics {

class BoxBodies {
 public:
  // One box in the world: its axes (the columns of its rotation), centre and half extents.
  struct Box {
    btVector3 axis[3] = {btVector3(1, 0, 0), btVector3(0, 1, 0), btVector3(0, 0, 1)};
    btVector3 centre{0, 0, 0};
    btVector3 half{0, 0, 0};
  };
  // What a pair's test reads of a body: its first box, its proxy's bounds and a few flags.
  struct alignas(64) Hot {
    Box box;
    btVector3 aabbMin{0, 0, 0},
        aabbMax{0, 0, 0};    // its proxy's, as of its last posing (a static one's never move)
    std::uint64_t id = 0;    // the first box's collider's physics id
    int uid = 0;             // its proxy's id
    std::uint8_t count = 0;  // boxes
    std::uint8_t flags = 0;
  };
  static constexpr std::uint8_t kTrigger = 1;  // reports contacts without responding to them
  static constexpr std::uint8_t kMoves = 2;    // its actor moves: posed again every step
  static constexpr std::uint8_t kActive = 4;   // Bullet's isActive()
  static constexpr std::uint8_t kIgnores = 8;  // keeps a list of objects it must not collide with

  // A body a pair is kept with, by the body that moves (or the one with the lower proxy id).
  struct Partner {
    std::uint32_t body;
    // What the pair knows of its trigger contact: kUnknownContact, kNoContact, or where it is
    // plus one (the contact may have ended since: then there is none, for only this pair makes
    // one between these two colliders while it lasts).
    std::uint32_t contact;
  };
  static constexpr std::uint32_t kUnknownContact = 0;
  static constexpr std::uint32_t kNoContact = 0xFFFFFFFFu;
  // The rest of a body's record.
  struct Body {
    const btCollisionObject* object = nullptr;
    const btBroadphaseProxy* proxy = nullptr;
    const Actor* actor = nullptr;
    std::uint64_t posedIn = 0;     // the step its boxes were last posed in
    std::uint64_t recordedAt = 0;  // dispatched() calls before it was recorded
    std::vector<Partner> partners;
    bool compound = false;  // its boxes are the children of a compound at their local poses
    bool gone = false;      // its object is leaving the simulation
    std::array<Rec*, kMaxBoxParts> recs{};
    std::array<Box, kMaxBoxParts - 1> more;  // the boxes after the first
    std::array<std::uint64_t, kMaxBoxParts - 1> moreIds{};
  };

  // Bullet's pair cache made a pair or dropped one. True if it is a pair of box bodies with a
  // trigger, which the table keeps.
  bool pairAdded(const btBroadphaseProxy& p0, const btBroadphaseProxy& p1);
  void pairRemoved(const btBroadphaseProxy& p0, const btBroadphaseProxy& p1);
  // True if the table keeps this pair (it knows both proxies: the cache told it of the pair).
  bool keeps(const btBroadphasePair& pair) const {
    const std::uint32_t at0 = known(*pair.m_pProxy0);
    const std::uint32_t at1 = known(*pair.m_pProxy1);
    return at0 < kNotBoxes && at1 < kNotBoxes && ((hot_[at0].flags | hot_[at1].flags) & kTrigger);
  }

  std::size_t places() const { return bodies_.size(); }
  Hot& hot(std::size_t at) { return hot_[at]; }
  Body& body(std::size_t at) { return bodies_[at]; }
  const Box& box(std::size_t at, std::size_t i) const {
    return i == 0 ? hot_[at].box : bodies_[at].more[i - 1];
  }
  std::uint64_t id(std::size_t at, std::size_t i) const {
    return i == 0 ? hot_[at].id : bodies_[at].moreIds[i - 1];
  }
  // Brings a moving body's boxes and bounds up to the pose of its object in `step`.
  void pose(std::size_t at, std::uint64_t step) {
    if ((hot_[at].flags & kMoves) && bodies_[at].posedIn != step) refresh(at, step);
  }
  // Asks for what posing the body at `at` reads.
  void prefetchPose(std::size_t at) const;

  // Call after each step's pairs have been tested.
  void dispatched() { ++dispatches_; }
  // Call before an object leaves the simulation: its pairs go as it leaves, its record later.
  void forget(const btCollisionObject& object);
  // Frees the records of objects gone (call when no pair is being removed).
  void sweep();
  std::size_t size() const { return bodies_.size() - free_.size(); }

 private:
  static constexpr std::uint32_t kNotBoxes = 0xFFFFFFFEu;
  static constexpr std::uint32_t kUnknown = 0xFFFFFFFFu;

  // The place of the body behind a proxy (recorded the first time it is asked for), or
  // kNotBoxes when its object has a shape other than boxes.
  std::uint32_t find(const btBroadphaseProxy& proxy) {
    const std::uint32_t at = known(proxy);
    return at == kUnknown ? record(proxy) : at;
  }
  // Its place, kNotBoxes, or kUnknown if it was never asked for.
  std::uint32_t known(const btBroadphaseProxy& proxy) const {
    const auto uid = static_cast<std::size_t>(proxy.m_uniqueId);
    return uid < byProxy_.size() ? byProxy_[uid] : kUnknown;
  }
  // Which of the pair's bodies keeps it (see Partner), and which is its partner.
  std::pair<std::uint32_t, std::uint32_t> keeperOf(std::uint32_t at0, std::uint32_t at1) const;
  std::uint32_t record(const btBroadphaseProxy& proxy);
  void refresh(std::size_t at, std::uint64_t step);

  std::vector<std::uint32_t> byProxy_;  // by proxy id: place, kUnknown or kNotBoxes
  std::vector<Hot> hot_;                // by place
  std::vector<Body> bodies_;            // by place
  // Where each box of a compound sits on its body, kMaxBoxParts a body, by place: read only
  // when posing.
  std::vector<btTransform> locals_;
  std::vector<std::uint32_t> free_;  // places left by objects gone
  std::vector<std::uint32_t> gone_;  // places of objects leaving, freed by sweep()
  std::uint64_t dispatches_ = 0;
};

// How far apart two boxes are along the axis that keeps them furthest apart: exact where that
// is more than 0 and at most `within`; some value above `within` where they are further apart,
// and some value of 0 or less where they touch or overlap (a contact needs no more).
float boxSeparation(const BoxBodies::Box& a, const BoxBodies::Box& b, float within);

}  // namespace patrol::physics

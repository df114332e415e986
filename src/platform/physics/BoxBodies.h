// Inside the physics world: the Bullet objects made only of boxes, in one dense table, with each
// moving one's boxes posed in the world once a step. Testing a trigger pair then reads two small
// records found by their broadphase proxies, never the Bullet objects, their actors or their
// collider records (the city's thousands of pairs a step are bound by memory, not arithmetic).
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
  struct Body {
    const btCollisionObject* object = nullptr;
    const Actor* actor = nullptr;
    std::uint64_t posedIn = 0;  // the step its boxes were last posed in
    std::uint8_t count = 0;
    bool trigger = false;   // reports contacts without responding to them
    bool moves = false;     // its actor moves: posed again every step
    bool compound = false;  // its boxes are the children of a compound at their local poses
    bool active = false;    // Bullet's isActive()
    bool ignores = false;   // keeps a list of objects it must not collide with
    std::uint32_t at = 0;   // its place in the table
    std::array<Box, kMaxBoxParts> boxes;
  };

  static constexpr std::uint32_t kNotBoxes = 0xFFFFFFFEu;
  // The place of the body behind a broadphase proxy (recorded the first time it is asked for),
  // or kNotBoxes when its object has a shape other than boxes. Recording one moves the others.
  std::uint32_t find(const btBroadphaseProxy& proxy) {
    const auto uid = static_cast<std::size_t>(proxy.m_uniqueId);
    std::uint32_t at = uid < byProxy_.size() ? byProxy_[uid] : kUnknown;
    return at == kUnknown ? record(proxy) : at;
  }
  // The body behind a proxy if it is recorded already, else nullptr.
  const Body* known(const btBroadphaseProxy& proxy) const {
    const auto uid = static_cast<std::size_t>(proxy.m_uniqueId);
    std::uint32_t at = uid < byProxy_.size() ? byProxy_[uid] : kUnknown;
    return at == kUnknown || at == kNotBoxes ? nullptr : &bodies_[at];
  }
  // The body at a place; its boxes may be from an earlier step.
  Body& operator[](std::uint32_t at) { return bodies_[at]; }
  // Brings a moving body's boxes up to the pose of its object in `step`.
  void pose(Body& body, std::uint64_t step) {
    if (body.moves && body.posedIn != step) refresh(body, step);
  }
  // Asks for the local poses the next posing of `body` reads.
  void prefetchLocals(const Body& body) const {
    __builtin_prefetch(&locals_[body.at * kMaxBoxParts]);
    __builtin_prefetch(&locals_[body.at * kMaxBoxParts].getOrigin());
  }
  // Call before an object leaves the simulation (its proxy is gone after that).
  void forget(const btCollisionObject& object);
  std::size_t size() const { return bodies_.size() - free_.size(); }

 private:
  static constexpr std::uint32_t kUnknown = 0xFFFFFFFFu;

  std::uint32_t record(const btBroadphaseProxy& proxy);
  void refresh(Body& body, std::uint64_t step);

  std::vector<std::uint32_t> byProxy_;  // by proxy id: place in bodies_, kUnknown or kNotBoxes
  std::vector<Body> bodies_;
  // Where each box of a compound sits on its body, kMaxBoxParts a body, by place: read only
  // when posing, so kept out of the records every pair reads.
  std::vector<btTransform> locals_;
  std::vector<std::uint32_t> free_;  // places in bodies_ left by objects gone
};

// How far apart two boxes are along the axis that keeps them furthest apart: exact where that
// is more than 0 and at most `within`; some value above `within` where they are further apart,
// and some value of 0 or less where they touch or overlap (a contact needs no more).
float boxSeparation(const BoxBodies::Box& a, const BoxBodies::Box& b, float within);

}  // namespace patrol::physics

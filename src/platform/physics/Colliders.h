// Collider shapes the physics world gives bodies: boxes, spheres and capsules, solid or trigger.
#pragma once

#include <atomic>
#include <cstdint>

#include "platform/core/Component.h"
#include "platform/core/Slots.h"

namespace patrol {

// A collider with a shape. Without a Rigidbody on its object (or an ancestor) it is a static
// collider; with one it is part of that body.
class ShapeCollider : public Collider {
 public:
  ShapeCollider() : id_(nextId_.fetch_add(1, std::memory_order_relaxed)) {}

  Vec3 center;  // offset of the shape from the object's origin, in the object's local space
  // Declares that the collider never moves (buildings, road edges): the world then never
  // re-reads its transform. A static collider without the flag follows its object each step
  // (a barrier raised by its animation, a car moved by a path follower).
  bool isStatic = false;
  float friction = 0.6f;

  // Stable across a run: colliders made in the same order get ids in the same order, so contact
  // delivery sorted by id is the same run after run.
  std::uint64_t physicsId() const { return id_; }

  void inspect(Inspector& in) override {
    PATROL_FIELD(in, isTrigger);
    PATROL_FIELD(in, center);
    PATROL_FIELD(in, isStatic);
    PATROL_FIELD(in, friction);
  }

 protected:
  void onEnable() override;
  void onDisable() override;
  void onDestroy() override;

 private:
  std::uint64_t id_;
  static inline std::atomic<std::uint64_t> nextId_{1};
};

class BoxCollider : public ShapeCollider {
 public:
  PATROL_COMPONENT(BoxCollider)
  Vec3 size{1, 1, 1};  // full edge lengths, before the object's scale

  void inspect(Inspector& in) override {
    ShapeCollider::inspect(in);
    PATROL_FIELD(in, size);
  }
};

class SphereCollider : public ShapeCollider {
 public:
  PATROL_COMPONENT(SphereCollider)
  float radius = 0.5f;

  void inspect(Inspector& in) override {
    ShapeCollider::inspect(in);
    PATROL_FIELD(in, radius);
  }
};

class CapsuleCollider : public ShapeCollider {
 public:
  PATROL_COMPONENT(CapsuleCollider)
  float radius = 0.5f;
  float height = 2;   // end to end, caps included
  int direction = 1;  // axis of the capsule: 0 x, 1 y, 2 z

  void inspect(Inspector& in) override {
    ShapeCollider::inspect(in);
    PATROL_FIELD(in, radius);
    PATROL_FIELD(in, height);
    PATROL_FIELD(in, direction);
  }
};

}  // namespace patrol

// Inside the physics world: how colliders become Bullet shapes, and the records that tie a
// collider and its body to their Bullet objects. Only the physics folder includes this.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <unordered_map>
#include <utility>
#include <vector>

#include "platform/core/GameObject.h"
#include "platform/physics/BulletBridge.h"
#include "platform/physics/Colliders.h"
#include "platform/physics/DynamicsWorld.h"
#include "platform/physics/Rigidbody.h"

namespace patrol::physics {

// Collision groups. Triggers and static colliders only meet bodies; kinematic bodies (and
// colliders that follow their moving objects) meet dynamic bodies and triggers but not the
// static world, so a computer-driven car never fights a wall.
constexpr int kStatic = 1 << 6;
constexpr int kTrigger = 1 << 7;
constexpr int kDynamic = 1 << 8;
constexpr int kKinematic = 1 << 9;
constexpr int kBodyTrigger = 1 << 10;  // a trigger carried by a body

int maskOf(int group);

enum class Motion { Static, Moved, Kinematic, Dynamic };

struct Pose {
  Vec3 position;
  Quat rotation;
  bool operator==(const Pose&) const = default;
};

inline Pose worldPose(const GameObject& o) {
  return {o.transform().position(), o.transform().rotation()};
}

inline btTransform toBtPose(const Pose& p) {
  return btTransform(toBt(p.rotation), toBt(p.position));
}

// The Bullet shape of a collider at its object's scale, or nullptr for a plain Collider.
std::unique_ptr<btCollisionShape> makeShape(const ShapeCollider& c);
// Where a collider's shape sits relative to the pose of the object that carries its actor.
btTransform localOf(const ShapeCollider& c, const GameObject& actorObject);
// Yaw-only rotation closest to q: what an upright body keeps.
Quat uprightOf(Quat q);
struct Actor;

// One collider in the simulation.
struct Rec {
  ShapeCollider* collider = nullptr;
  std::uint64_t id = 0;  // the collider's physics id
  Ref<ShapeCollider> ref;
  Actor* actor = nullptr;
  std::unique_ptr<btCollisionShape> shape;
  std::unique_ptr<btCollisionObject> triggerObject;  // triggers have their own object
  btTransform local;
  bool isBox = false;  // then the shape is a box of these half extents
  btVector3 boxHalf{0, 0, 0};

  void setShape(std::unique_ptr<btCollisionShape> s) {
    shape = std::move(s);
    isBox = shape->getShapeType() == BOX_SHAPE_PROXYTYPE;
    if (isBox) boxHalf = static_cast<const btBoxShape*>(shape.get())->getHalfExtentsWithMargin();
  }
};

// What moves as one: a Rigidbody with the colliders of its subtree, or one static collider.
struct Actor {
  struct Settings {
    float mass = 1;
    bool kinematic = false, upright = false, gravity = true;
    bool operator==(const Settings&) const = default;
  };

  Motion motion = Motion::Static;
  Component* owner = nullptr;  // the Rigidbody, or the collider of a static actor
  Ref<GameObject> object;
  Rigidbody* body = nullptr;
  std::unique_ptr<btCompoundShape> compound;
  std::unique_ptr<btRigidBody> solid;
  std::vector<Rec*> solids;  // by child index of the compound
  std::vector<Rec*> triggers;
  Pose last;  // the object's pose as read or written at the last step
  Vec3 lastVelocity, lastAngular;
  Settings settings;
  StillTurn still;  // a kinematic body's velocity while it does not turn

  btTransform pose() const { return solid ? solid->getWorldTransform() : toBtPose(last); }
};

inline Actor::Settings settingsOf(const Rigidbody& rb) {
  return {rb.mass, rb.isKinematic, rb.keepUpright, rb.useGravity};
}

using RecMap = std::unordered_map<const ShapeCollider*, std::unique_ptr<Rec>>;

// Marks (Bullet's second user index) an object made of at most kMaxBoxParts boxes.
constexpr int kBoxesOnly = 1;
constexpr std::size_t kMaxBoxParts = 4;

// The collider record behind a Bullet object (its compound child `childIndex`, or -1).
Rec* recOf(const btCollisionObject* o, int childIndex);
// The object of the collider's body, where it is another than the collider's own.
Ref<GameObject> bodyObjectIfOther(const Rec& r);

}  // namespace patrol::physics

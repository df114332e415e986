// The physics world: mirrors the scene's colliders and bodies in Bullet, runs the fixed steps and
// delivers trigger and collision notifications after each.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include "platform/core/SightLine.h"

#include "platform/core/Math.h"
#include "platform/core/Runtime.h"

namespace patrol {

class GameObject;
class Rigidbody;
class ShapeCollider;

struct RayHit {
  Vec3 point;
  Vec3 normal;
  float distance = 0;
  ShapeCollider* collider = nullptr;
};

// Who meets whom: dynamic bodies meet everything; kinematic bodies (and colliders without a
// body that are not marked static, which follow their objects) meet dynamic bodies and
// triggers; static colliders and triggers meet only bodies. A collider belongs to the nearest
// Rigidbody on its object or above it; without one it is static. Notifications go to the
// collider's object (and to its body's object, if that is another); after each step, in order
// of collider id: trigger exits, then trigger entries and collision starts. A solid contact
// lasts until the two are a quarter metre apart, so pressing on against a body that gives way
// starts one collision, not one per bump. The world must not outlive its runtime.
class PhysicsWorld final : public FixedStepSystem, public SightLine {
 public:
  // Work done around every step by something that drives bodies (the vehicles).
  class StepListener {
   public:
    virtual ~StepListener() = default;
    virtual void beforeStep(PhysicsWorld& world, float seconds) = 0;
    virtual void afterStep(PhysicsWorld&, float) {}
  };

  // Installs itself as the runtime's fixed-step system and as its PhysicsWorld service, and
  // takes in every collider and body already active in the scene.
  explicit PhysicsWorld(Runtime& runtime);
  ~PhysicsWorld() override;
  PhysicsWorld(const PhysicsWorld&) = delete;
  PhysicsWorld& operator=(const PhysicsWorld&) = delete;

  Runtime& runtime() const { return runtime_; }

  void fixedStep(float seconds) override;
  // Brings the simulation up to date with the scene (done at the start of every step anyway).
  void sync();

  Vec3 gravity() const;
  void setGravity(Vec3 gravity);

  // The closest solid collider along the segment (triggers are skipped), ignoring the body or
  // static colliders of `ignore`.
  std::optional<RayHit> raycast(Vec3 from, Vec3 to, const GameObject* ignore = nullptr) const;
  std::optional<Vec3> firstBlock(Vec3 from, Vec3 to, const GameObject* ignore) const override {
    if (auto hit = raycast(from, to, ignore)) return hit->point;
    return std::nullopt;
  }
  // Puts an object carrying a Rigidbody at a pose now, at rest.
  void teleport(GameObject& object, Vec3 position, Quat rotation);
  // True if, after the last step, `object` was pressed against a dynamic body lying in
  // `direction` (within 60 degrees of it): a computer-driven body waits rather than shove it.
  bool blockedByDynamic(const GameObject& object, Vec3 direction) const;

  void addStepListener(StepListener& listener);
  void removeStepListener(StepListener& listener);

  std::uint64_t steps() const { return steps_; }
  std::size_t objectCount() const;    // collision objects in the simulation
  std::size_t touchingPairs() const;  // collider pairs in contact after the last step

  // Called by the colliders and bodies as they become active or stop being so.
  void colliderEnabled(ShapeCollider& collider);
  void colliderDisabled(ShapeCollider& collider);
  void bodyEnabled(Rigidbody& body);
  void bodyDisabled(Rigidbody& body);

  struct Impl;
  Impl& impl() const { return *impl_; }

 private:
  Runtime& runtime_;
  std::unique_ptr<Impl> impl_;
  std::uint64_t steps_ = 0;
};

}  // namespace patrol

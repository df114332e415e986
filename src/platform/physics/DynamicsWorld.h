// The Bullet world the physics world steps: Bullet's own, walking for each phase of a step only
// the bodies that phase can change. Only the physics folder includes this.
#pragma once

#include <cstddef>
#include <vector>

#include "platform/physics/BulletBridge.h"

namespace patrol::physics {

// A kinematic body's angular velocity for a step that does not turn it: what Bullet made of its
// basis last time, kept while the basis stays as it is.
struct StillTurn {
  btMatrix3x3 basis;
  btVector3 angular;
  bool known = false;
};

// btRigidBody::saveKinematicState, bit for bit: the velocities that carry the body from its
// last saved pose to its pose now. While the body does not turn, the rotation part (most of the
// cost, and the same answer every step) is taken from `still` instead of made again.
void saveKinematicState(btRigidBody& body, StillTurn& still, btScalar timeStep);

// Bullet walks every collision object or every non-static body in each phase of a step, though
// most phases leave a kinematic body (a car on its path) or a static one untouched; with
// thousands of cars those walks are the step's cost, each one fetching every body from memory.
// Here each phase walks a dense list of what it acts on, in Bullet's order, and calls Bullet's own
// arithmetic, so a step gives bit for bit what Bullet's would. What it relies on, which holds for
// every body the physics world makes: a body keeps the kind (static, kinematic, dynamic) it was
// added with; no force is applied to a kinematic body; kinematic and dynamic bodies are added with
// deactivation disabled (Bullet never changes that state by itself); static objects sleep.
class DynamicsWorld final : public btDiscreteDynamicsWorld {
 public:
  using btDiscreteDynamicsWorld::btDiscreteDynamicsWorld;

  // The caller derived every kinematic body's velocity from its move for the coming step
  // (btRigidBody::saveKinematicState, `count` of them) while it moved them, when their memory
  // was at hand; the step does not do it again.
  static constexpr std::size_t kUncounted = ~std::size_t{0};
  void kinematicStateSaved(std::size_t count);

  void addCollisionObject(btCollisionObject* object, int group = btBroadphaseProxy::StaticFilter,
                          int mask = btBroadphaseProxy::AllFilter ^
                                     btBroadphaseProxy::StaticFilter) override;
  void removeCollisionObject(btCollisionObject* object) override;
  void addRigidBody(btRigidBody* body) override;
  void addRigidBody(btRigidBody* body, int group, int mask) override;
  void removeRigidBody(btRigidBody* body) override;

  void updateAabbs() override;
  void synchronizeMotionStates() override;
  void clearForces() override;
  void applyGravity() override;

 protected:
  void saveKinematicState(btScalar timeStep) override;
  void predictUnconstraintMotion(btScalar timeStep) override;
  void createPredictiveContacts(btScalar timeStep) override;
  void integrateTransforms(btScalar timeStep) override;
  void updateActivationState(btScalar timeStep) override;

 private:
  void refresh();

  bool stale_ = true;
  bool kinematicSaved_ = false;
  std::vector<btCollisionObject*> awake_;   // collision objects not static, in world order
  std::vector<btRigidBody*> kinematic_;     // kinematic bodies, in world order
  std::vector<btRigidBody*> dynamic_;       // dynamic bodies, in the order Bullet keeps them
  std::vector<btRigidBody*> deactivating_;  // non-static bodies that may go to sleep
};

}  // namespace patrol::physics

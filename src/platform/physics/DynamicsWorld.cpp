#include "platform/physics/DynamicsWorld.h"

#include <BulletCollision/BroadphaseCollision/btDbvtBroadphase.h>

#include <cassert>
#include <utility>

#include "platform/core/Numbers.h"

namespace patrol::physics {

namespace {

// Asks for the cache lines of an object that a walk over it is about to read.
inline void prefetchObject(const btCollisionObject* o) {
  const char* p = reinterpret_cast<const char*>(o);
  __builtin_prefetch(p);        // the world transform
  __builtin_prefetch(p + 64);   // ... and its end
  __builtin_prefetch(p + 192);  // broadphase handle and shape
  __builtin_prefetch(p + 256);  // flags and activation state
}

// A static object that sleeps can never wake: Bullet activates only objects that are neither
// static nor kinematic, unless forced, and the physics world never forces one.
bool sleepsForGood(const btCollisionObject* o) {
  return o->isStaticObject() && !o->isKinematicObject() &&
         o->getActivationState() == ISLAND_SLEEPING;
}

bool sameBits(const btMatrix3x3& a, const btMatrix3x3& b) {
  for (int r = 0; r < 3; ++r)
    for (int c = 0; c < 3; ++c)
      if (floatBits(a[r][c]) != floatBits(b[r][c])) return false;
  return true;
}

}  // namespace

void saveKinematicState(btRigidBody& body, StillTurn& still, btScalar timeStep) {
  const btTransform& from = body.getInterpolationWorldTransform();
  const btTransform& to = body.getWorldTransform();
  const bool turning = body.getMotionState() || !sameBits(from.getBasis(), to.getBasis());
  if (!turning && still.known && sameBits(still.basis, to.getBasis())) {
    // Bullet's linear arithmetic (btTransformUtil::calculateVelocity), and the angular velocity
    // it gave for this very basis.
    const btVector3 linear = (to.getOrigin() - from.getOrigin()) / timeStep;
    body.setLinearVelocity(linear);
    body.setAngularVelocity(still.angular);
    body.setInterpolationLinearVelocity(linear);
    body.setInterpolationAngularVelocity(still.angular);
    body.setInterpolationWorldTransform(to);
    return;
  }
  body.saveKinematicState(timeStep);
  if (!turning) {
    still.basis = to.getBasis();
    still.angular = body.getAngularVelocity();
    still.known = true;
  }
}

void DynamicsWorld::kinematicStateSaved(std::size_t count) {
  refresh();
  assert((count == kUncounted || count == kinematic_.size()) && "every kinematic body is saved");
  (void)count;
  kinematicSaved_ = true;
}

void DynamicsWorld::addCollisionObject(btCollisionObject* object, int group, int mask) {
  stale_ = true;
  btDiscreteDynamicsWorld::addCollisionObject(object, group, mask);
}

void DynamicsWorld::removeCollisionObject(btCollisionObject* object) {
  stale_ = true;
  btDiscreteDynamicsWorld::removeCollisionObject(object);
}

void DynamicsWorld::addRigidBody(btRigidBody* body) {
  stale_ = true;
  btDiscreteDynamicsWorld::addRigidBody(body);
}

void DynamicsWorld::addRigidBody(btRigidBody* body, int group, int mask) {
  stale_ = true;
  btDiscreteDynamicsWorld::addRigidBody(body, group, mask);
}

void DynamicsWorld::removeRigidBody(btRigidBody* body) {
  stale_ = true;
  btDiscreteDynamicsWorld::removeRigidBody(body);
}

void DynamicsWorld::refresh() {
  if (!stale_) return;
  stale_ = false;
  awake_.clear();
  kinematic_.clear();
  for (int i = 0; i < m_collisionObjects.size(); ++i) {
    btCollisionObject* o = m_collisionObjects[i];
    if (!sleepsForGood(o)) awake_.push_back(o);
    if (btRigidBody* b = btRigidBody::upcast(o); b && b->isKinematicObject())
      kinematic_.push_back(b);
  }
  dynamic_.clear();
  deactivating_.clear();
  for (int i = 0; i < m_nonStaticRigidBodies.size(); ++i) {
    btRigidBody* b = m_nonStaticRigidBodies[i];
    if (!b->isStaticOrKinematicObject()) dynamic_.push_back(b);
    if (b->getActivationState() != DISABLE_DEACTIVATION) deactivating_.push_back(b);
  }
}

void DynamicsWorld::saveKinematicState(btScalar timeStep) {
  if (std::exchange(kinematicSaved_, false)) return;
  refresh();
  for (btRigidBody* b : kinematic_)
    if (b->getActivationState() != ISLAND_SLEEPING && b->isKinematicObject())
      b->saveKinematicState(timeStep);
}

void DynamicsWorld::updateAabbs() {
  if (m_forceUpdateAllAabbs) {
    btDiscreteDynamicsWorld::updateAabbs();
    return;
  }
  refresh();
  // In world order, as Bullet's: each update may find pairs, and their order counts.
  const std::size_t n = awake_.size();
  constexpr std::size_t kAhead = 8;
  for (std::size_t i = 0; i < n && i < 2 * kAhead; ++i)
    prefetchObject(awake_[i]);
  for (std::size_t i = 0; i < n; ++i) {
    if (i + 2 * kAhead < n) prefetchObject(awake_[i + 2 * kAhead]);
    if (i + kAhead < n) {
      // Its lines were asked for a while ago: what they point to can be asked for now.
      // (A shape's bounds and margin sit past its first line, a proxy's stage links too.)
      const btCollisionObject* next = awake_[i + kAhead];
      const char* shape = reinterpret_cast<const char*>(next->getCollisionShape());
      __builtin_prefetch(shape);
      __builtin_prefetch(shape + 64);
      if (const auto* proxy = static_cast<const btDbvtProxy*>(next->getBroadphaseHandle())) {
        __builtin_prefetch(proxy);
        __builtin_prefetch(reinterpret_cast<const char*>(proxy) + 64);
        __builtin_prefetch(proxy->leaf);
      }
    }
    btCollisionObject* o = awake_[i];
    if (o->isActive()) updateSingleAabb(o);
  }
}

void DynamicsWorld::synchronizeMotionStates() {
  refresh();
  // Only a dynamic body with a motion state has anything to synchronise.
  for (btRigidBody* b : dynamic_)
    if (m_synchronizeAllMotionStates || b->isActive()) synchronizeSingleMotionState(b);
}

void DynamicsWorld::clearForces() {
  refresh();
  for (btRigidBody* b : dynamic_)
    b->clearForces();
}

void DynamicsWorld::applyGravity() {
  refresh();
  for (btRigidBody* b : dynamic_)
    if (b->isActive()) b->applyGravity();
}

void DynamicsWorld::predictUnconstraintMotion(btScalar timeStep) {
  refresh();
  for (btRigidBody* b : dynamic_) {
    if (b->isStaticOrKinematicObject()) continue;
    b->applyDamping(timeStep);
    b->predictIntegratedTransform(timeStep, b->getInterpolationWorldTransform());
  }
}

void DynamicsWorld::createPredictiveContacts(btScalar timeStep) {
  refresh();
  releasePredictiveContacts();
  // A kinematic body's part of Bullet's walk only sets its hit fraction to 1, which it always is.
  if (!dynamic_.empty())
    createPredictiveContactsInternal(dynamic_.data(), static_cast<int>(dynamic_.size()), timeStep);
}

void DynamicsWorld::integrateTransforms(btScalar timeStep) {
  if (m_applySpeculativeContactRestitution) {
    btDiscreteDynamicsWorld::integrateTransforms(timeStep);
    return;
  }
  refresh();
  if (!dynamic_.empty())
    integrateTransformsInternal(dynamic_.data(), static_cast<int>(dynamic_.size()), timeStep);
}

void DynamicsWorld::updateActivationState(btScalar timeStep) {
  refresh();
  // Bullet's walk, over the bodies for which it does anything: with deactivation disabled it
  // leaves a body as it is.
  for (btRigidBody* body : deactivating_) {
    body->updateDeactivation(timeStep);
    if (body->wantsSleeping()) {
      if (body->isStaticOrKinematicObject()) {
        body->setActivationState(ISLAND_SLEEPING);
      } else {
        if (body->getActivationState() == ACTIVE_TAG) body->setActivationState(WANTS_DEACTIVATION);
        if (body->getActivationState() == ISLAND_SLEEPING) {
          body->setAngularVelocity(btVector3(0, 0, 0));
          body->setLinearVelocity(btVector3(0, 0, 0));
        }
      }
    } else if (body->getActivationState() != DISABLE_DEACTIVATION) {
      body->setActivationState(ACTIVE_TAG);
    }
  }
}

}  // namespace patrol::physics

/*
 * Steps Bullet's stock world and DynamicsWorld side by side on identical scenes and compares the
 * bodies byte by byte after each step. Scene is a template so that both worlds get the same bodies
 * in the same order; drive moves the kinematic ones, the world steps, and sameBits judges each
 * pair. The second test uses no world and sends two lone bodies along one path, one saved by
 * Bullet's own saveKinematicState, the other by the free function with its StillTurn.
 */
#include "platform/physics/DynamicsWorld.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <memory>
#include <vector>

namespace patrol::physics {
namespace {

// One Bullet world and the bodies in it: a static ground, a static trigger, kinematic boxes
// driven round a circle (one stands still), and dynamic boxes that fall on the ground and are
// pushed by the kinematic ones.
template <class World>
struct Scene {
  btDefaultCollisionConfiguration config;
  btCollisionDispatcher dispatcher{&config};
  btDbvtBroadphase broadphase;
  btSequentialImpulseConstraintSolver solver;
  World world{&dispatcher, &broadphase, &solver, &config};
  btBoxShape box{btVector3(1, 0.5f, 2)};
  btBoxShape ground{btVector3(100, 1, 100)};
  std::vector<std::unique_ptr<btCompoundShape>> compounds;
  std::vector<std::unique_ptr<btCollisionObject>> objects;
  std::vector<btRigidBody*> kinematic, dynamic;

  btRigidBody& add(float mass, const btVector3& at, int flags) {
    auto& shape = *compounds.emplace_back(std::make_unique<btCompoundShape>(false));
    shape.addChildShape(btTransform::getIdentity(), &box);
    btVector3 inertia(0, 0, 0);
    if (mass > 0) shape.calculateLocalInertia(mass, inertia);
    btRigidBody::btRigidBodyConstructionInfo info(mass, nullptr, &shape, inertia);
    info.m_startWorldTransform.setOrigin(at);
    auto body = std::make_unique<btRigidBody>(info);
    // Bullet marks a body of zero mass as static when it is built. Clearing that bit lets flags
    // alone decide, and it has to happen before addRigidBody, which sorts the body by these flags.
    body->setCollisionFlags((body->getCollisionFlags() & ~btCollisionObject::CF_STATIC_OBJECT) |
                            flags);
    body->setActivationState(DISABLE_DEACTIVATION);
    btRigidBody& b = *body;
    objects.push_back(std::move(body));
    world.addRigidBody(&b);
    return b;
  }

  Scene() {
    btRigidBody::btRigidBodyConstructionInfo info(0, nullptr, &ground);
    // The ground's half height is 1, so a centre at y = -1 puts its top at y = 0, where the
    // kinematic boxes (centre 0.5, half height 0.5) just touch it.
    info.m_startWorldTransform.setOrigin(btVector3(0, -1, 0));
    auto floor = std::make_unique<btRigidBody>(info);
    world.addRigidBody(floor.get());
    objects.push_back(std::move(floor));
    auto trigger = std::make_unique<btCollisionObject>();
    trigger->setCollisionShape(&box);
    trigger->setCollisionFlags(trigger->getCollisionFlags() |
                               btCollisionObject::CF_NO_CONTACT_RESPONSE);
    trigger->setActivationState(ISLAND_SLEEPING);
    world.addCollisionObject(trigger.get());
    objects.push_back(std::move(trigger));
    for (int i = 0; i < 6; ++i)
      kinematic.push_back(&add(0, btVector3(static_cast<float>(i) * 3, 0.5f, 0),
                               btCollisionObject::CF_KINEMATIC_OBJECT));
    for (int i = 0; i < 4; ++i)
      dynamic.push_back(&add(5, btVector3(static_cast<float>(i) * 3 + 1, 2, 1), 0));
  }

  // Moves the kinematic bodies (all but the last) to where they are at `step`.
  void drive(int step) {
    for (std::size_t i = 0; i + 1 < kinematic.size(); ++i) {
      // Each body is one radian ahead of the one before it and gains 0.05 a step. Body 2 at step
      // 10 has a = 2.5, so x = 6 + sin 2.5, about 6.6, and z = cos 2.5, about -0.8.
      float a = 0.05f * static_cast<float>(step) + static_cast<float>(i);
      btTransform t(btQuaternion(btVector3(0, 1, 0), a),
                    btVector3(static_cast<float>(i) * 3 + std::sin(a), 0.5f, std::cos(a)));
      kinematic[i]->setWorldTransform(t);
    }
  }
};

// Comparing bytes is stricter than ==: it tells 0 from -0 and lets no rounding difference pass.
// Only a's broadphase handle is checked for null, so both bodies must be in a world or both out of
// one.
bool sameBits(const btRigidBody& a, const btRigidBody& b) {
  auto eq = [](const auto& x, const auto& y) { return std::memcmp(&x, &y, sizeof x) == 0; };
  return eq(a.getWorldTransform(), b.getWorldTransform()) &&
         eq(a.getInterpolationWorldTransform(), b.getInterpolationWorldTransform()) &&
         eq(a.getLinearVelocity(), b.getLinearVelocity()) &&
         eq(a.getAngularVelocity(), b.getAngularVelocity()) &&
         (!a.getBroadphaseHandle() ||
          (eq(a.getBroadphaseHandle()->m_aabbMin, b.getBroadphaseHandle()->m_aabbMin) &&
           eq(a.getBroadphaseHandle()->m_aabbMax, b.getBroadphaseHandle()->m_aabbMax)));
}

// The cheaper walks must leave every body exactly as Bullet's own step does, whether the step
// derives the kinematic velocities itself or the caller did it while moving the bodies.
TEST(DynamicsWorld, StepsBitForBitAsBulletsOwnWorld) {
  for (bool callerSaves : {false, true}) {
    SCOPED_TRACE(callerSaves ? "velocities saved by the caller" : "velocities saved by the step");
    Scene<btDiscreteDynamicsWorld> bullet;
    Scene<DynamicsWorld> ours;
    bullet.world.setForceUpdateAllAabbs(false);
    ours.world.setForceUpdateAllAabbs(false);
    int touching = 0;
    for (int step = 0; step < 300; ++step) {
      bullet.drive(step);
      ours.drive(step);
      if (callerSaves) {
        // The body that stands still is saved too, so the count handed over covers all six, with
        // the same 0.02 s as the step that follows.
        for (btRigidBody* b : ours.kinematic)
          b->saveKinematicState(0.02f);
        ours.world.kinematicStateSaved(ours.kinematic.size());
      }
      // With zero substeps allowed, Bullet takes one step of just the time given, so no remainder
      // carries over from call to call.
      bullet.world.stepSimulation(0.02f, 0, 0.02f);
      ours.world.stepSimulation(0.02f, 0, 0.02f);
      for (std::size_t i = 0; i < bullet.kinematic.size(); ++i)
        ASSERT_TRUE(sameBits(*bullet.kinematic[i], *ours.kinematic[i])) << "step " << step;
      for (std::size_t i = 0; i < bullet.dynamic.size(); ++i)
        ASSERT_TRUE(sameBits(*bullet.dynamic[i], *ours.dynamic[i])) << "step " << step;
      ASSERT_EQ(bullet.dispatcher.getNumManifolds(), ours.dispatcher.getNumManifolds());
      // Adds one for a step with at least one contact manifold. Without this count, two scenes
      // whose bodies never met would agree and prove little.
      touching += bullet.dispatcher.getNumManifolds() > 0;
      if (step == 150) {  // a body leaves and comes back: the walks follow the world
        bullet.world.removeRigidBody(bullet.dynamic[1]);
        ours.world.removeRigidBody(ours.dynamic[1]);
        bullet.world.addRigidBody(bullet.dynamic[1]);
        ours.world.addRigidBody(ours.dynamic[1]);
      }
    }
    EXPECT_GT(touching, 100);  // the bodies did meet
  }
}

// A car's moves: straight on, round a bend, straight on, standing still, put elsewhere.
TEST(DynamicsWorld, KinematicVelocitiesAreBulletsWhetherTheBodyTurnsOrNot) {
  btBoxShape shape(btVector3(1, 0.5f, 2));
  btRigidBody::btRigidBodyConstructionInfo info(0, nullptr, &shape);
  btRigidBody bullet(info), ours(info);
  StillTurn still;
  float heading = 0.3f;
  btVector3 at(1, 0.5f, -2);
  for (int step = 0; step < 200; ++step) {
    if (step >= 50 && step < 80) heading += 0.05f;  // the bend
    // 0.2 m in 0.02 s is 10 m/s, and the bend turns 30 x 0.05 = 1.5 radians. From step 150 on,
    // place and heading both stay.
    if (step < 150) at += btVector3(std::sin(heading), 0, std::cos(heading)) * 0.2f;
    btTransform t(btQuaternion(btVector3(0, 1, 0), heading), at);
    for (btRigidBody* b : {&bullet, &ours}) {
      b->setWorldTransform(t);
      if (step == 170) b->setInterpolationWorldTransform(t);  // a teleport
    }
    bullet.saveKinematicState(0.02f);
    saveKinematicState(ours, still, 0.02f);
    ASSERT_TRUE(sameBits(bullet, ours)) << "step " << step;
    // sameBits leaves out the interpolation velocities, which saveKinematicState also writes, so
    // they are compared here.
    EXPECT_EQ(std::memcmp(&bullet.getInterpolationLinearVelocity(),
                          &ours.getInterpolationLinearVelocity(), sizeof(btVector3)),
              0);
    EXPECT_EQ(std::memcmp(&bullet.getInterpolationAngularVelocity(),
                          &ours.getInterpolationAngularVelocity(), sizeof(btVector3)),
              0);
  }
  EXPECT_TRUE(still.known);
}

}  // namespace
}  // namespace patrol::physics

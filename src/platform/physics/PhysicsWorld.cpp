#include "platform/physics/PhysicsWorld.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <unordered_map>
#include <unordered_set>
#include <utility>
#include <vector>

#include "platform/core/GameObject.h"
#include "platform/core/Scene.h"
#include "platform/physics/BulletBridge.h"
#include "platform/physics/BulletShapes.h"
#include "platform/physics/Colliders.h"
#include "platform/physics/ContactTracker.h"
#include "platform/physics/DynamicsWorld.h"
#include "platform/physics/Rigidbody.h"

namespace patrol {

using namespace physics;

// The Bullet world and what stands in it: builds actors for the scene's colliders and bodies,
// keeps them in step with their objects, and leaves contacts to the tracker.
struct PhysicsWorld::Impl {
  Impl() {
    world.setGravity(btVector3(0, -9.81f, 0));
    // Only moving objects need their bounds refreshed each step; the static city stays put.
    world.setForceUpdateAllAabbs(false);
    // The tree of static bounds is built well enough as bodies go in; re-optimising a share of
    // it every step would make each step cost more the bigger the city.
    broadphase.m_fupdates = 0;
    // A moving body's bounds are refreshed in the tree only when it leaves them: they reach ahead
    // of it by half its size, so a car at town speed is re-filed every few steps, not every step.
    broadphase.m_prediction = 1;
    contacts.watch(broadphase.getOverlappingPairCache());
  }
  ~Impl() {
    // The pairs go first, the last one each time: taking an object out looks through every
    // pair still there, so a city taken apart object by object would take quadratic time.
    btOverlappingPairCache& cache = *broadphase.getOverlappingPairCache();
    for (int i = cache.getNumOverlappingPairs(); i-- > 0;) {
      btBroadphasePair& pair = cache.getOverlappingPairArray()[i];
      cache.removeOverlappingPair(pair.m_pProxy0, pair.m_pProxy1, &dispatcher);
    }
    for (Actor* a : allActors())
      removeFromWorld(*a);
    contacts.watch(nullptr);
  }

  btDefaultCollisionConfiguration config;
  // Pairs with a trigger made only of boxes are tested by the contact tracker, exactly and
  // without contact manifolds; it hands the others to Bullet's near callback.
  struct Dispatcher : btCollisionDispatcher {
    Dispatcher(btCollisionConfiguration* c, Impl* owner) : btCollisionDispatcher(c), impl(owner) {}
    void dispatchAllCollisionPairs(btOverlappingPairCache* pairs, const btDispatcherInfo& info,
                                   btDispatcher*) override {
      impl->contacts.dispatchPairs(*pairs, *this, info);
    }
    Impl* impl;
  };
  Dispatcher dispatcher{&config, this};
  btDbvtBroadphase broadphase;
  btSequentialImpulseConstraintSolver solver;
  DynamicsWorld world{&dispatcher, &broadphase, &solver, &config};

  RecMap recs;
  std::unordered_map<const Component*, std::unique_ptr<Actor>> actors;
  std::vector<Actor*> moving;  // every actor but the static ones, in the order they were made
  // The dynamic ones among them, in the same order (rebuilt when `moving` changes).
  std::vector<Actor*> dynamicActors;
  bool dynamicStale = true;
  std::vector<Ref<Component>> dirty;
  ContactTracker contacts{recs};
  std::vector<StepListener*> listeners;

  std::vector<Actor*> allActors() {
    std::vector<Actor*> out;
    for (auto& [k, a] : actors)
      out.push_back(a.get());
    return out;
  }

  void markDirty(Component& c) { dirty.push_back(Ref<Component>(&c, c.life())); }

  // Objects built this round go into Bullet together at its end (see flushAdds).
  struct PendingAdd {
    btCollisionObject* object;
    int group;
    bool rigid;
  };
  std::vector<PendingAdd> pendingAdds;
  static constexpr std::size_t kBulkAdd = 64;

  void addToWorld(btCollisionObject& object, int group, bool rigid) {
    pendingAdds.push_back({&object, group, rigid});
  }

  // False if the object was still waiting to go in (it is dropped from the queue instead).
  bool unqueue(const btCollisionObject* object) {
    auto it = std::find_if(pendingAdds.begin(), pendingAdds.end(),
                           [object](const PendingAdd& p) { return p.object == object; });
    if (it == pendingAdds.end()) return false;
    pendingAdds.erase(it);
    return true;
  }

  void flushAdds() {
    const std::size_t n = pendingAdds.size();
    auto add = [this](const PendingAdd& p) {
      if (p.rigid)
        world.addRigidBody(static_cast<btRigidBody*>(p.object), p.group, maskOf(p.group));
      else
        world.addCollisionObject(p.object, p.group, maskOf(p.group));
    };
    if (n < kBulkAdd) {
      for (const PendingAdd& p : pendingAdds)
        add(p);
    } else {
      // A scene brings its bodies in neighbour after neighbour; fed to the bounding-volume tree
      // in that order it grows into a chain, and every insertion and query walks all of it.
      // Spread over the batch (bit-reversed indices) the tree stays shallow; then it is rebuilt
      // balanced from the top.
      const int bits = std::bit_width(n - 1);
      for (std::size_t i = 0; i < (std::size_t{1} << bits); ++i) {
        std::size_t j = 0;
        for (int b = 0; b < bits; ++b)
          j |= ((i >> b) & 1u) << (bits - 1 - b);
        if (j < n) add(pendingAdds[j]);
      }
      broadphase.optimize();
    }
    pendingAdds.clear();
  }

  void removeFromWorld(Actor& a) {
    for (Rec* r : a.triggers)
      if (r->triggerObject && !unqueue(r->triggerObject.get())) {
        contacts.forget(*r->triggerObject);
        world.removeCollisionObject(r->triggerObject.get());
      }
    if (a.solid && !unqueue(a.solid.get())) {
      contacts.forget(*a.solid);
      world.removeRigidBody(a.solid.get());
    }
  }

  // Takes an actor out of the simulation and forgets its colliders' records (not their pairs).
  void destroyActor(Actor& a) {
    removeFromWorld(a);
    if (a.motion != Motion::Static) {
      std::erase(moving, &a);
      dynamicStale = true;
    }
    std::vector<const ShapeCollider*> gone;
    for (Rec* r : a.solids)
      gone.push_back(r->collider);
    for (Rec* r : a.triggers)
      gone.push_back(r->collider);
    const Component* owner = a.owner;
    actors.erase(owner);  // destroys the Bullet body before the shapes it uses
    for (const ShapeCollider* c : gone)
      recs.erase(c);
  }

  // A collider's record, detached from whatever actor held it before.
  Rec& freshRec(ShapeCollider& c) {
    if (auto it = recs.find(&c); it != recs.end()) {
      Actor* old = it->second->actor;
      if (old) {
        if (Rigidbody* rb = old->body) markDirty(*rb);
        destroyActor(*old);
      }
    }
    auto rec = std::make_unique<Rec>();
    rec->collider = &c;
    rec->id = c.physicsId();
    rec->ref = c.refAs(&c);
    Rec& out = *rec;
    recs[&c] = std::move(rec);
    return out;
  }

  void addTriggerObject(Actor& a, Rec& r, std::size_t index, int group, bool isStatic) {
    auto obj = std::make_unique<btCollisionObject>();
    obj->setCollisionShape(r.shape.get());
    obj->setWorldTransform(a.pose() * r.local);
    obj->setCollisionFlags(
        obj->getCollisionFlags() | btCollisionObject::CF_NO_CONTACT_RESPONSE |
        (isStatic ? btCollisionObject::CF_STATIC_OBJECT : btCollisionObject::CF_KINEMATIC_OBJECT));
    obj->setActivationState(isStatic ? ISLAND_SLEEPING : DISABLE_DEACTIVATION);
    obj->setUserPointer(&a);
    obj->setUserIndex(static_cast<int>(index));
    obj->setUserIndex2(r.isBox ? kBoxesOnly : 0);
    if (a.solid) {
      obj->setIgnoreCollisionCheck(a.solid.get(), true);
      a.solid->setIgnoreCollisionCheck(obj.get(), true);
    }
    addToWorld(*obj, group, false);
    r.triggerObject = std::move(obj);
  }

  void buildStatic(ShapeCollider& c) {
    std::unique_ptr<btCollisionShape> shape = makeShape(c);
    if (!shape) return;  // a plain Collider has no shape to simulate
    Rec& r = freshRec(c);
    r.setShape(std::move(shape));
    auto owned = std::make_unique<Actor>();
    Actor& a = *owned;
    actors[&c] = std::move(owned);
    a.owner = &c;
    a.object = c.gameObject().ref();
    a.motion = c.isStatic ? Motion::Static : Motion::Moved;
    a.last = worldPose(c.gameObject());
    r.actor = &a;
    r.local = localOf(c, c.gameObject());
    if (c.isTrigger) {
      a.triggers.push_back(&r);
      addTriggerObject(a, r, 0, kTrigger, c.isStatic);
    } else {
      btRigidBody::btRigidBodyConstructionInfo info(0, nullptr, r.shape.get());
      info.m_startWorldTransform = toBtPose(a.last) * r.local;
      info.m_friction = c.friction;
      a.solid = std::make_unique<btRigidBody>(info);
      if (!c.isStatic) {
        a.solid->setCollisionFlags(
            (a.solid->getCollisionFlags() & ~btCollisionObject::CF_STATIC_OBJECT) |
            btCollisionObject::CF_KINEMATIC_OBJECT);
        a.solid->setActivationState(DISABLE_DEACTIVATION);
      }
      a.solid->setUserPointer(&a);
      a.solid->setUserIndex2(r.isBox ? kBoxesOnly : 0);
      a.solids.push_back(&r);
      int group = c.isStatic ? kStatic : kKinematic;
      addToWorld(*a.solid, group, true);
    }
    if (a.motion != Motion::Static) {
      moving.push_back(&a);
      dynamicStale = true;
    }
  }

  static void gather(GameObject& o, bool root, std::vector<ShapeCollider*>& out) {
    if (!root && o.getComponent<Rigidbody>()) return;  // a nested body carries its own
    for (auto& comp : o.components())
      if (auto* c = dynamic_cast<ShapeCollider*>(comp.get()); c && c->isActiveAndEnabled())
        out.push_back(c);
    for (auto& child : o.children())
      gather(*child, false, out);
  }

  void buildBody(Rigidbody& rb) {
    if (auto it = actors.find(&rb); it != actors.end()) destroyActor(*it->second);
    GameObject& o = rb.gameObject();
    std::vector<ShapeCollider*> colliders;
    gather(o, true, colliders);

    auto owned = std::make_unique<Actor>();
    Actor& a = *owned;
    a.owner = &rb;
    a.body = &rb;
    a.object = o.ref();
    a.settings = settingsOf(rb);
    a.motion = rb.isKinematic ? Motion::Kinematic : Motion::Dynamic;
    a.last = worldPose(o);
    a.compound = std::make_unique<btCompoundShape>(false);
    float friction = 0.6f;
    std::vector<Rec*> pendingTriggers;
    for (ShapeCollider* c : colliders) {
      std::unique_ptr<btCollisionShape> shape = makeShape(*c);
      if (!shape) continue;
      Rec& r = freshRec(*c);
      r.setShape(std::move(shape));
      r.actor = &a;
      r.local = localOf(*c, o);
      if (c->isTrigger) {
        pendingTriggers.push_back(&r);
      } else {
        if (a.solids.empty()) friction = c->friction;
        a.compound->addChildShape(r.local, r.shape.get());
        a.solids.push_back(&r);
      }
    }
    actors[&rb] = std::move(owned);

    bool dynamic = a.motion == Motion::Dynamic;
    float mass = dynamic ? std::max(rb.mass, 0.001f) : 0.0f;
    btVector3 inertia(0, 0, 0);
    if (dynamic) {
      if (a.solids.empty())
        inertia = btVector3(1, 1, 1) * (0.4f * mass);
      else
        a.compound->calculateLocalInertia(mass, inertia);
    }
    btRigidBody::btRigidBodyConstructionInfo info(mass, nullptr, a.compound.get(), inertia);
    info.m_startWorldTransform = toBtPose(a.last);
    info.m_friction = friction;
    info.m_linearDamping = 0;  // drag is ours: applied after each step
    info.m_angularDamping = 0;
    a.solid = std::make_unique<btRigidBody>(info);
    btRigidBody& b = *a.solid;
    if (!dynamic)
      b.setCollisionFlags((b.getCollisionFlags() & ~btCollisionObject::CF_STATIC_OBJECT) |
                          btCollisionObject::CF_KINEMATIC_OBJECT);
    b.setActivationState(DISABLE_DEACTIVATION);
    if (rb.keepUpright) b.setAngularFactor(btVector3(0, 1, 0));
    if (!rb.useGravity) b.setFlags(b.getFlags() | BT_DISABLE_WORLD_GRAVITY);
    b.setUserPointer(&a);
    bool boxes = a.solids.size() <= kMaxBoxParts &&
                 std::all_of(a.solids.begin(), a.solids.end(), [](Rec* r) { return r->isBox; });
    b.setUserIndex2(boxes ? kBoxesOnly : 0);
    if (dynamic) {
      b.setLinearVelocity(toBt(rb.velocity));
      b.setAngularVelocity(
          toBt(rb.keepUpright ? Vec3{0, rb.angularVelocity.y, 0} : rb.angularVelocity));
      if (!a.solids.empty()) {
        // Fast bodies are swept so that a car at full speed does not pass through a thin wall.
        btVector3 lo, hi;
        a.compound->getAabb(btTransform::getIdentity(), lo, hi);
        btVector3 half = (hi - lo) * 0.5f;
        float smallest = half[half.minAxis()];
        b.setCcdMotionThreshold(smallest);
        b.setCcdSweptSphereRadius(smallest * 0.8f);
      }
    }
    int group = dynamic ? kDynamic : kKinematic;
    addToWorld(b, group, true);
    if (!rb.useGravity) b.setGravity(btVector3(0, 0, 0));
    a.lastVelocity = rb.velocity;
    a.lastAngular = rb.angularVelocity;
    for (Rec* r : pendingTriggers) {
      a.triggers.push_back(r);
      addTriggerObject(a, *r, a.triggers.size() - 1, kBodyTrigger, false);
    }
    moving.push_back(&a);
    dynamicStale = true;
  }

  static Rigidbody* ownerBody(const ShapeCollider& c) {
    for (const GameObject* o = &c.gameObject(); o; o = o->parent())
      if (auto* rb = o->getComponent<Rigidbody>()) return rb;
    return nullptr;
  }

  void processDirty() {
    // Rebuilding a body can leave another to rebuild (a collider changing hands): go again.
    for (int round = 0; round < 8 && !dirty.empty(); ++round) {
      std::vector<Ref<Component>> work = std::exchange(dirty, {});
      std::unordered_set<const Component*> done;
      for (auto& ref : work) {
        Component* c = ref.get();
        if (!c || !done.insert(c).second) continue;
        if (auto* rb = dynamic_cast<Rigidbody*>(c)) {
          if (rb->isActiveAndEnabled()) buildBody(*rb);
          continue;
        }
        auto* sc = static_cast<ShapeCollider*>(c);
        if (!sc->isActiveAndEnabled()) continue;
        if (Rigidbody* owner = ownerBody(*sc); owner && owner->isActiveAndEnabled()) {
          if (done.insert(owner).second) buildBody(*owner);
          continue;
        }
        if (recs.count(sc)) continue;  // already in as a static collider
        buildStatic(*sc);
      }
      // Marks for what this round built and still stands are spent.
      std::erase_if(dirty, [&](const Ref<Component>& r) {
        Component* c = r.get();
        return !c || (done.count(c) && actors.count(c));
      });
    }
    flushAdds();
  }

  void followTriggers(Actor& a, const btTransform& t) {
    for (Rec* r : a.triggers)
      if (r->triggerObject) r->triggerObject->setWorldTransform(t * r->local);
  }

  // Brings every moving body up to date with its object. Before a step of `stepSeconds` (0: not
  // a step) it also derives each kinematic body's velocity from its move, as Bullet's step would
  // at its start, while the body is at hand.
  void beforeStep(float stepSeconds) {
    processDirty();
    // Bodies whose settings changed are rebuilt (their pairs carry over) after the others moved;
    // moving a body touches no other, so the order makes no difference to Bullet.
    std::vector<Rigidbody*> rebuild;
    std::size_t saved = 0;
    const std::size_t n = moving.size();
    constexpr std::size_t kAhead = 8;
    for (std::size_t i = 0; i < n; ++i) {
      // The walk is bound by fetching each actor's object and bodies from memory: ask early.
      if (i + 2 * kAhead < n) __builtin_prefetch(moving[i + 2 * kAhead]);
      if (i + kAhead < n) prefetchActor(*moving[i + kAhead]);
      Actor& a = *moving[i];
      if (a.body && settingsOf(*a.body) != a.settings) {
        rebuild.push_back(a.body);
        continue;
      }
      saved += syncActor(a, stepSeconds);
    }
    if (!rebuild.empty()) {
      for (Rigidbody* rb : rebuild)
        buildBody(*rb);
      flushAdds();
      for (Rigidbody* rb : rebuild)
        if (auto it = actors.find(rb); it != actors.end()) syncActor(*it->second, stepSeconds);
      // (A rebuild can take another actor's collider and with it that actor, saved already.)
      saved = DynamicsWorld::kUncounted;
    }
    if (stepSeconds > 0) world.kinematicStateSaved(saved);
  }

  static void prefetchActor(const Actor& a) {
    a.object.prefetch();  // its life token and its transform
    if (a.body) __builtin_prefetch(a.body);
    if (const btRigidBody* b = a.solid.get()) {
      const char* p = reinterpret_cast<const char*>(b);
      for (int line = 0; line < 8; ++line)
        __builtin_prefetch(p + 64 * line);
    }
  }

  // One actor's part of beforeStep; 1 if it saved a kinematic body's state.
  std::size_t syncActor(Actor& a, float stepSeconds) {
    if (GameObject* o = a.object.get()) {
      Pose p = worldPose(*o);
      switch (a.motion) {
        case Motion::Static:
          break;
        case Motion::Moved: {
          if (p == a.last) break;
          a.last = p;
          const btTransform t = toBtPose(p);
          if (a.solid) a.solid->setWorldTransform(t * a.solids[0]->local);
          followTriggers(a, t);
          break;
        }
        case Motion::Kinematic: {
          // Bullet derives the body's velocity from this move, so it pushes what it meets.
          a.last = p;
          const btTransform t = toBtPose(p);
          a.solid->setWorldTransform(t);
          followTriggers(a, t);
          break;
        }
        case Motion::Dynamic: {
          btRigidBody& b = *a.solid;
          if (!(p == a.last)) {  // moved by someone else: a teleport
            b.setWorldTransform(toBtPose(p));
            b.setInterpolationWorldTransform(toBtPose(p));
            a.last = p;
          }
          Rigidbody& rb = *a.body;
          if (!(rb.velocity == a.lastVelocity)) {
            b.setLinearVelocity(toBt(rb.velocity));
            a.lastVelocity = rb.velocity;
          }
          if (!(rb.angularVelocity == a.lastAngular)) {
            b.setAngularVelocity(toBt(rb.angularVelocity));
            a.lastAngular = rb.angularVelocity;
          }
          followTriggers(a, b.getWorldTransform());
          break;
        }
      }
    }
    // What Bullet's step does first for every kinematic body (the same call, the same test).
    btRigidBody* b = a.solid.get();
    if (stepSeconds <= 0 || !b) return 0;
    std::size_t saved = 0;
    if (b->getActivationState() != ISLAND_SLEEPING && b->isKinematicObject()) {
      saveKinematicState(*b, a.still, stepSeconds);
      saved = 1;
    }
    // The body's velocity for the step, as the body component reports it. The step leaves a
    // kinematic body's velocity as it is (no impulse moves a body without mass).
    if (a.motion == Motion::Kinematic) a.body->velocity = fromBt(b->getLinearVelocity());
    return saved;
  }

  void afterStep(float dt) {
    if (dynamicStale) {
      dynamicStale = false;
      dynamicActors.clear();
      for (Actor* a : moving)
        if (a->motion == Motion::Dynamic) dynamicActors.push_back(a);
    }
    for (Actor* a : dynamicActors) {
      GameObject* o = a->object.get();
      if (!o) continue;
      btRigidBody& b = *a->solid;
      Rigidbody& rb = *a->body;
      btVector3 v = b.getLinearVelocity() * std::max(0.0f, 1 - rb.linearDrag() * dt);
      btVector3 w = b.getAngularVelocity() * std::max(0.0f, 1 - rb.angularDrag * dt);
      if (rb.keepUpright) {
        btTransform t = b.getWorldTransform();
        t.setRotation(toBt(uprightOf(fromBt(t.getRotation()))));
        b.setWorldTransform(t);
        w = btVector3(0, w.y(), 0);
      }
      b.setLinearVelocity(v);
      b.setAngularVelocity(w);
      const btTransform& t = b.getWorldTransform();
      o->transform().setPosition(fromBt(t.getOrigin()));
      o->transform().setRotation(fromBt(t.getRotation()).normalized());
      a->last = worldPose(*o);
      rb.velocity = fromBt(v);
      rb.angularVelocity = fromBt(w);
      a->lastVelocity = rb.velocity;
      a->lastAngular = rb.angularVelocity;
    }
  }
};

// ---- PhysicsWorld -------------------------------------------------------------------------

namespace {
void adopt(GameObject& o, PhysicsWorld& world) {
  for (auto& c : o.components()) {
    if (!c->isActiveAndEnabled()) continue;
    if (auto* sc = dynamic_cast<ShapeCollider*>(c.get())) world.colliderEnabled(*sc);
    if (auto* rb = dynamic_cast<Rigidbody*>(c.get())) world.bodyEnabled(*rb);
  }
  for (auto& child : o.children())
    adopt(*child, world);
}
}  // namespace

PhysicsWorld::PhysicsWorld(Runtime& runtime) : runtime_(runtime), impl_(std::make_unique<Impl>()) {
  runtime_.setFixedStepSystem(this);
  runtime_.setService<PhysicsWorld>(this);
  runtime_.setService<SightLine>(this);
  if (Scene* scene = runtime_.scene())
    for (auto& root : scene->roots())
      adopt(*root, *this);
  for (auto& root : runtime_.persistentObjects())
    adopt(*root, *this);
}

PhysicsWorld::~PhysicsWorld() {
  if (runtime_.service<PhysicsWorld>() == this) {
    runtime_.setService<PhysicsWorld>(nullptr);
    runtime_.setFixedStepSystem(nullptr);
  }
  if (runtime_.service<SightLine>() == this) {
    runtime_.setService<SightLine>(nullptr);
  }
}

void PhysicsWorld::sync() {
  impl_->beforeStep(0);
}

void PhysicsWorld::fixedStep(float seconds) {
  Impl& w = *impl_;
  w.beforeStep(seconds);
  for (StepListener* l : std::vector<StepListener*>(w.listeners))
    l->beforeStep(*this, seconds);
  // One Bullet step of exactly the runtime's fixed step: no substeps, no interpolation.
  w.contacts.beginStep();
  w.world.stepSimulation(seconds, 0, seconds);
  ++steps_;
  w.afterStep(seconds);
  for (StepListener* l : std::vector<StepListener*>(w.listeners))
    l->afterStep(*this, seconds);
  w.contacts.deliver(runtime_, w.contacts.findEvents(w.dispatcher));
}

Vec3 PhysicsWorld::gravity() const {
  return fromBt(impl_->world.getGravity());
}

void PhysicsWorld::setGravity(Vec3 gravity) {
  impl_->world.setGravity(toBt(gravity));
}

std::optional<RayHit> PhysicsWorld::raycast(Vec3 from, Vec3 to, const GameObject* ignore) const {
  struct Filter : btCollisionWorld::ClosestRayResultCallback {
    Filter(const btVector3& a, const btVector3& b, const GameObject* skip)
        : ClosestRayResultCallback(a, b), ignore(skip) {}
    bool needsCollision(btBroadphaseProxy* proxy) const override {
      if (!(proxy->m_collisionFilterGroup & (kStatic | kDynamic | kKinematic))) return false;
      auto* o = static_cast<const btCollisionObject*>(proxy->m_clientObject);
      auto* a = static_cast<const Actor*>(o->getUserPointer());
      return !(ignore && a && a->object.get() == ignore);
    }
    const GameObject* ignore;
  };
  Filter hit(toBt(from), toBt(to), ignore);
  impl_->world.rayTest(toBt(from), toBt(to), hit);
  if (!hit.hasHit()) return std::nullopt;
  RayHit out;
  out.point = fromBt(hit.m_hitPointWorld);
  out.normal = fromBt(hit.m_hitNormalWorld.normalized());
  out.distance = (to - from).length() * hit.m_closestHitFraction;
  if (Rec* r = recOf(hit.m_collisionObject, -1)) out.collider = r->collider;
  return out;
}

void PhysicsWorld::teleport(GameObject& object, Vec3 position, Quat rotation) {
  object.transform().setPosition(position);
  object.transform().setRotation(rotation);
  auto* rb = object.getComponent<Rigidbody>();
  if (!rb) return;
  rb->velocity = {};
  rb->angularVelocity = {};
  auto it = impl_->actors.find(rb);
  if (it == impl_->actors.end()) return;
  Actor& a = *it->second;
  a.last = worldPose(object);
  a.lastVelocity = {};
  a.lastAngular = {};
  btTransform t = toBtPose(a.last);
  a.solid->setWorldTransform(t);
  a.solid->setInterpolationWorldTransform(t);
  a.solid->setLinearVelocity(btVector3(0, 0, 0));
  a.solid->setAngularVelocity(btVector3(0, 0, 0));
  a.solid->clearForces();
  impl_->followTriggers(a, t);
}

bool PhysicsWorld::blockedByDynamic(const GameObject& object, Vec3 direction) const {
  return impl_->contacts.blockedByDynamic(object, direction);
}

void PhysicsWorld::addStepListener(StepListener& listener) {
  impl_->listeners.push_back(&listener);
}

void PhysicsWorld::removeStepListener(StepListener& listener) {
  std::erase(impl_->listeners, &listener);
}

std::size_t PhysicsWorld::objectCount() const {
  return static_cast<std::size_t>(impl_->world.getNumCollisionObjects());
}

std::size_t PhysicsWorld::touchingPairs() const {
  return impl_->contacts.touchingPairs();
}

void PhysicsWorld::colliderEnabled(ShapeCollider& collider) {
  impl_->markDirty(collider);
}

void PhysicsWorld::colliderDisabled(ShapeCollider& collider) {
  Impl& w = *impl_;
  // Leaving the world ends its pairs without a word: no exit for a volume switched off or
  // removed while something is inside it.
  w.contacts.dropPairs(collider.physicsId());
  auto it = w.recs.find(&collider);
  if (it == w.recs.end()) return;
  Actor* a = it->second->actor;
  if (!a) {
    w.recs.erase(it);
    return;
  }
  if (Rigidbody* rb = a->body) w.markDirty(*rb);  // the body goes on without this collider
  w.destroyActor(*a);
}

void PhysicsWorld::bodyEnabled(Rigidbody& body) {
  impl_->markDirty(body);
}

void PhysicsWorld::bodyDisabled(Rigidbody& body) {
  Impl& w = *impl_;
  auto it = w.actors.find(&body);
  if (it == w.actors.end()) return;
  Actor& a = *it->second;
  std::vector<ShapeCollider*> colliders;
  for (Rec* r : a.solids)
    colliders.push_back(r->collider);
  for (Rec* r : a.triggers)
    colliders.push_back(r->collider);
  for (ShapeCollider* c : colliders)
    w.contacts.dropPairs(c->physicsId());
  w.destroyActor(a);
  // Colliders still switched on stay in the world as static ones.
  for (ShapeCollider* c : colliders)
    if (c->isActiveAndEnabled()) w.markDirty(*c);
}

btRigidBody* bulletBody(const PhysicsWorld& world, const Rigidbody& body) {
  auto& actors = world.impl().actors;
  auto it = actors.find(&body);
  return it == actors.end() ? nullptr : it->second->solid.get();
}

btDiscreteDynamicsWorld& bulletWorld(const PhysicsWorld& world) {
  return world.impl().world;
}

}  // namespace patrol

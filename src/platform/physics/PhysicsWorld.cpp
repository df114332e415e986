#include "platform/physics/PhysicsWorld.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cmath>
#include <functional>
#include <limits>
#include <unordered_map>
#include <unordered_set>
#include <utility>
#include <vector>

#include "platform/core/GameObject.h"
#include "platform/core/Scene.h"
#include "platform/physics/BulletBridge.h"
#include "platform/physics/Colliders.h"
#include "platform/physics/PairIndex.h"
#include "platform/physics/Rigidbody.h"

namespace patrol {

namespace {

// Collision groups. Triggers and static colliders only meet bodies; kinematic bodies (and
// colliders that follow their moving objects) meet dynamic bodies and triggers but not the
// static world, so a computer-driven car never fights a wall.
constexpr int kStatic = 1 << 6;
constexpr int kTrigger = 1 << 7;
constexpr int kDynamic = 1 << 8;
constexpr int kKinematic = 1 << 9;
constexpr int kBodyTrigger = 1 << 10;  // a trigger carried by a body

int maskOf(int group) {
  switch (group) {
    case kStatic:
      return kDynamic | kBodyTrigger;
    case kTrigger:
      return kDynamic | kKinematic | kBodyTrigger;
    case kDynamic:
      return kStatic | kTrigger | kDynamic | kKinematic | kBodyTrigger;
    case kKinematic:
      return kTrigger | kDynamic | kBodyTrigger;
    default:  // kBodyTrigger
      return kStatic | kTrigger | kDynamic | kKinematic | kBodyTrigger;
  }
}

// A pair starts touching when its shapes meet; it stays touching until Bullet drops its last
// contact point (about two centimetres apart), so a resting contact does not flicker.
constexpr float kStartDistance = 0.001f;
// How far apart Bullet keeps a contact point before dropping it (its breaking threshold).
constexpr float kKeepDistance = 0.02f;
// A solid contact carries on until the two bodies are this far apart (by their bounds): a car
// pressing on against a body that keeps giving way bumps it many times but hits it once.
constexpr float kSeparation = 0.25f;

enum class Motion { Static, Moved, Kinematic, Dynamic };

struct Pose {
  Vec3 position;
  Quat rotation;
  bool operator==(const Pose&) const = default;
};

Pose worldPose(const GameObject& o) {
  return {o.transform().position(), o.transform().rotation()};
}

btTransform toBtPose(const Pose& p) {
  return btTransform(toBt(p.rotation), toBt(p.position));
}

Vec3 absScale(Vec3 s) {
  return {std::fabs(s.x), std::fabs(s.y), std::fabs(s.z)};
}

std::unique_ptr<btCollisionShape> makeShape(const ShapeCollider& c) {
  Vec3 s = absScale(c.transform().lossyScale());
  if (auto* box = dynamic_cast<const BoxCollider*>(&c)) {
    btVector3 half(std::max(std::fabs(box->size.x) * s.x * 0.5f, 0.005f),
                   std::max(std::fabs(box->size.y) * s.y * 0.5f, 0.005f),
                   std::max(std::fabs(box->size.z) * s.z * 0.5f, 0.005f));
    auto shape = std::make_unique<btBoxShape>(half);
    // Bullet keeps boxes exact by shrinking them by the margin; thin boxes need a thin margin.
    shape->setMargin(std::min(0.04f, 0.2f * half[half.minAxis()]));
    return shape;
  }
  if (auto* sphere = dynamic_cast<const SphereCollider*>(&c)) {
    float r = std::max(std::fabs(sphere->radius) * std::max({s.x, s.y, s.z}), 0.005f);
    return std::make_unique<btSphereShape>(r);
  }
  if (auto* capsule = dynamic_cast<const CapsuleCollider*>(&c)) {
    int axis = std::clamp(capsule->direction, 0, 2);
    float axial = axis == 0 ? s.x : axis == 1 ? s.y : s.z;
    float radial = axis == 0   ? std::max(s.y, s.z)
                   : axis == 1 ? std::max(s.x, s.z)
                               : std::max(s.x, s.y);
    float r = std::max(std::fabs(capsule->radius) * radial, 0.005f);
    float h = std::max(std::fabs(capsule->height) * axial - 2 * r, 0.0f);
    if (axis == 0) return std::make_unique<btCapsuleShapeX>(r, h);
    if (axis == 2) return std::make_unique<btCapsuleShapeZ>(r, h);
    return std::make_unique<btCapsuleShape>(r, h);
  }
  return nullptr;
}

// Where a collider's shape sits relative to the pose of the object that carries its actor.
btTransform localOf(const ShapeCollider& c, const GameObject& actorObject) {
  const Transform& ct = c.transform();
  Vec3 s = ct.lossyScale();
  Vec3 centre{c.center.x * s.x, c.center.y * s.y, c.center.z * s.z};
  if (&c.gameObject() == &actorObject)
    return btTransform(btQuaternion::getIdentity(), toBt(centre));
  Pose a = worldPose(actorObject);
  Quat rot = ct.rotation();
  Vec3 pos = ct.position() + rot.rotate(centre);
  Quat inv = a.rotation.conjugate();
  return btTransform(toBt((inv * rot).normalized()), toBt(inv.rotate(pos - a.position)));
}

// Yaw-only rotation closest to q: what an upright body keeps.
Quat uprightOf(Quat q) {
  Vec3 f = q.rotate({0, 0, 1});
  if (f.x * f.x + f.z * f.z < 1e-8f) {
    Vec3 r = q.rotate({1, 0, 0});
    return Quat::axisAngle({0, 1, 0}, std::atan2(-r.z, r.x));
  }
  return Quat::axisAngle({0, 1, 0}, std::atan2(f.x, f.z));
}

// How far apart two boxes (centre-to-face half extents, posed) are along the axis that keeps
// them furthest apart; negative when they overlap, by how much along the axis of least overlap.
// The separating-axis test over the 3 + 3 face normals and the 9 edge crossings.
float boxSeparation(const btTransform& ta, const btVector3& ha, const btTransform& tb,
                    const btVector3& hb) {
  const btMatrix3x3& A = ta.getBasis();
  const btMatrix3x3& B = tb.getBasis();
  btVector3 a[3] = {A.getColumn(0), A.getColumn(1), A.getColumn(2)};
  btVector3 b[3] = {B.getColumn(0), B.getColumn(1), B.getColumn(2)};
  const btVector3 d = tb.getOrigin() - ta.getOrigin();
  float R[3][3], absR[3][3];
  for (int i = 0; i < 3; ++i)
    for (int j = 0; j < 3; ++j) {
      R[i][j] = a[i].dot(b[j]);
      absR[i][j] = std::fabs(R[i][j]) + 1e-6f;
    }
  const float t[3] = {d.dot(a[0]), d.dot(a[1]), d.dot(a[2])};
  float best = -std::numeric_limits<float>::infinity();
  for (int i = 0; i < 3; ++i) {
    float rb = hb[0] * absR[i][0] + hb[1] * absR[i][1] + hb[2] * absR[i][2];
    best = std::max(best, std::fabs(t[i]) - ha[i] - rb);
  }
  for (int j = 0; j < 3; ++j) {
    float ra = ha[0] * absR[0][j] + ha[1] * absR[1][j] + ha[2] * absR[2][j];
    float tj = t[0] * R[0][j] + t[1] * R[1][j] + t[2] * R[2][j];
    best = std::max(best, std::fabs(tj) - ra - hb[j]);
  }
  for (int i = 0; i < 3; ++i) {
    const int i1 = (i + 1) % 3, i2 = (i + 2) % 3;
    for (int j = 0; j < 3; ++j) {
      const int j1 = (j + 1) % 3, j2 = (j + 2) % 3;
      // Axis a_i x b_j, whose length is the sine between them: parallel edges add nothing.
      float length = std::sqrt(std::max(0.0f, 1 - R[i][j] * R[i][j]));
      if (length < 1e-4f) continue;
      float ra = ha[i1] * absR[i2][j] + ha[i2] * absR[i1][j];
      float rb = hb[j1] * absR[i][j2] + hb[j2] * absR[i][j1];
      float tl = t[i2] * R[i1][j] - t[i1] * R[i2][j];
      best = std::max(best, (std::fabs(tl) - ra - rb) / length);
    }
  }
  return best;
}

}  // namespace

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

  btTransform pose() const { return solid ? solid->getWorldTransform() : toBtPose(last); }
};

namespace {
Actor::Settings settingsOf(const Rigidbody& rb) {
  return {rb.mass, rb.isKinematic, rb.keepUpright, rb.useGravity};
}

struct Contact {
  std::uint64_t a = 0, b = 0;  // collider ids, a < b
  Ref<ShapeCollider> ca, cb;
  auto key() const { return std::pair(a, b); }
};

struct Seen {
  std::uint64_t a, b;
  float minDistance;
  Rec* ra;
  Rec* rb;
};

struct Push {
  const GameObject* object;
  Vec3 towardsDynamic;
};

struct Event {
  enum Kind { Exit, Enter, Collide } kind;
  std::uint64_t a, b;
  Ref<ShapeCollider> ca, cb;
  Ref<GameObject> bodyA, bodyB;  // the body's object, where it differs from the collider's
};

bool lessKey(const Contact& c, std::pair<std::uint64_t, std::uint64_t> k) {
  return c.key() < k;
}
}  // namespace

struct PhysicsWorld::Impl {
  explicit Impl(Runtime& runtime) : rt(runtime) {
    world.setGravity(btVector3(0, -9.81f, 0));
    // Only moving objects need their bounds refreshed each step; the static city stays put.
    world.setForceUpdateAllAabbs(false);
    // The tree of static bounds is built well enough as bodies go in; re-optimising a share of
    // it every step would make each step cost more the bigger the city.
    broadphase.m_fupdates = 0;
    // A moving body's bounds are refreshed in the tree only when it leaves them: they reach ahead
    // of it by half its size, so a car at town speed is re-filed every few steps, not every step.
    broadphase.m_prediction = 1;
  }
  ~Impl() {
    for (Actor* a : allActors())
      removeFromWorld(*a);
  }

  Runtime& rt;
  btDefaultCollisionConfiguration config;
  // Pairs with a trigger made only of boxes are tested here, exactly and without contact
  // manifolds: a city of gates and traffic needs to know who is inside what, not where.
  struct Dispatcher : btCollisionDispatcher {
    Dispatcher(btCollisionConfiguration* c, Impl* owner) : btCollisionDispatcher(c), impl(owner) {
      setNearCallback(&Dispatcher::nearCallback);
    }
    static void nearCallback(btBroadphasePair& pair, btCollisionDispatcher& d,
                             const btDispatcherInfo& info) {
      if (!static_cast<Dispatcher&>(d).impl->testTriggerBoxes(pair, d))
        btCollisionDispatcher::defaultNearCallback(pair, d, info);
    }
    Impl* impl;
  };
  Dispatcher dispatcher{&config, this};
  btDbvtBroadphase broadphase;
  btSequentialImpulseConstraintSolver solver;
  btDiscreteDynamicsWorld world{&dispatcher, &broadphase, &solver, &config};

  std::unordered_map<const ShapeCollider*, std::unique_ptr<Rec>> recs;
  std::unordered_map<const Component*, std::unique_ptr<Actor>> actors;
  std::vector<Actor*> moving;  // every actor but the static ones, in the order they were made
  std::vector<Ref<Component>> dirty;
  std::vector<Contact> touching;  // solid contacts, sorted by key
  // Trigger contacts, in no order, found by key; each remembers the last step it was seen in.
  struct TriggerContact {
    Contact contact;
    std::uint64_t seen = 0;
  };
  std::vector<TriggerContact> triggerContacts;
  PairIndex triggerIndex;  // key to place in triggerContacts
  std::uint64_t eventRound = 0;

  void eraseTriggerContact(std::size_t i) {
    triggerIndex.erase(triggerContacts[i].contact.key());
    if (i + 1 != triggerContacts.size()) {
      triggerContacts[i] = std::move(triggerContacts.back());
      triggerIndex.set(triggerContacts[i].contact.key(), static_cast<std::uint32_t>(i));
    }
    triggerContacts.pop_back();
  }
  struct Linger {
    Contact contact;
  };
  std::vector<Linger> lingering;  // solid contacts without points, not yet far apart
  std::vector<Push> pushes;
  std::vector<StepListener*> listeners;

  std::vector<Actor*> allActors() {
    std::vector<Actor*> out;
    for (auto& [k, a] : actors)
      out.push_back(a.get());
    return out;
  }

  void markDirty(Component& c) { dirty.push_back(Ref<Component>(&c, c.life())); }

  void dropPairs(std::uint64_t id) {
    std::erase_if(touching, [id](const Contact& c) { return c.a == id || c.b == id; });
    for (std::size_t i = triggerContacts.size(); i-- > 0;) {
      const Contact& c = triggerContacts[i].contact;
      if (c.a == id || c.b == id) eraseTriggerContact(i);
    }
    std::erase_if(lingering,
                  [id](const Linger& l) { return l.contact.a == id || l.contact.b == id; });
  }

  bool isTouching(std::uint64_t a, std::uint64_t b) const {
    if (triggerIndex.find({a, b}) != PairIndex::kMissing) return true;
    auto it = std::lower_bound(touching.begin(), touching.end(), std::pair(a, b), lessKey);
    return it != touching.end() && it->a == a && it->b == b;
  }

  struct BoxPart {
    Rec* rec;
    btTransform pose;
    btVector3 half;
  };
  struct TriggerTouch {
    Rec* a;
    Rec* b;
    float separation;
  };
  std::vector<TriggerTouch> triggerTouches;  // found during the last step

  // The boxes an object is made of, or false if it has any other shape.
  // Marks (Bullet's second user index) an object made of at most kMaxBoxParts boxes.
  static constexpr int kBoxesOnly = 1;
  static constexpr std::size_t kMaxBoxParts = 4;

  static bool boxParts(const btCollisionObject& o, std::array<BoxPart, kMaxBoxParts>& parts,
                       int& count) {
    auto* a = static_cast<Actor*>(o.getUserPointer());
    if (!a) return false;
    const btTransform& pose = o.getWorldTransform();
    count = 0;
    if (int ui = o.getUserIndex(); ui >= 0) {
      if (ui >= static_cast<int>(a->triggers.size())) return false;
      Rec* r = a->triggers[static_cast<std::size_t>(ui)];
      if (!r->isBox) return false;
      parts[0] = {r, pose, r->boxHalf};
      count = 1;
      return true;
    }
    if (a->solids.size() > parts.size()) return false;
    // A body's solids are the children of its compound, each at its local pose; a static
    // collider's object is posed as its shape.
    for (Rec* r : a->solids) {
      if (!r->isBox) return false;
      parts[static_cast<std::size_t>(count++)] = {r, a->compound ? pose * r->local : pose,
                                                  r->boxHalf};
    }
    return true;
  }

  // A pair with a trigger, both made of boxes: noted in triggerTouches while they are within
  // the distance Bullet keeps contacts at. False leaves the pair to Bullet.
  bool testTriggerBoxes(btBroadphasePair& pair, btCollisionDispatcher& d) {
    auto* o0 = static_cast<btCollisionObject*>(pair.m_pProxy0->m_clientObject);
    auto* o1 = static_cast<btCollisionObject*>(pair.m_pProxy1->m_clientObject);
    constexpr int kTriggerFlag = btCollisionObject::CF_NO_CONTACT_RESPONSE;
    if (!(o0->getCollisionFlags() & kTriggerFlag) && !(o1->getCollisionFlags() & kTriggerFlag))
      return false;
    if (o0->getUserIndex2() != kBoxesOnly || o1->getUserIndex2() != kBoxesOnly) return false;
    // The tree files moving bodies under bounds that reach ahead of them; most pairs it offers
    // are not even near by their real bounds.
    const btVector3 keep(kKeepDistance, kKeepDistance, kKeepDistance);
    if (!TestAabbAgainstAabb2(pair.m_pProxy0->m_aabbMin - keep, pair.m_pProxy0->m_aabbMax + keep,
                              pair.m_pProxy1->m_aabbMin, pair.m_pProxy1->m_aabbMax))
      return true;
    if (!d.needsCollision(o0, o1)) return true;
    std::array<BoxPart, kMaxBoxParts> p0, p1;
    int n0 = 0, n1 = 0;
    if (!boxParts(*o0, p0, n0) || !boxParts(*o1, p1, n1)) return true;
    for (int i = 0; i < n0; ++i)
      for (int j = 0; j < n1; ++j) {
        const BoxPart& a = p0[static_cast<std::size_t>(i)];
        const BoxPart& b = p1[static_cast<std::size_t>(j)];
        float separation = boxSeparation(a.pose, a.half, b.pose, b.half);
        if (separation <= kKeepDistance) triggerTouches.push_back({a.rec, b.rec, separation});
      }
    return true;
  }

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
      if (r->triggerObject && !unqueue(r->triggerObject.get()))
        world.removeCollisionObject(r->triggerObject.get());
    if (a.solid && !unqueue(a.solid.get())) world.removeRigidBody(a.solid.get());
  }

  // Takes an actor out of the simulation and forgets its colliders' records (not their pairs).
  void destroyActor(Actor& a) {
    removeFromWorld(a);
    if (a.motion != Motion::Static) std::erase(moving, &a);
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
    if (a.motion != Motion::Static) moving.push_back(&a);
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

  void beforeStep() {
    processDirty();
    // Bodies whose settings changed are rebuilt (their pairs carry over).
    std::vector<Rigidbody*> rebuild;
    for (Actor* a : moving)
      if (a->body && settingsOf(*a->body) != a->settings) rebuild.push_back(a->body);
    for (Rigidbody* rb : rebuild)
      buildBody(*rb);
    flushAdds();

    for (Actor* a : moving) {
      GameObject* o = a->object.get();
      if (!o) continue;
      Pose p = worldPose(*o);
      switch (a->motion) {
        case Motion::Static:
          break;
        case Motion::Moved:
          if (p == a->last) break;
          a->last = p;
          if (a->solid) a->solid->setWorldTransform(toBtPose(p) * a->solids[0]->local);
          followTriggers(*a, toBtPose(p));
          break;
        case Motion::Kinematic:
          // Bullet derives the body's velocity from this move, so it pushes what it meets.
          a->last = p;
          a->solid->setWorldTransform(toBtPose(p));
          followTriggers(*a, toBtPose(p));
          break;
        case Motion::Dynamic: {
          btRigidBody& b = *a->solid;
          if (!(p == a->last)) {  // moved by someone else: a teleport
            b.setWorldTransform(toBtPose(p));
            b.setInterpolationWorldTransform(toBtPose(p));
            a->last = p;
          }
          Rigidbody& rb = *a->body;
          if (!(rb.velocity == a->lastVelocity)) {
            b.setLinearVelocity(toBt(rb.velocity));
            a->lastVelocity = rb.velocity;
          }
          if (!(rb.angularVelocity == a->lastAngular)) {
            b.setAngularVelocity(toBt(rb.angularVelocity));
            a->lastAngular = rb.angularVelocity;
          }
          followTriggers(*a, b.getWorldTransform());
          break;
        }
      }
    }
  }

  void afterStep(float dt) {
    for (Actor* a : moving) {
      if (a->motion == Motion::Kinematic) a->body->velocity = fromBt(a->solid->getLinearVelocity());
      if (a->motion != Motion::Dynamic) continue;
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

  static Rec* resolve(const btCollisionObject* o, int childIndex) {
    auto* a = static_cast<Actor*>(o->getUserPointer());
    if (!a) return nullptr;
    int ui = o->getUserIndex();
    if (ui >= 0) return ui < static_cast<int>(a->triggers.size()) ? a->triggers[ui] : nullptr;
    if (a->solids.empty()) return nullptr;
    if (a->compound && childIndex >= 0 && childIndex < static_cast<int>(a->solids.size()))
      return a->solids[childIndex];
    return a->solids[0];
  }

  static Ref<GameObject> bodyObjectIfOther(const Rec& r) {
    GameObject* o = r.actor ? r.actor->object.get() : nullptr;
    if (!o || o == &r.collider->gameObject()) return {};
    return o->ref();
  }

  std::vector<Event> findEvents() {
    std::vector<Seen> seen;  // solid contact points
    std::vector<Event> exits, starts;
    pushes.clear();
    ++eventRound;
    // A trigger pair starts when its shapes meet and goes on while they are seen at all.
    auto noteTrigger = [&](Rec* r0, Rec* r1, float distance) {
      std::uint64_t a = r0->id, b = r1->id;
      if (b < a) {
        std::swap(a, b);
        std::swap(r0, r1);
      }
      if (std::uint32_t at = triggerIndex.find({a, b}); at != PairIndex::kMissing) {
        triggerContacts[at].seen = eventRound;
        return;
      }
      if (distance > kStartDistance) return;
      triggerIndex.set({a, b}, static_cast<std::uint32_t>(triggerContacts.size()));
      triggerContacts.push_back({{a, b, r0->ref, r1->ref}, eventRound});
      starts.push_back(
          {Event::Enter, a, b, r0->ref, r1->ref, bodyObjectIfOther(*r0), bodyObjectIfOther(*r1)});
    };
    int n = dispatcher.getNumManifolds();
    for (int i = 0; i < n; ++i) {
      btPersistentManifold* m = dispatcher.getManifoldByIndexInternal(i);
      int points = m->getNumContacts();
      if (points == 0) continue;
      const btCollisionObject* o0 = m->getBody0();
      const btCollisionObject* o1 = m->getBody1();
      for (int j = 0; j < points; ++j) {
        const btManifoldPoint& pt = m->getContactPoint(j);
        Rec* r0 = resolve(o0, pt.m_index0);
        Rec* r1 = resolve(o1, pt.m_index1);
        if (!r0 || !r1 || r0->actor == r1->actor) continue;
        if (r0->collider->isTrigger || r1->collider->isTrigger) {
          noteTrigger(r0, r1, pt.getDistance());
          continue;
        }
        std::uint64_t id0 = r0->collider->physicsId(), id1 = r1->collider->physicsId();
        if (id0 < id1)
          seen.push_back({id0, id1, pt.getDistance(), r0, r1});
        else
          seen.push_back({id1, id0, pt.getDistance(), r1, r0});
        Motion m0 = r0->actor->motion, m1 = r1->actor->motion;
        auto drives = [](Motion motion) {
          return motion == Motion::Kinematic || motion == Motion::Moved;
        };
        // The normal points from body 1 towards body 0.
        Vec3 normal = fromBt(pt.m_normalWorldOnB);
        if (drives(m0) && m1 == Motion::Dynamic)
          pushes.push_back({r0->actor->object.get(), -normal});
        else if (drives(m1) && m0 == Motion::Dynamic)
          pushes.push_back({r1->actor->object.get(), normal});
      }
    }
    for (const TriggerTouch& t : triggerTouches)
      if (t.a->actor != t.b->actor) noteTrigger(t.a, t.b, t.separation);
    // Trigger pairs not seen this step have ended.
    for (std::size_t i = triggerContacts.size(); i-- > 0;) {
      if (triggerContacts[i].seen == eventRound) continue;
      exits.push_back(exitOf(triggerContacts[i].contact));
      eraseTriggerContact(i);
    }

    std::sort(seen.begin(), seen.end(), [](const Seen& x, const Seen& y) {
      return std::pair(x.a, x.b) < std::pair(y.a, y.b);
    });
    std::vector<Contact> next;
    std::vector<Contact> broken;
    std::size_t t = 0;
    for (std::size_t i = 0; i < seen.size();) {
      std::size_t j = i;
      float minDistance = seen[i].minDistance;
      while (j < seen.size() && seen[j].a == seen[i].a && seen[j].b == seen[i].b)
        minDistance = std::min(minDistance, seen[j++].minDistance);
      const Seen& s = seen[i];
      // Pairs that were touching and are no longer seen have ended.
      while (t < touching.size() && touching[t].key() < std::pair(s.a, s.b))
        broken.push_back(touching[t++]);
      bool was = t < touching.size() && touching[t].a == s.a && touching[t].b == s.b;
      auto linger = std::find_if(lingering.begin(), lingering.end(), [&](const Linger& l) {
        return l.contact.a == s.a && l.contact.b == s.b;
      });
      if (was) {
        next.push_back(touching[t++]);
      } else if (linger != lingering.end()) {
        next.push_back(linger->contact);
        lingering.erase(linger);
      } else if (minDistance <= kStartDistance) {
        next.push_back({s.a, s.b, s.ra->ref, s.rb->ref});
        starts.push_back({Event::Collide, s.a, s.b, s.ra->ref, s.rb->ref, bodyObjectIfOther(*s.ra),
                          bodyObjectIfOther(*s.rb)});
      }
      i = j;
    }
    for (; t < touching.size(); ++t)
      broken.push_back(touching[t]);
    // Broken solid contacts wait out their grace (they report no end).
    for (const Contact& c : broken)
      lingering.push_back({c});
    std::erase_if(lingering, [this](const Linger& l) { return farApart(l.contact); });
    touching = std::move(next);

    // Delivered in order of collider ids: the exits, then the entries and collisions.
    auto byKey = [](const Event& x, const Event& y) {
      return std::pair(x.a, x.b) < std::pair(y.a, y.b);
    };
    std::sort(exits.begin(), exits.end(), byKey);
    std::sort(starts.begin(), starts.end(), byKey);
    exits.insert(exits.end(), starts.begin(), starts.end());
    return exits;
  }

  const btCollisionObject* objectOf(const Ref<ShapeCollider>& c) const {
    auto it = recs.find(c.get());
    if (it == recs.end() || !it->second->actor) return nullptr;
    const Rec& r = *it->second;
    return r.triggerObject ? r.triggerObject.get() : r.actor->solid.get();
  }

  bool farApart(const Contact& c) const {
    const btCollisionObject* a = objectOf(c.ca);
    const btCollisionObject* b = objectOf(c.cb);
    if (!a || !b || !a->getBroadphaseHandle() || !b->getBroadphaseHandle()) return true;
    btVector3 gap(kSeparation, kSeparation, kSeparation);
    const btBroadphaseProxy& pa = *a->getBroadphaseHandle();
    const btBroadphaseProxy& pb = *b->getBroadphaseHandle();
    return !TestAabbAgainstAabb2(pa.m_aabbMin - gap, pa.m_aabbMax + gap, pb.m_aabbMin,
                                 pb.m_aabbMax);
  }

  // The end of a trigger contact (solid contacts report no end).
  Event exitOf(const Contact& c) {
    Event e{Event::Exit, c.a, c.b, c.ca, c.cb, {}, {}};
    if (auto it = recs.find(c.ca.get()); it != recs.end()) e.bodyA = bodyObjectIfOther(*it->second);
    if (auto it = recs.find(c.cb.get()); it != recs.end()) e.bodyB = bodyObjectIfOther(*it->second);
    return e;
  }

  void deliver(const std::vector<Event>& events) {
    for (const Event& e : events) {
      auto live = [&] {
        ShapeCollider* a = e.ca.get();
        ShapeCollider* b = e.cb.get();
        if (!a || !b || !a->isActiveAndEnabled() || !b->isActiveAndEnabled()) return false;
        if (e.kind == Event::Exit)
          return !a->gameObject().markedForRemoval() && !b->gameObject().markedForRemoval();
        return isTouching(e.a, e.b);
      };
      auto each = [&](auto&& send) {
        if (live()) send(e.ca.get()->gameObject(), *e.cb.get());
        if (live() && e.bodyA) send(*e.bodyA.get(), *e.cb.get());
        if (live()) send(e.cb.get()->gameObject(), *e.ca.get());
        if (live() && e.bodyB) send(*e.bodyB.get(), *e.ca.get());
      };
      switch (e.kind) {
        case Event::Enter:
          each([&](GameObject& to, ShapeCollider& other) { rt.sendTriggerEnter(to, other); });
          break;
        case Event::Exit:
          each([&](GameObject& to, ShapeCollider& other) { rt.sendTriggerExit(to, other); });
          break;
        case Event::Collide:
          each([&](GameObject& to, ShapeCollider& other) {
            rt.sendCollisionEnter(to, Collision{&other, &other.gameObject()});
          });
          break;
      }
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

PhysicsWorld::PhysicsWorld(Runtime& runtime)
    : runtime_(runtime), impl_(std::make_unique<Impl>(runtime)) {
  runtime_.setFixedStepSystem(this);
  runtime_.setService<PhysicsWorld>(this);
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
}

void PhysicsWorld::sync() {
  impl_->beforeStep();
}

void PhysicsWorld::fixedStep(float seconds) {
  Impl& w = *impl_;
  w.beforeStep();
  for (StepListener* l : std::vector<StepListener*>(w.listeners))
    l->beforeStep(*this, seconds);
  // One Bullet step of exactly the runtime's fixed step: no substeps, no interpolation.
  w.triggerTouches.clear();
  w.world.stepSimulation(seconds, 0, seconds);
  ++steps_;
  w.afterStep(seconds);
  for (StepListener* l : std::vector<StepListener*>(w.listeners))
    l->afterStep(*this, seconds);
  w.deliver(w.findEvents());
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
  if (Rec* r = Impl::resolve(hit.m_collisionObject, -1)) out.collider = r->collider;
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
  Vec3 d = direction.normalized();
  for (const Push& p : impl_->pushes)
    if (p.object == &object && dot(p.towardsDynamic.normalized(), d) > 0.5f) return true;
  return false;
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
  return impl_->touching.size() + impl_->triggerContacts.size();
}

void PhysicsWorld::colliderEnabled(ShapeCollider& collider) {
  impl_->markDirty(collider);
}

void PhysicsWorld::colliderDisabled(ShapeCollider& collider) {
  Impl& w = *impl_;
  // Leaving the world ends its pairs without a word: no exit for a volume switched off or
  // removed while something is inside it.
  w.dropPairs(collider.physicsId());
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
    w.dropPairs(c->physicsId());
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

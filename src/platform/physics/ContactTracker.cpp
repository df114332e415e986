#include "platform/physics/ContactTracker.h"

#include <algorithm>
#include <cstdint>
#include <iterator>

namespace patrol::physics {

namespace {
bool lessKey(const Contact& c, std::pair<std::uint64_t, std::uint64_t> k) {
  return c.key() < k;
}
}  // namespace

void ContactTracker::eraseTriggerContact(std::size_t i) {
  TriggerKey& k = triggerKeys_[i];
  triggerIndex_.erase({k.a, k.b});
  k = {0, 0, 0};
  triggerRefs_[i] = {};
  freeTriggerSlots_.push_back(static_cast<std::uint32_t>(i));
}

Contact ContactTracker::triggerContact(std::size_t i) const {
  return {triggerKeys_[i].a, triggerKeys_[i].b, triggerRefs_[i].ca, triggerRefs_[i].cb};
}

void ContactTracker::dropPairs(std::uint64_t id) {
  ++drops_;
  std::erase_if(touching_, [id](const Contact& c) { return c.a == id || c.b == id; });
  for (std::size_t i = triggerKeys_.size(); i-- > 0;) {
    const TriggerKey& k = triggerKeys_[i];
    if ((k.a == id || k.b == id) && (k.a | k.b) != 0) eraseTriggerContact(i);
  }
  std::erase_if(lingering_,
                [id](const Linger& l) { return l.contact.a == id || l.contact.b == id; });
}

bool ContactTracker::isTouching(std::uint64_t a, std::uint64_t b) const {
  if (triggerIndex_.find({a, b}) != PairIndex::kMissing) return true;
  auto it = std::lower_bound(touching_.begin(), touching_.end(), std::pair(a, b), lessKey);
  return it != touching_.end() && it->a == a && it->b == b;
}

void ContactTracker::beginStep() {
  ++step_;
  events_.clear();
  boxes_.sweep();
}

// A trigger pair starts when its shapes meet and goes on while they are seen at all.
void ContactTracker::noteTrigger(std::uint64_t a, Rec* const* r0, std::uint64_t b, Rec* const* r1,
                                 float distance, std::uint32_t* known) {
  if (b < a) {
    std::swap(a, b);
    std::swap(r0, r1);
  }
  std::uint32_t at = PairIndex::kMissing;
  const std::uint32_t was = known ? *known : BoxBodies::kUnknownContact;
  if (was == BoxBodies::kUnknownContact) {
    at = triggerIndex_.find({a, b});
  } else if (was != BoxBodies::kNoContact) {
    const TriggerKey& k = triggerKeys_[was - 1];
    if (k.a == a && k.b == b) at = was - 1;  // else it has ended
  }
  if (at == PairIndex::kMissing) {
    if (distance > kStartDistance) {
      if (known) *known = BoxBodies::kNoContact;
      return;
    }
    if (freeTriggerSlots_.empty()) {
      at = static_cast<std::uint32_t>(triggerKeys_.size());
      triggerKeys_.push_back({a, b, step_});
      triggerRefs_.emplace_back();
    } else {
      at = freeTriggerSlots_.back();
      freeTriggerSlots_.pop_back();
      triggerKeys_[at] = {a, b, step_};
    }
    triggerIndex_.set({a, b}, at);
    const Rec& ra = **r0;
    const Rec& rb = **r1;
    TriggerRefs& t = triggerRefs_[at];
    t = {ra.ref, rb.ref, bodyObjectIfOther(ra), bodyObjectIfOther(rb), recordsChanged_};
    starts_.push_back({ContactEvent::Enter, a, b, {}, {}, {}, {}, at});
  } else {
    triggerKeys_[at].seen = step_;
  }
  if (known) *known = at + 1;
}

btBroadphasePair* ContactTracker::PairWatch::addOverlappingPair(btBroadphaseProxy* p0,
                                                                btBroadphaseProxy* p1) {
  tracker.boxes_.pairAdded(*p0, *p1);
  return nullptr;  // the cache makes the pair itself
}

void* ContactTracker::PairWatch::removeOverlappingPair(btBroadphaseProxy* p0, btBroadphaseProxy* p1,
                                                       btDispatcher*) {
  tracker.boxes_.pairRemoved(*p0, *p1);
  return nullptr;
}

void ContactTracker::watch(btOverlappingPairCache* cache) {
  if (cache_) cache_->setInternalGhostPairCallback(nullptr);
  cache_ = cache;
  if (cache_) cache_->setInternalGhostPairCallback(&watch_);
}

void ContactTracker::dispatchPairs(btOverlappingPairCache& cache, btCollisionDispatcher& d,
                                   const btDispatcherInfo& info) {
  // Bullet's pairs first, in the cache's order (as Bullet runs them when not asked for a sorted
  // order); each pair is told apart once, by a mark it carries from then on.
  constexpr std::uintptr_t kKept = 1, kBullets = 2;
  btBroadphasePairArray& pairs = cache.getOverlappingPairArray();
  btNearCallback near = d.getNearCallback();
  for (int i = 0; i < pairs.size(); ++i) {
    btBroadphasePair& pair = pairs[i];
    auto mark = reinterpret_cast<std::uintptr_t>(pair.m_internalInfo1);
    if (mark == 0) {
      mark = boxes_.keeps(pair) ? kKept : kBullets;
      pair.m_internalInfo1 = reinterpret_cast<void*>(mark);
    }
    if (mark == kBullets) near(pair, d, info);
  }
  // Then the table's, body by body: each fetch is asked for a few bodies ahead, the bodies'
  // lists of partners first, then what their posing and their contacts read.
  constexpr std::size_t kListsAhead = 8, kPosesAhead = 4;
  const std::size_t n = boxes_.places();
  for (std::size_t at = 0; at < n; ++at) {
    if (at + kListsAhead < n) boxes_.prefetchPose(at + kListsAhead);
    if (at + kPosesAhead < n)
      for (const BoxBodies::Partner& p : boxes_.body(at + kPosesAhead).partners)
        if (p.contact != BoxBodies::kUnknownContact && p.contact != BoxBodies::kNoContact)
          __builtin_prefetch(&triggerKeys_[p.contact - 1]);
    BoxBodies::Body& keeper = boxes_.body(at);
    if (keeper.partners.empty()) continue;
    boxes_.pose(at, step_);
    for (BoxBodies::Partner& p : keeper.partners) {
      boxes_.pose(p.body, step_);
      if (boxes_.hot(at).uid < boxes_.hot(p.body).uid)
        testPair(at, p.body, p, d);
      else
        testPair(p.body, at, p, d);
    }
  }
  boxes_.dispatched();
}

// at0 has the lower proxy id, as in Bullet's pair.
void ContactTracker::testPair(std::size_t at0, std::size_t at1, BoxBodies::Partner& partner,
                              btCollisionDispatcher& d) {
  const BoxBodies::Hot& h0 = boxes_.hot(at0);
  const BoxBodies::Hot& h1 = boxes_.hot(at1);
  // The tree files moving bodies under bounds that reach ahead of them; many pairs it offers
  // are not even near by their real bounds.
  const btVector3 keep(kKeepDistance, kKeepDistance, kKeepDistance);
  if (!TestAabbAgainstAabb2(h0.aabbMin - keep, h0.aabbMax + keep, h1.aabbMin, h1.aabbMax)) return;
  // What Bullet's dispatcher would ask, from what the records hold where they can tell.
  if (!((h0.flags | h1.flags) & BoxBodies::kActive)) return;
  if (((h0.flags | h1.flags) & BoxBodies::kIgnores) &&
      !d.needsCollision(boxes_.body(at0).object, boxes_.body(at1).object))
    return;
  // A body's own colliders never meet: its solids and triggers ignore each other, and two of
  // its triggers are told apart by their actor.
  if ((h0.flags & h1.flags & BoxBodies::kTrigger) &&
      boxes_.body(at0).actor == boxes_.body(at1).actor)
    return;
  // Only a pair of single boxes keeps what it knows of its contact.
  std::uint32_t* known = h0.count == 1 && h1.count == 1 ? &partner.contact : nullptr;
  for (std::size_t i = 0; i < h0.count; ++i)
    for (std::size_t j = 0; j < h1.count; ++j) {
      float separation = boxSeparation(boxes_.box(at0, i), boxes_.box(at1, j), kKeepDistance);
      if (separation <= kKeepDistance)
        noteTrigger(boxes_.id(at0, i), &boxes_.body(at0).recs[i], boxes_.id(at1, j),
                    &boxes_.body(at1).recs[j], separation, known);
    }
}

const std::vector<ContactEvent>& ContactTracker::findEvents(btCollisionDispatcher& dispatcher) {
  events_.clear();
  seen_.clear();  // solid contact points
  pushes_.clear();
  int n = dispatcher.getNumManifolds();
  for (int i = 0; i < n; ++i) {
    btPersistentManifold* m = dispatcher.getManifoldByIndexInternal(i);
    int points = m->getNumContacts();
    if (points == 0) continue;
    const btCollisionObject* o0 = m->getBody0();
    const btCollisionObject* o1 = m->getBody1();
    for (int j = 0; j < points; ++j) {
      const btManifoldPoint& pt = m->getContactPoint(j);
      Rec* r0 = recOf(o0, pt.m_index0);
      Rec* r1 = recOf(o1, pt.m_index1);
      if (!r0 || !r1 || r0->actor == r1->actor) continue;
      if (r0->collider->isTrigger || r1->collider->isTrigger) {
        noteTrigger(r0->id, &r0, r1->id, &r1, pt.getDistance(), nullptr);
        continue;
      }
      std::uint64_t id0 = r0->collider->physicsId(), id1 = r1->collider->physicsId();
      if (id0 < id1)
        seen_.push_back({id0, id1, pt.getDistance(), r0, r1});
      else
        seen_.push_back({id1, id0, pt.getDistance(), r1, r0});
      Motion m0 = r0->actor->motion, m1 = r1->actor->motion;
      auto drives = [](Motion motion) {
        return motion == Motion::Kinematic || motion == Motion::Moved;
      };
      // The normal points from body 1 towards body 0.
      Vec3 normal = fromBt(pt.m_normalWorldOnB);
      if (drives(m0) && m1 == Motion::Dynamic)
        pushes_.push_back({r0->actor->object.get(), -normal});
      else if (drives(m1) && m0 == Motion::Dynamic)
        pushes_.push_back({r1->actor->object.get(), normal});
    }
  }
  // Trigger pairs not seen this step have ended.
  std::vector<ContactEvent>& exits = events_;
  for (std::size_t i = triggerKeys_.size(); i-- > 0;) {
    const TriggerKey& k = triggerKeys_[i];
    if (k.seen == step_ || (k.a | k.b) == 0) continue;
    TriggerRefs& t = triggerRefs_[i];
    if (t.recordsAt == recordsChanged_)  // the contact goes: its references go with its end
      exits.push_back({ContactEvent::Exit, triggerKeys_[i].a, triggerKeys_[i].b, std::move(t.ca),
                       std::move(t.cb), std::move(t.bodyA), std::move(t.bodyB)});
    else
      exits.push_back(exitOf(triggerContact(i)));
    eraseTriggerContact(i);
  }

  std::sort(seen_.begin(), seen_.end(),
            [](const Seen& x, const Seen& y) { return std::pair(x.a, x.b) < std::pair(y.a, y.b); });
  std::vector<Contact>& next = next_;
  std::vector<Contact>& broken = broken_;
  next.clear();
  broken.clear();
  std::size_t t = 0;
  for (std::size_t i = 0; i < seen_.size();) {
    std::size_t j = i;
    float minDistance = seen_[i].minDistance;
    while (j < seen_.size() && seen_[j].a == seen_[i].a && seen_[j].b == seen_[i].b)
      minDistance = std::min(minDistance, seen_[j++].minDistance);
    const Seen& s = seen_[i];
    // Pairs that were touching and are no longer seen have ended.
    while (t < touching_.size() && touching_[t].key() < std::pair(s.a, s.b))
      broken.push_back(touching_[t++]);
    bool was = t < touching_.size() && touching_[t].a == s.a && touching_[t].b == s.b;
    auto linger = std::find_if(lingering_.begin(), lingering_.end(), [&](const Linger& l) {
      return l.contact.a == s.a && l.contact.b == s.b;
    });
    if (was) {
      next.push_back(touching_[t++]);
    } else if (linger != lingering_.end()) {
      next.push_back(linger->contact);
      lingering_.erase(linger);
    } else if (minDistance <= kStartDistance) {
      next.push_back({s.a, s.b, s.ra->ref, s.rb->ref});
      starts_.push_back({ContactEvent::Collide, s.a, s.b, s.ra->ref, s.rb->ref,
                         bodyObjectIfOther(*s.ra), bodyObjectIfOther(*s.rb)});
    }
    i = j;
  }
  for (; t < touching_.size(); ++t)
    broken.push_back(touching_[t]);
  // Broken solid contacts wait out their grace (they report no end).
  for (const Contact& c : broken)
    lingering_.push_back({c});
  std::erase_if(lingering_, [this](const Linger& l) { return farApart(l.contact); });
  touching_.swap(next);

  // Delivered in order of collider ids: the exits, then the entries and collisions.
  auto byKey = [](const ContactEvent& x, const ContactEvent& y) {
    return std::pair(x.a, x.b) < std::pair(y.a, y.b);
  };
  std::sort(exits.begin(), exits.end(), byKey);
  std::sort(starts_.begin(), starts_.end(), byKey);
  std::move(starts_.begin(), starts_.end(), std::back_inserter(exits));
  starts_.clear();
  return events_;
}

const btCollisionObject* ContactTracker::objectOf(const Ref<ShapeCollider>& c) const {
  auto it = recs_.find(c.get());
  if (it == recs_.end() || !it->second->actor) return nullptr;
  const Rec& r = *it->second;
  return r.triggerObject ? r.triggerObject.get() : r.actor->solid.get();
}

bool ContactTracker::farApart(const Contact& c) const {
  const btCollisionObject* a = objectOf(c.ca);
  const btCollisionObject* b = objectOf(c.cb);
  if (!a || !b || !a->getBroadphaseHandle() || !b->getBroadphaseHandle()) return true;
  btVector3 gap(kSeparation, kSeparation, kSeparation);
  const btBroadphaseProxy& pa = *a->getBroadphaseHandle();
  const btBroadphaseProxy& pb = *b->getBroadphaseHandle();
  return !TestAabbAgainstAabb2(pa.m_aabbMin - gap, pa.m_aabbMax + gap, pb.m_aabbMin, pb.m_aabbMax);
}

ContactEvent ContactTracker::exitOf(const Contact& c) const {
  ContactEvent e{ContactEvent::Exit, c.a, c.b, c.ca, c.cb, {}, {}};
  if (auto it = recs_.find(c.ca.get()); it != recs_.end()) e.bodyA = bodyObjectIfOther(*it->second);
  if (auto it = recs_.find(c.cb.get()); it != recs_.end()) e.bodyB = bodyObjectIfOther(*it->second);
  return e;
}

void ContactTracker::deliver(Runtime& rt, const std::vector<ContactEvent>& events) const {
  for (const ContactEvent& e : events) {
    // A trigger entry's references are its contact's, where it lasts; no contact starts while
    // events are delivered, and one that ends there leaves its place empty.
    const Ref<ShapeCollider>* ca = &e.ca;
    const Ref<ShapeCollider>* cb = &e.cb;
    const Ref<GameObject>* bodyA = &e.bodyA;
    const Ref<GameObject>* bodyB = &e.bodyB;
    std::uint32_t place = e.place;
    auto lasts = [&] {
      const TriggerKey& k = triggerKeys_[place];
      return k.a == e.a && k.b == e.b;
    };
    if (e.kind == ContactEvent::Enter) {
      if (!lasts()) place = triggerIndex_.find({e.a, e.b});
      if (place == PairIndex::kMissing) continue;
      const TriggerRefs& t = triggerRefs_[place];
      ca = &t.ca;
      cb = &t.cb;
      bodyA = &t.bodyA;
      bodyB = &t.bodyB;
    }
    // Only dropPairs, which a handler may reach, ends a pair while events are delivered.
    bool touching = false;
    std::uint64_t checked = ~drops_;
    auto live = [&] {
      ShapeCollider* a = ca->get();
      ShapeCollider* b = cb->get();
      if (!a || !b || !a->isActiveAndEnabled() || !b->isActiveAndEnabled()) return false;
      switch (e.kind) {
        case ContactEvent::Exit:
          return !a->gameObject().markedForRemoval() && !b->gameObject().markedForRemoval();
        case ContactEvent::Enter:
          return lasts();
        case ContactEvent::Collide:
          if (checked != drops_) {
            touching = isTouching(e.a, e.b);
            checked = drops_;
          }
          return touching;
      }
      return false;
    };
    auto each = [&](auto&& send) {
      if (live()) send(ca->get()->gameObject(), *cb->get());
      if (live() && *bodyA) send(*bodyA->get(), *cb->get());
      if (live()) send(cb->get()->gameObject(), *ca->get());
      if (live() && *bodyB) send(*bodyB->get(), *ca->get());
    };
    switch (e.kind) {
      case ContactEvent::Enter:
        each([&](GameObject& to, ShapeCollider& other) { rt.sendTriggerEnter(to, other); });
        break;
      case ContactEvent::Exit:
        each([&](GameObject& to, ShapeCollider& other) { rt.sendTriggerExit(to, other); });
        break;
      case ContactEvent::Collide:
        each([&](GameObject& to, ShapeCollider& other) {
          rt.sendCollisionEnter(to, Collision{&other, &other.gameObject()});
        });
        break;
    }
  }
}

bool ContactTracker::blockedByDynamic(const GameObject& object, Vec3 direction) const {
  if (pushes_.empty()) return false;  // the common case, asked by every car on a path each frame
  Vec3 d = direction.normalized();
  for (const Push& p : pushes_)
    if (p.object == &object && dot(p.towardsDynamic.normalized(), d) > 0.5f) return true;
  return false;
}

}  // namespace patrol::physics

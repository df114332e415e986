#include "platform/physics/ContactTracker.h"

#include <algorithm>
#include <array>

namespace patrol::physics {

namespace {
bool lessKey(const Contact& c, std::pair<std::uint64_t, std::uint64_t> k) {
  return c.key() < k;
}
}  // namespace

void ContactTracker::eraseTriggerContact(std::size_t i) {
  triggerIndex_.erase(triggerContacts_[i].contact.key());
  if (i + 1 != triggerContacts_.size()) {
    triggerContacts_[i] = std::move(triggerContacts_.back());
    triggerIndex_.set(triggerContacts_[i].contact.key(), static_cast<std::uint32_t>(i));
  }
  triggerContacts_.pop_back();
}

void ContactTracker::dropPairs(std::uint64_t id) {
  std::erase_if(touching_, [id](const Contact& c) { return c.a == id || c.b == id; });
  for (std::size_t i = triggerContacts_.size(); i-- > 0;) {
    const Contact& c = triggerContacts_[i].contact;
    if (c.a == id || c.b == id) eraseTriggerContact(i);
  }
  std::erase_if(lingering_,
                [id](const Linger& l) { return l.contact.a == id || l.contact.b == id; });
}

bool ContactTracker::isTouching(std::uint64_t a, std::uint64_t b) const {
  if (triggerIndex_.find({a, b}) != PairIndex::kMissing) return true;
  auto it = std::lower_bound(touching_.begin(), touching_.end(), std::pair(a, b), lessKey);
  return it != touching_.end() && it->a == a && it->b == b;
}

bool ContactTracker::testTriggerBoxes(btBroadphasePair& pair, btCollisionDispatcher& d) {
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
      if (separation <= kKeepDistance) triggerTouches_.push_back({a.rec, b.rec, separation});
    }
  return true;
}

std::vector<ContactEvent> ContactTracker::findEvents(btCollisionDispatcher& dispatcher) {
  std::vector<Seen> seen;  // solid contact points
  std::vector<ContactEvent> exits, starts;
  pushes_.clear();
  ++eventRound_;
  // A trigger pair starts when its shapes meet and goes on while they are seen at all.
  auto noteTrigger = [&](Rec* r0, Rec* r1, float distance) {
    std::uint64_t a = r0->id, b = r1->id;
    if (b < a) {
      std::swap(a, b);
      std::swap(r0, r1);
    }
    if (std::uint32_t at = triggerIndex_.find({a, b}); at != PairIndex::kMissing) {
      triggerContacts_[at].seen = eventRound_;
      return;
    }
    if (distance > kStartDistance) return;
    triggerIndex_.set({a, b}, static_cast<std::uint32_t>(triggerContacts_.size()));
    triggerContacts_.push_back({{a, b, r0->ref, r1->ref}, eventRound_});
    starts.push_back({ContactEvent::Enter, a, b, r0->ref, r1->ref, bodyObjectIfOther(*r0),
                      bodyObjectIfOther(*r1)});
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
      Rec* r0 = recOf(o0, pt.m_index0);
      Rec* r1 = recOf(o1, pt.m_index1);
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
        pushes_.push_back({r0->actor->object.get(), -normal});
      else if (drives(m1) && m0 == Motion::Dynamic)
        pushes_.push_back({r1->actor->object.get(), normal});
    }
  }
  for (const TriggerTouch& t : triggerTouches_)
    if (t.a->actor != t.b->actor) noteTrigger(t.a, t.b, t.separation);
  // Trigger pairs not seen this step have ended.
  for (std::size_t i = triggerContacts_.size(); i-- > 0;) {
    if (triggerContacts_[i].seen == eventRound_) continue;
    exits.push_back(exitOf(triggerContacts_[i].contact));
    eraseTriggerContact(i);
  }

  std::sort(seen.begin(), seen.end(),
            [](const Seen& x, const Seen& y) { return std::pair(x.a, x.b) < std::pair(y.a, y.b); });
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
      starts.push_back({ContactEvent::Collide, s.a, s.b, s.ra->ref, s.rb->ref,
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
  touching_ = std::move(next);

  // Delivered in order of collider ids: the exits, then the entries and collisions.
  auto byKey = [](const ContactEvent& x, const ContactEvent& y) {
    return std::pair(x.a, x.b) < std::pair(y.a, y.b);
  };
  std::sort(exits.begin(), exits.end(), byKey);
  std::sort(starts.begin(), starts.end(), byKey);
  exits.insert(exits.end(), starts.begin(), starts.end());
  return exits;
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
    auto live = [&] {
      ShapeCollider* a = e.ca.get();
      ShapeCollider* b = e.cb.get();
      if (!a || !b || !a->isActiveAndEnabled() || !b->isActiveAndEnabled()) return false;
      if (e.kind == ContactEvent::Exit)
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
  Vec3 d = direction.normalized();
  for (const Push& p : pushes_)
    if (p.object == &object && dot(p.towardsDynamic.normalized(), d) > 0.5f) return true;
  return false;
}

}  // namespace patrol::physics

#include "platform/physics/BoxBodies.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace patrol::physics {

namespace {
// A step no real one equals: a body recorded now is posed at its first real step.
constexpr std::uint64_t kNoStep = std::numeric_limits<std::uint64_t>::max();
}  // namespace

std::uint32_t BoxBodies::record(const btBroadphaseProxy& proxy) {
  const auto uid = static_cast<std::size_t>(proxy.m_uniqueId);
  if (uid >= byProxy_.size()) byProxy_.resize(uid + 1, kUnknown);
  const auto* o = static_cast<const btCollisionObject*>(proxy.m_clientObject);
  auto* a = static_cast<const Actor*>(o->getUserPointer());
  Hot hot;
  Body body;
  body.object = o;
  body.proxy = &proxy;
  body.actor = a;
  body.compound = a && a->compound;
  body.recordedAt = dispatches_;
  hot.uid = proxy.m_uniqueId;
  if (o->getCollisionFlags() & btCollisionObject::CF_NO_CONTACT_RESPONSE) hot.flags |= kTrigger;
  // Only an actor that moves has its objects posed again (a trigger's own object is marked
  // static even where it follows a body).
  if (a && a->motion != Motion::Static) hot.flags |= kMoves;
  bool boxes = a && o->getUserIndex2() == kBoxesOnly;
  if (boxes && o->getUserIndex() >= 0) {
    // A trigger has an object of its own, posed as its shape.
    const auto ui = static_cast<std::size_t>(o->getUserIndex());
    boxes = ui < a->triggers.size() && a->triggers[ui]->isBox;
    if (boxes) {
      body.recs[0] = a->triggers[ui];
      hot.count = 1;
    }
    body.compound = false;
  } else if (boxes) {
    // A body's solids are the children of its compound; a static collider's object is posed
    // as its shape.
    boxes = a->solids.size() <= kMaxBoxParts;
    for (std::size_t i = 0; boxes && i < a->solids.size(); ++i) {
      boxes = a->solids[i]->isBox;
      body.recs[i] = a->solids[i];
    }
    hot.count = static_cast<std::uint8_t>(a->solids.size());
  }
  if (!boxes) return byProxy_[uid] = kNotBoxes;
  // Neither changes while the object is in the simulation: every object but a static one is
  // kept from sleeping (and Bullet never wakes a static one), and the objects it ignores are
  // settled before it goes in.
  if (o->isActive()) hot.flags |= kActive;
  if (o->getNumObjectsWithoutCollision() > 0) hot.flags |= kIgnores;
  std::uint32_t at;
  if (free_.empty()) {
    at = static_cast<std::uint32_t>(bodies_.size());
    hot_.push_back(hot);
    bodies_.push_back(std::move(body));
    locals_.resize(bodies_.size() * kMaxBoxParts);
  } else {
    at = free_.back();
    free_.pop_back();
    body.partners = std::move(bodies_[at].partners);  // keeps what it allocated
    body.partners.clear();
    hot_[at] = hot;
    bodies_[at] = std::move(body);
  }
  Hot& h = hot_[at];
  Body& b = bodies_[at];
  for (std::size_t i = 0; i < h.count; ++i) {
    const Rec& r = *b.recs[i];
    (i == 0 ? h.box : b.more[i - 1]).half = r.boxHalf;
    (i == 0 ? h.id : b.moreIds[i - 1]) = r.id;
    locals_[at * kMaxBoxParts + i] = r.local;
  }
  refresh(at, kNoStep);
  return byProxy_[uid] = at;
}

void BoxBodies::refresh(std::size_t at, std::uint64_t step) {
  Hot& hot = hot_[at];
  Body& body = bodies_[at];
  const btTransform& pose = body.object->getWorldTransform();
  const btTransform* locals = &locals_[at * kMaxBoxParts];
  for (std::size_t i = 0; i < hot.count; ++i) {
    Box& box = i == 0 ? hot.box : body.more[i - 1];
    const btTransform t = body.compound ? pose * locals[i] : pose;
    const btMatrix3x3& basis = t.getBasis();
    for (int c = 0; c < 3; ++c)
      box.axis[c] = basis.getColumn(c);
    box.centre = t.getOrigin();
  }
  hot.aabbMin = body.proxy->m_aabbMin;
  hot.aabbMax = body.proxy->m_aabbMax;
  body.posedIn = step;
}

void BoxBodies::prefetchPose(std::size_t at) const {
  const Body& body = bodies_[at];
  if (body.partners.empty()) return;
  __builtin_prefetch(body.partners.data());
  if (!(hot_[at].flags & kMoves)) return;
  const char* transform = reinterpret_cast<const char*>(&body.object->getWorldTransform());
  __builtin_prefetch(transform);
  __builtin_prefetch(transform + sizeof(btTransform) - 1);
  __builtin_prefetch(&body.proxy->m_aabbMin);
  if (body.compound) {
    const btTransform* local = &locals_[at * kMaxBoxParts];
    __builtin_prefetch(local);
    __builtin_prefetch(&local->getOrigin());
  }
}

std::pair<std::uint32_t, std::uint32_t> BoxBodies::keeperOf(std::uint32_t at0,
                                                            std::uint32_t at1) const {
  const Hot& h0 = hot_[at0];
  const Hot& h1 = hot_[at1];
  const bool m0 = h0.flags & kMoves, m1 = h1.flags & kMoves;
  bool first = m0 != m1 ? m0 : h0.uid < h1.uid;
  return first ? std::pair(at0, at1) : std::pair(at1, at0);
}

bool BoxBodies::pairAdded(const btBroadphaseProxy& p0, const btBroadphaseProxy& p1) {
  const std::uint32_t at0 = find(p0);
  if (at0 == kNotBoxes) return false;
  const std::uint32_t at1 = find(p1);
  if (at1 == kNotBoxes || !((hot_[at0].flags | hot_[at1].flags) & kTrigger)) return false;
  auto [keeper, partner] = keeperOf(at0, at1);
  // A new pair of proxies that were both there when the last step's pairs were tested was not
  // there then (a step drops pairs only after making its new ones), so its colliders had no
  // contact at the end of that step and have none now. A proxy recorded since may be new, and
  // its collider may bring a contact over from its previous object.
  const bool old = bodies_[at0].recordedAt < dispatches_ && bodies_[at1].recordedAt < dispatches_;
  bodies_[keeper].partners.push_back({partner, old ? kNoContact : kUnknownContact});
  return true;
}

void BoxBodies::pairRemoved(const btBroadphaseProxy& p0, const btBroadphaseProxy& p1) {
  const std::uint32_t at0 = known(p0);
  const std::uint32_t at1 = known(p1);
  if (at0 >= kNotBoxes || at1 >= kNotBoxes || !((hot_[at0].flags | hot_[at1].flags) & kTrigger))
    return;
  auto [keeper, partner] = keeperOf(at0, at1);
  std::vector<Partner>& list = bodies_[keeper].partners;
  for (std::size_t i = 0; i < list.size(); ++i)
    if (list[i].body == partner) {
      list[i] = list.back();
      list.pop_back();
      return;
    }
}

void BoxBodies::forget(const btCollisionObject& object) {
  const btBroadphaseProxy* proxy = object.getBroadphaseHandle();
  if (!proxy) return;
  const auto uid = static_cast<std::size_t>(proxy->m_uniqueId);
  if (uid >= byProxy_.size()) return;
  const std::uint32_t at = byProxy_[uid];
  if (at == kNotBoxes) byProxy_[uid] = kUnknown;
  if (at >= kNotBoxes || bodies_[at].gone) return;
  bodies_[at].gone = true;
  gone_.push_back(at);
}

void BoxBodies::sweep() {
  for (std::uint32_t at : gone_) {
    byProxy_[static_cast<std::size_t>(hot_[at].uid)] = kUnknown;
    std::vector<Partner> keep = std::move(bodies_[at].partners);
    hot_[at] = Hot{};
    bodies_[at] = Body{};
    bodies_[at].partners = std::move(keep);
    bodies_[at].partners.clear();
    free_.push_back(at);
  }
  gone_.clear();
}

float boxSeparation(const BoxBodies::Box& boxA, const BoxBodies::Box& boxB, float within) {
  const btVector3(&a)[3] = boxA.axis;
  const btVector3(&b)[3] = boxB.axis;
  const btVector3& ha = boxA.half;
  const btVector3& hb = boxB.half;
  const btVector3 d = boxB.centre - boxA.centre;
  float R[3][3], absR[3][3];
  for (int i = 0; i < 3; ++i)
    for (int j = 0; j < 3; ++j) {
      R[i][j] = a[i].dot(b[j]);
      absR[i][j] = std::fabs(R[i][j]) + 1e-6f;
    }
  const float t[3] = {d.dot(a[0]), d.dot(a[1]), d.dot(a[2])};
  // The largest gap over the separating axes, the faces' first; past `within` it is not needed.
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
  if (best > within) return best;
  for (int i = 0; i < 3; ++i) {
    const int i1 = (i + 1) % 3, i2 = (i + 2) % 3;
    for (int j = 0; j < 3; ++j) {
      const int j1 = (j + 1) % 3, j2 = (j + 2) % 3;
      float ra = ha[i1] * absR[i2][j] + ha[i2] * absR[i1][j];
      float rb = hb[j1] * absR[i][j2] + hb[j2] * absR[i][j1];
      float tl = t[i2] * R[i1][j] - t[i1] * R[i2][j];
      float gap = std::fabs(tl) - ra - rb;
      if (gap <= 0) continue;  // a gap of 0 or less along any axis changes nothing above 0
      // Axis a_i x b_j, whose length is the sine between them: parallel edges add nothing.
      float length = std::sqrt(std::max(0.0f, 1 - R[i][j] * R[i][j]));
      if (length < 1e-4f) continue;
      best = std::max(best, gap / length);
      if (best > within) return best;
    }
  }
  return best;
}

}  // namespace patrol::physics

#include "platform/physics/BulletShapes.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace patrol::physics {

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

namespace {
Vec3 absScale(Vec3 s) {
  return {std::fabs(s.x), std::fabs(s.y), std::fabs(s.z)};
}
}  // namespace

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

Quat uprightOf(Quat q) {
  Vec3 f = q.rotate({0, 0, 1});
  if (f.x * f.x + f.z * f.z < 1e-8f) {
    Vec3 r = q.rotate({1, 0, 0});
    return Quat::axisAngle({0, 1, 0}, std::atan2(-r.z, r.x));
  }
  return Quat::axisAngle({0, 1, 0}, std::atan2(f.x, f.z));
}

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

Rec* recOf(const btCollisionObject* o, int childIndex) {
  auto* a = static_cast<Actor*>(o->getUserPointer());
  if (!a) return nullptr;
  int ui = o->getUserIndex();
  if (ui >= 0) return ui < static_cast<int>(a->triggers.size()) ? a->triggers[ui] : nullptr;
  if (a->solids.empty()) return nullptr;
  if (a->compound && childIndex >= 0 && childIndex < static_cast<int>(a->solids.size()))
    return a->solids[childIndex];
  return a->solids[0];
}

Ref<GameObject> bodyObjectIfOther(const Rec& r) {
  GameObject* o = r.actor ? r.actor->object.get() : nullptr;
  if (!o || o == &r.collider->gameObject()) return {};
  return o->ref();
}

bool boxParts(const btCollisionObject& o, std::array<BoxPart, kMaxBoxParts>& parts, int& count) {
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

}  // namespace patrol::physics

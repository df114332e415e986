/*
 * Builds Bullet shapes and local offsets from colliders, and leads from a Bullet object back to
 * its collider record. Scale is baked into the shape sizes and centre offsets, since the
 * transforms carry only rotation and position, so a changed scale needs both makeShape and localOf
 * again. The way back relies on the object's user pointer holding its Actor and on its user index
 * telling triggers from solids.
 */
#include "platform/physics/BulletShapes.h"

#include <algorithm>
#include <cmath>

namespace patrol::physics {

// Keep the masks symmetric: Bullet's default filter passes a pair only if each side's mask holds
// the other's group.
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
    // A flat box, say size.y = 0, still gets a half extent of 0.005.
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
    // Bullet's capsule height leaves out the caps: at scale 1, height 2 and radius 0.5 give 1, and
    // a height below the diameter gives 0, a sphere.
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
  // A negative scale mirrors the centre, while makeShape drops the sign from the sizes.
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
  // Facing straight up or down leaves no heading in the forward axis, so the yaw comes from the
  // right axis, which is then level.
  if (f.x * f.x + f.z * f.z < 1e-8f) {
    Vec3 r = q.rotate({1, 0, 0});
    return Quat::axisAngle({0, 1, 0}, std::atan2(-r.z, r.x));
  }
  return Quat::axisAngle({0, 1, 0}, std::atan2(f.x, f.z));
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
  // Empty for a collider on the body's own object, so contact delivery does not notify that object
  // twice.
  if (!o || o == &r.collider->gameObject()) return {};
  return o->ref();
}

}  // namespace patrol::physics

/*
 * Picks the object to point at and gives its bearing and ground distance. read() goes on only
 * while the driver camera is the view, and measures from the camera's parent, or from the camera
 * if it has none. findTarget() walks the live objects of the scene and the persistent ones for the
 * nearest match, and groundBearing() turns the two places into an angle from the camera's forward
 * direction.
 */
#include "platform/ui/TargetPointer.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <limits>

#include "platform/core/Camera.h"
#include "platform/core/Runtime.h"
#include "platform/core/Scene.h"

namespace patrol {

namespace {

constexpr float kDegreesPerRadian = 57.29577951f;

float groundDistance(Vec3 a, Vec3 b) {
  return std::hypot(b.x - a.x, b.z - a.z);
}

void walkLive(GameObject& o, const std::function<void(GameObject&)>& fn) {
  // Stopping here skips the children of an inactive or removed object too.
  if (!o.activeInHierarchy() || o.markedForRemoval()) return;
  fn(o);
  for (auto& child : o.children())
    walkLive(*child, fn);
}

void forEachLive(const Runtime& rt, const std::function<void(GameObject&)>& fn) {
  if (Scene* scene = rt.scene())
    for (auto& root : scene->roots())
      walkLive(*root, fn);
  for (auto& root : rt.persistentObjects())
    walkLive(*root, fn);
}

bool listed(const std::vector<std::string>& names, std::string_view name) {
  return std::find(names.begin(), names.end(), name) != names.end();
}

bool carriedBy(const GameObject& o, const GameObject* rider) {
  // Climbs the ancestors, so the rider and all beneath it count as carried; a null rider carries
  // nothing.
  for (const GameObject* p = &o; rider && p; p = p->parent())
    if (p == rider) return true;
  return false;
}

}  // namespace

float groundBearing(Vec3 forward, Vec3 from, Vec3 to) {
  float dx = to.x - from.x, dz = to.z - from.z;
  if (std::hypot(forward.x, forward.z) < 1e-6f || std::hypot(dx, dz) < 1e-6f) return 0;
  // x right, z forward: the right of heading (fx, fz) is (fz, -fx).
  float ahead = forward.x * dx + forward.z * dz;
  // Facing +z with the target at dx 1, dz 0, `right` is 1 and `ahead` 0, giving 90: positive means
  // to the right.
  float right = forward.z * dx - forward.x * dz;
  return std::atan2(right, ahead) * kDegreesPerRadian;
}

GameObject* TargetPointer::findTarget(Vec3 from, const GameObject* rider) const {
  GameObject* byKind = nullptr;
  GameObject* byTag = nullptr;
  // Starting at infinity lets the first finite distance win; on a tie the object found first
  // stays.
  float kindBest = std::numeric_limits<float>::infinity(), tagBest = kindBest;
  const GameObject* self = &gameObject();
  forEachLive(runtime(), [&](GameObject& o) {
    if (&o == self) return;
    // What it is first: most of the scene is neither, and its place costs more to find.
    bool kind = std::any_of(o.components().begin(), o.components().end(), [&](auto& c) {
      return c->enabled() && listed(targetKinds, c->kind());
    });
    bool tag = !kind && listed(targetTags, o.tag());
    if ((!kind && !tag) || carriedBy(o, rider)) return;
    float d = groundDistance(from, o.transform().position());
    if (!std::isfinite(d)) return;
    if (kind && d < kindBest) {
      kindBest = d;
      byKind = &o;
    }
    if (tag && d < tagBest) {
      tagBest = d;
      byTag = &o;
    }
  });
  // A kind match beats a tag match even when the tagged object is nearer.
  return byKind ? byKind : byTag;
}

std::optional<TargetPointer::Reading> TargetPointer::read() const {
  // Engine drawing, not game code: an unbound camera hides the pointer rather than throwing.
  if (!driverCamera.bound()) return std::nullopt;
  GameObject& cameraObject = driverCamera.get();
  auto* camera = cameraObject.getComponent<Camera>();
  if (!camera || viewCamera(runtime()) != camera) return std::nullopt;
  const Transform& view = cameraObject.transform();
  GameObject* rider = cameraObject.parent();
  Vec3 from = rider ? rider->transform().position() : view.position();
  GameObject* target = findTarget(from, rider ? rider : &cameraObject);
  if (!target) return std::nullopt;
  Vec3 to = target->transform().position();
  return Reading{target, groundBearing(view.forward(), from, to), groundDistance(from, to)};
}

}  // namespace patrol

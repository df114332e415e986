#include "platform/render/ViewVolume.h"

#include <algorithm>

#include "platform/core/Camera.h"
#include "platform/core/GameObject.h"
#include "platform/render/ViewMatrices.h"

namespace patrol {

ViewVolume::ViewVolume(const Camera& camera, float aspect) {
  glm::mat4 m = viewProjection(camera, aspect);
  // Each clip plane is a sum or difference of the fourth row and another row of the matrix.
  auto row = [&](int i) { return glm::vec4(m[0][i], m[1][i], m[2][i], m[3][i]); };
  const glm::vec4 rows[6] = {row(3) + row(0), row(3) - row(0), row(3) + row(1),
                             row(3) - row(1), row(3) + row(2), row(3) - row(2)};
  for (int i = 0; i < 6; ++i) {
    glm::vec4 p = rows[i];
    float length = std::max(glm::length(glm::vec3(p)), 1e-12f);
    planes_[static_cast<std::size_t>(i)] = {Vec3{p.x, p.y, p.z} / length, p.w / length};
  }
  eye_ = camera.transform().position();
  if (camera.fogEnd > 0) hazeEnd_ = std::max(camera.fogEnd, camera.fogStart);
}

bool ViewVolume::mayShow(Vec3 centre, float radius) const {
  for (const Plane& p : planes_)
    if (dot(p.normal, centre) + p.offset < -radius) return false;
  return hazeEnd_ <= 0 || (centre - eye_).length() - radius < hazeEnd_;
}

bool ViewVolume::mayShade(Vec3 centre, float radius, Vec3 direction, float length) const {
  // The swept sphere is a capsule: wholly outside a plane when both its ends are.
  for (const Plane& p : planes_) {
    float start = dot(p.normal, centre) + p.offset;
    float end = start + dot(p.normal, direction) * length;
    if (start < -radius && end < -radius) return false;
  }
  return true;
}

}  // namespace patrol

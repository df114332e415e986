// The view and projection matrices of a camera (the renderer's and the view volume's).
#pragma once

#include <algorithm>
#include <glm/ext/matrix_clip_space.hpp>
#include <glm/ext/matrix_transform.hpp>
#include <glm/mat4x4.hpp>

#include "platform/core/GameObject.h"
#include "platform/render/Camera.h"

namespace patrol {

inline glm::vec3 toGlm(Vec3 v) {
  return {v.x, v.y, v.z};
}

// The world is left-handed (x right, y up, z forward), as the scenes are written.
inline glm::mat4 viewMatrix(const Camera& camera) {
  const Transform& eye = camera.transform();
  glm::vec3 eyePos = toGlm(eye.position());
  return glm::lookAtLH(eyePos, eyePos + toGlm(eye.forward()), toGlm(eye.up()));
}

inline glm::mat4 projectionMatrix(const Camera& camera, float aspect) {
  return glm::perspectiveLH_NO(glm::radians(std::clamp(camera.fieldOfView, 1.0f, 179.0f)), aspect,
                               std::max(camera.nearPlane, 0.001f),
                               std::max(camera.farPlane, camera.nearPlane + 0.01f));
}

inline glm::mat4 viewProjection(const Camera& camera, float aspect) {
  return projectionMatrix(camera, aspect) * viewMatrix(camera);
}

}  // namespace patrol

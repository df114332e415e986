// The view and projection matrices of a camera (the renderer's and the view volume's).
#pragma once

#include <algorithm>
#include <cmath>
#include <glm/ext/matrix_clip_space.hpp>
#include <glm/ext/matrix_transform.hpp>
#include <glm/mat4x4.hpp>
#include <glm/trigonometric.hpp>

#include "platform/core/Camera.h"
#include "platform/core/GameObject.h"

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

// Shots are framed for 16:9: a camera's field of view is vertical at that shape and wider.
constexpr float kDesignAspect = 16.0f / 9.0f;

// The vertical field of view a camera of `degrees` is drawn with on a screen of that aspect
// (width / height): as given at 16:9 and wider; on a narrower screen (a phone held upright)
// widened so the picture keeps the 16:9 view's width, as the shot was framed.
inline float verticalFieldOfView(float degrees, float aspect) {
  float fov = std::clamp(degrees, 1.0f, 179.0f);
  if (aspect <= 0 || aspect >= kDesignAspect) return fov;
  // Narrower than 16:9: open the view upwards and downwards so the sides stay in.
  float half = std::atan(std::tan(glm::radians(fov) / 2) * kDesignAspect / aspect);
  return std::min(glm::degrees(2 * half), 179.0f);
}

inline glm::mat4 projectionMatrix(const Camera& camera, float aspect) {
  return glm::perspectiveLH_NO(glm::radians(verticalFieldOfView(camera.fieldOfView, aspect)),
                               aspect, std::max(camera.nearPlane, 0.001f),
                               std::max(camera.farPlane, camera.nearPlane + 0.01f));
}

inline glm::mat4 viewProjection(const Camera& camera, float aspect) {
  return projectionMatrix(camera, aspect) * viewMatrix(camera);
}

}  // namespace patrol

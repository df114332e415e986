// What faces the camera in the world: the particles of the emitters and the pictures standing
// in the world (a checkpoint's marker).
#include <algorithm>
#include <cmath>
#include <glm/gtc/type_ptr.hpp>
#include <vector>

#include "platform/core/Camera.h"
#include "platform/render/RendererParts.h"
#include "platform/render/ViewMatrices.h"
#include "platform/ui/Sprite.h"

namespace patrol {

// Draws all particles in one instanced call, a four-vertex strip per particle, widened along the
// camera's right and up vectors passed as uniforms.
void Renderer::drawParticles(const Camera& camera, const glm::mat4& viewProj,
                             const glm::vec3& fog) {
  glm::vec3 eyePos = toGlm(camera.transform().position());
  particles_.instances(eyePos, particleData_);
  // The array holds kParticleFloats values per particle. The count goes into the statistics before
  // the early return, so a frame without particles reports 0.
  int count = static_cast<int>(particleData_.size() / kParticleFloats);
  stats_.particles = count;
  if (count == 0) return;
  gl_.UseProgram(particleProgram_);
  auto loc = [&](const char* name) { return gl_.GetUniformLocation(particleProgram_, name); };
  gl_.UniformMatrix4fv(loc("uViewProj"), 1, GL_FALSE, glm::value_ptr(viewProj));
  glm::vec3 right = toGlm(camera.transform().right()), up = toGlm(camera.transform().up());
  gl_.Uniform3fv(loc("uRight"), 1, glm::value_ptr(right));
  gl_.Uniform3fv(loc("uUp"), 1, glm::value_ptr(up));
  gl_.Uniform3fv(loc("uEye"), 1, glm::value_ptr(eyePos));
  gl_.Uniform3fv(loc("uFogColor"), 1, glm::value_ptr(fog));
  // Keeps the end of the fog from falling before its start: 50 and 20 become 50 and 50.
  gl_.Uniform2f(loc("uFog"), camera.fogStart, std::max(camera.fogEnd, camera.fogStart));
  gl_.BindVertexArray(particleVao_);
  gl_.BindBuffer(GL_ARRAY_BUFFER, particleVbo_);
  gl_.BufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(particleData_.size() * sizeof(float)),
                 particleData_.data(), GL_STREAM_DRAW);
  // Particles are still tested against the depth buffer but do not write to it, so they cannot cut
  // holes in one another. The mask is left off on return, unlike the blend function.
  gl_.DepthMask(GL_FALSE);
  // Premultiplied blending: the source colour is added whole and only what lies behind is scaled
  // by 1 - alpha.
  gl_.BlendFunc(GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
  gl_.DrawArraysInstanced(GL_TRIANGLE_STRIP, 0, 4, count);
  ++stats_.drawCalls;
  // drawBillboards sets no blend function itself, so it depends on the ordinary one being back in
  // place.
  gl_.BlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
}

void Renderer::drawBillboards(const Gathered& g, const Camera& camera, const glm::mat4& viewProj,
                              const glm::vec3& fog) {
  const Transform& eye = camera.transform();
  glm::vec3 eyePos = toGlm(eye.position()), right = toGlm(eye.right()), up = toGlm(eye.up());
  std::vector<Gathered::Board> boards;
  for (const GameObject* o : g.sprites) {
    auto* sprite = o->getComponent<Sprite>();
    // Loads the picture on first use; 0 means it could not be read, and the object is then passed
    // over.
    unsigned texture = imageTexture(sprite->image);
    if (!texture) continue;
    Vec3 scale = o->transform().lossyScale();
    // The larger side decides, and fabs allows for mirrored objects: a scale of (2, -4, 1) gives a
    // radius of 2 and a picture reaching 2.6 from its centre.
    float radius = std::max(std::fabs(scale.x), std::fabs(scale.y)) / 2;
    glm::vec3 at = toGlm(o->transform().position());
    glm::vec3 toEye = eyePos - at;
    float distance = glm::length(toEye);
    // With the eye at the object there is no direction to divide out below.
    if (distance < 1e-3f) continue;
    // Just in front of the object's own shape, and a little larger, so it rings the shape.
    boards.push_back(
        {texture, sprite->color, at + toEye / distance * radius, radius * 1.3f, distance});
  }
  if (boards.empty()) return;
  // Farthest first, so nearer pictures blend over farther ones.
  std::sort(boards.begin(), boards.end(),
            [](const auto& a, const auto& b) { return a.distance > b.distance; });
  gl_.UseProgram(billboardProgram_);
  auto loc = [&](const char* name) { return gl_.GetUniformLocation(billboardProgram_, name); };
  gl_.UniformMatrix4fv(loc("uViewProj"), 1, GL_FALSE, glm::value_ptr(viewProj));
  gl_.Uniform3fv(loc("uEye"), 1, glm::value_ptr(eyePos));
  gl_.Uniform3fv(loc("uFogColor"), 1, glm::value_ptr(fog));
  gl_.Uniform2f(loc("uFog"), camera.fogStart, std::max(camera.fogEnd, camera.fogStart));
  gl_.Uniform1i(loc("uImage"), 0);
  GLint colorLoc = loc("uColor");
  gl_.ActiveTexture(GL_TEXTURE0);
  gl_.BindVertexArray(billboardVao_);
  gl_.BindBuffer(GL_ARRAY_BUFFER, billboardVbo_);
  gl_.DepthMask(GL_FALSE);
  // Texture and colour change from board to board and the sorted order must hold, so each gets its
  // own upload and draw call.
  for (const auto& b : boards) {
    glm::vec3 r = right * b.half, u = up * b.half;
    // Clockwise from the top left. The texture coordinates start at the top as well, since the
    // image's first row is its upper one.
    glm::vec3 p[4] = {b.centre - r + u, b.centre + r + u, b.centre + r - u, b.centre - r - u};
    const float uv[4][2] = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
    // Two triangles of three vertices, each x y z u v: 30 floats, with corners 0 and 2 used twice.
    float v[6 * 5];
    int corners[6] = {0, 1, 2, 0, 2, 3};
    for (int i = 0; i < 6; ++i) {
      const glm::vec3& c = p[corners[i]];
      float* out = &v[i * 5];
      out[0] = c.x, out[1] = c.y, out[2] = c.z;
      out[3] = uv[corners[i]][0], out[4] = uv[corners[i]][1];
    }
    gl_.BufferData(GL_ARRAY_BUFFER, sizeof v, v, GL_STREAM_DRAW);
    float color[4] = {b.tint.r, b.tint.g, b.tint.b, b.tint.a};
    gl_.Uniform4fv(colorLoc, 1, color);
    gl_.BindTexture(GL_TEXTURE_2D, b.texture);
    gl_.DrawArrays(GL_TRIANGLES, 0, 6);
    ++stats_.drawCalls;
  }
}

}  // namespace patrol

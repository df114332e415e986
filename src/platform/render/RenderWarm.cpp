// Readying the driver for the world's pass before a scene first draws it. A software renderer
// (Mesa's llvmpipe) builds its code for a program and a drawing state at the first draw with
// them, tens of milliseconds on a busy machine; a draw that shows nothing builds the same code.
#include <algorithm>
#include <vector>

#include "platform/core/Runtime.h"
#include "platform/render/RendererParts.h"

namespace patrol {

namespace {

// Floats per instance of a shape, as the world's pass lays them out.
constexpr int kWarmInstanceFloats = 20;
}  // namespace

bool Renderer::warmUp(const Runtime& runtime, int width, int height, int step) {
  // The targets and the shadow map, then one step per material group, then the sky, the
  // billboards and the particles.
  constexpr int kWarmSteps = 1 + kMaterialGroups + 1;
  if (!ready_ || !software_ || width <= 0 || height <= 0 || step < 0 || step >= kWarmSteps)
    return false;
  GraphicsQuality q = quality(runtime);
  GLint window = 0;
  gl_.GetIntegerv(GL_DRAW_FRAMEBUFFER_BINDING, &window);
  // Where render() draws the world: its own picture when it smooths the edges afterwards.
  bool plain = q.samples > 0 && ensureUnsmoothed(width, height);
  GLuint target = plain ? plain_.fbo : static_cast<GLuint>(window);
  bool shadows = q.shadowSize > 0 && ensureShadowMap(q.shadowSize);

  // One instance whose matrix is all zeros: every corner lands on the clip space's origin with
  // w = 0, so nothing is rasterised, but the driver builds the code all the same.
  static const std::vector<float> zeros(kWarmInstanceFloats, 0.0f);
  gl_.BindBuffer(GL_ARRAY_BUFFER, instanceVbo_);
  gl_.BufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(zeros.size() * sizeof(float)),
                 zeros.data(), GL_STREAM_DRAW);
  const int box = static_cast<int>(MeshShape::Box), plane = static_cast<int>(MeshShape::Plane);

  gl_.BindFramebuffer(GL_FRAMEBUFFER, target);
  gl_.Viewport(0, 0, 1, 1);
  gl_.Disable(GL_CULL_FACE);
  gl_.Enable(GL_DEPTH_TEST);
  gl_.DepthFunc(GL_LESS);
  gl_.DepthMask(GL_TRUE);
  gl_.Enable(GL_BLEND);
  gl_.BlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
  if (step == 0) {
    if (shadows) {
      gl_.ActiveTexture(GL_TEXTURE1);
      gl_.BindTexture(GL_TEXTURE_2D, 0);
      gl_.ActiveTexture(GL_TEXTURE0);
      gl_.BindFramebuffer(GL_FRAMEBUFFER, shadow_.fbo);
      gl_.Enable(GL_POLYGON_OFFSET_FILL);
      gl_.PolygonOffset(1.5f, 4.0f);
      gl_.UseProgram(shadowProgram_);
      drawInstances(0, 1, box);
      gl_.Disable(GL_POLYGON_OFFSET_FILL);
    }
  } else if (step <= kMaterialGroups) {
    // The group's program as the world's pass uses it: solid (culled and not), then see-through.
    int group = step - 1;
    if (const WorldProgram* w = worldProgram(group, q.surfaceDetail, shadows, false, nullptr)) {
      gl_.UseProgram(w->id);
      gl_.Uniform1i(w->shadow, 1);
      gl_.Uniform1i(w->noise, 2);
      gl_.ActiveTexture(GL_TEXTURE1);
      gl_.BindTexture(GL_TEXTURE_2D, shadows ? shadow_.depth : 0);
      gl_.ActiveTexture(GL_TEXTURE2);
      gl_.BindTexture(GL_TEXTURE_2D, noise_);
      gl_.ActiveTexture(GL_TEXTURE0);
      gl_.CullFace(GL_BACK);
      gl_.Enable(GL_CULL_FACE);
      drawInstances(0, 1, box, false);
      gl_.Disable(GL_CULL_FACE);
      gl_.FrontFace(GL_CCW);
      drawInstances(0, 1, box);
      drawInstances(0, 1, plane);
      gl_.DepthMask(GL_FALSE);
      drawInstances(0, 1, box);
    }
  } else {
    // The sky covers the picture's corner; the next frame clears it before anything shows.
    gl_.UseProgram(q.clouds ? skyProgram_ : skyPlainProgram_);
    gl_.DepthFunc(GL_LEQUAL);
    gl_.DepthMask(GL_FALSE);
    gl_.BindVertexArray(skyVao_);
    gl_.DrawArrays(GL_TRIANGLES, 0, 3);
    gl_.DepthFunc(GL_LESS);
    // Billboards and particles with their blending, again at the clip space's origin.
    gl_.UseProgram(billboardProgram_);
    gl_.Uniform1i(gl_.GetUniformLocation(billboardProgram_, "uImage"), 0);
    gl_.ActiveTexture(GL_TEXTURE0);
    gl_.BindTexture(GL_TEXTURE_2D, atlas_);
    gl_.BindVertexArray(billboardVao_);
    gl_.BindBuffer(GL_ARRAY_BUFFER, billboardVbo_);
    const float corners[6 * 5] = {};
    gl_.BufferData(GL_ARRAY_BUFFER, sizeof corners, corners, GL_STREAM_DRAW);
    gl_.DrawArrays(GL_TRIANGLES, 0, 6);
    gl_.UseProgram(particleProgram_);
    gl_.BindVertexArray(particleVao_);
    gl_.BindBuffer(GL_ARRAY_BUFFER, particleVbo_);
    const std::vector<float> particle(kParticleFloats, 0.0f);
    gl_.BufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(particle.size() * sizeof(float)),
                   particle.data(), GL_STREAM_DRAW);
    gl_.BlendFunc(GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    gl_.DrawArraysInstanced(GL_TRIANGLE_STRIP, 0, 4, 1);
    gl_.BlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
  }
  // The state a frame leaves behind, so the next one starts as it would have.
  gl_.DepthMask(GL_TRUE);
  gl_.DepthFunc(GL_LESS);
  gl_.Disable(GL_CULL_FACE);
  gl_.FrontFace(GL_CCW);
  gl_.ActiveTexture(GL_TEXTURE0);
  gl_.BindVertexArray(0);
  gl_.BindFramebuffer(GL_FRAMEBUFFER, static_cast<GLuint>(window));
  gl_.Viewport(0, 0, width, height);
  return step + 1 < kWarmSteps;
}

}  // namespace patrol

// The renderer's framebuffers: the multisampled picture, the picture before edge smoothing and
// the sun's shadow map, each made on first use and remade when its size changes.
#include <algorithm>

#include "platform/render/Renderer.h"

namespace patrol {

// Returns whether msaa_ is ready to draw into. Once `failed` is set, later calls give up at once,
// whatever size they ask for.
bool Renderer::ensureMultisample(int width, int height, int samples) {
  if (msaa_.failed) return false;
  if (msaa_.fbo && msaa_.width == width && msaa_.height == height && msaa_.samples == samples)
    return true;
  // The attachments have a fixed size, so a change means deleting all three objects and starting
  // from an empty struct.
  if (msaa_.fbo) {
    gl_.DeleteRenderbuffers(1, &msaa_.color);
    gl_.DeleteRenderbuffers(1, &msaa_.depth);
    gl_.DeleteFramebuffers(1, &msaa_.fbo);
    msaa_ = {};
  }
  GLint most = 0;
  gl_.GetIntegerv(GL_MAX_SAMPLES, &most);
  samples = std::min(samples, static_cast<int>(most));
  // A single sample smooths nothing, so it is treated like a failure and the caller gets false.
  if (samples < 2) {
    msaa_.failed = true;
    return false;
  }
  // The caller may be drawing into a framebuffer of its own, so its binding is put back after the
  // setup. Binding GL_FRAMEBUFFER then sets the read binding to that one too.
  GLint previous = 0;
  gl_.GetIntegerv(GL_DRAW_FRAMEBUFFER_BINDING, &previous);
  gl_.GenFramebuffers(1, &msaa_.fbo);
  gl_.BindFramebuffer(GL_FRAMEBUFFER, msaa_.fbo);
  gl_.GenRenderbuffers(1, &msaa_.color);
  gl_.BindRenderbuffer(GL_RENDERBUFFER, msaa_.color);
  gl_.RenderbufferStorageMultisample(GL_RENDERBUFFER, samples, GL_RGBA8, width, height);
  gl_.FramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, msaa_.color);
  gl_.GenRenderbuffers(1, &msaa_.depth);
  gl_.BindRenderbuffer(GL_RENDERBUFFER, msaa_.depth);
  // Colour and depth need the same number of samples, or the framebuffer is incomplete.
  gl_.RenderbufferStorageMultisample(GL_RENDERBUFFER, samples, GL_DEPTH24_STENCIL8, width, height);
  gl_.FramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_STENCIL_ATTACHMENT, GL_RENDERBUFFER,
                              msaa_.depth);
  bool ok = gl_.CheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
  gl_.BindFramebuffer(GL_FRAMEBUFFER, static_cast<GLuint>(previous));
  msaa_.width = width;
  msaa_.height = height;
  msaa_.samples = samples;
  if (!ok) {
    gl_.DeleteRenderbuffers(1, &msaa_.color);
    gl_.DeleteRenderbuffers(1, &msaa_.depth);
    gl_.DeleteFramebuffers(1, &msaa_.fbo);
    // Clearing the struct also clears `failed`, so the flag has to be set after it.
    msaa_ = {};
    msaa_.failed = true;
  }
  return ok;
}

// Works like ensureMultisample, but its colour goes into a texture, which a later pass can sample;
// depth stays in a renderbuffer, which shaders cannot read.
bool Renderer::ensureUnsmoothed(int width, int height) {
  if (plain_.failed) return false;
  if (plain_.fbo && plain_.width == width && plain_.height == height) return true;
  if (plain_.fbo) {
    gl_.DeleteTextures(1, &plain_.color);
    gl_.DeleteRenderbuffers(1, &plain_.depth);
    gl_.DeleteFramebuffers(1, &plain_.fbo);
    plain_ = {};
  }
  GLint previous = 0;
  gl_.GetIntegerv(GL_DRAW_FRAMEBUFFER_BINDING, &previous);
  gl_.GenTextures(1, &plain_.color);
  gl_.BindTexture(GL_TEXTURE_2D, plain_.color);
  gl_.TexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, width, height, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
  // The default minifying filter expects mipmaps, and with only level 0 the texture would count as
  // incomplete.
  gl_.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
  gl_.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
  // Clamped so that a lookup just past the border repeats the edge and does not bring in the
  // opposite side.
  gl_.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
  gl_.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
  gl_.GenFramebuffers(1, &plain_.fbo);
  gl_.BindFramebuffer(GL_FRAMEBUFFER, plain_.fbo);
  gl_.FramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, plain_.color, 0);
  gl_.GenRenderbuffers(1, &plain_.depth);
  gl_.BindRenderbuffer(GL_RENDERBUFFER, plain_.depth);
  gl_.RenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH24_STENCIL8, width, height);
  gl_.FramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_STENCIL_ATTACHMENT, GL_RENDERBUFFER,
                              plain_.depth);
  bool ok = gl_.CheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
  // Only the framebuffer binding is restored. The 2D texture binding of the active unit has
  // changed, so a caller relying on it must bind again.
  gl_.BindFramebuffer(GL_FRAMEBUFFER, static_cast<GLuint>(previous));
  plain_.width = width;
  plain_.height = height;
  if (!ok) {
    gl_.DeleteTextures(1, &plain_.color);
    gl_.DeleteRenderbuffers(1, &plain_.depth);
    gl_.DeleteFramebuffers(1, &plain_.fbo);
    plain_ = {};
    plain_.failed = true;
  }
  return ok;
}

// A square depth texture and no colour. There is no `failed` flag here: after a failure the struct
// is empty and the next call tries again.
bool Renderer::ensureShadowMap(int size) {
  if (shadow_.fbo && shadow_.size == size) return true;
  if (shadow_.fbo) {
    gl_.DeleteTextures(1, &shadow_.depth);
    gl_.DeleteFramebuffers(1, &shadow_.fbo);
    shadow_ = {};
  }
  GLint previous = 0;
  gl_.GetIntegerv(GL_DRAW_FRAMEBUFFER_BINDING, &previous);
  gl_.GenTextures(1, &shadow_.depth);
  gl_.BindTexture(GL_TEXTURE_2D, shadow_.depth);
  gl_.TexImage2D(GL_TEXTURE_2D, 0, GL_DEPTH_COMPONENT24, size, size, 0, GL_DEPTH_COMPONENT,
                 GL_UNSIGNED_INT, nullptr);
  // Compared in the lookup, filtered: each tap is already a 2 x 2 percentage-closer filter.
  gl_.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
  gl_.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
  gl_.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
  gl_.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
  // Lookups through a shadow sampler now return the result of a comparison, not a depth: 1 where
  // the reference depth is at most the stored one, which means nothing nearer to the light was
  // drawn there.
  gl_.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_MODE, GL_COMPARE_REF_TO_TEXTURE);
  gl_.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_FUNC, GL_LEQUAL);
  gl_.GenFramebuffers(1, &shadow_.fbo);
  gl_.BindFramebuffer(GL_FRAMEBUFFER, shadow_.fbo);
  gl_.FramebufferTexture2D(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_TEXTURE_2D, shadow_.depth, 0);
  // With no colour attached, drawing and reading of colour are switched off. Both settings belong
  // to the bound framebuffer, so they must follow the bind above and come before the completeness
  // check, which on older OpenGL can fail when a draw buffer names an empty attachment.
  GLenum none = GL_NONE;
  gl_.DrawBuffers(1, &none);
  gl_.ReadBuffer(GL_NONE);
  bool ok = gl_.CheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
  gl_.BindFramebuffer(GL_FRAMEBUFFER, static_cast<GLuint>(previous));
  shadow_.size = size;
  if (!ok) {
    gl_.DeleteTextures(1, &shadow_.depth);
    gl_.DeleteFramebuffers(1, &shadow_.fbo);
    shadow_ = {};
  }
  return ok;
}

}  // namespace patrol

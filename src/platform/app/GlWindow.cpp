/*
 * Starts SDL's video subsystem and opens a window with an OpenGL context, falling back step by
 * step where the machine offers less. A VideoSession has to be ok before a GlWindow is made, and
 * must outlive it. An SDL failure throws nothing: the object is left with ok() false and SDL's
 * text in error().
 */
#include "platform/app/GlWindow.h"

namespace patrol {

namespace {

bool hasDisplay() {
  return SDL_getenv("DISPLAY") || SDL_getenv("WAYLAND_DISPLAY");
}

}  // namespace

void* glLoader(const char* name) {
  return SDL_GL_GetProcAddress(name);
}

VideoSession::VideoSession(bool allowOffscreen) {
#ifndef SDL_HINT_VIDEODRIVER
  allowOffscreen = false;  // an SDL without the hint (the browser's) has no offscreen driver
#define SDL_HINT_VIDEODRIVER "SDL_VIDEODRIVER"
#endif
  // SDL reads the driver hint while the subsystem starts, so it has to be set before the init
  // call. A driver named in the environment rules out both fallbacks to offscreen.
  if (allowOffscreen && !hasDisplay() && !SDL_getenv("SDL_VIDEODRIVER"))
    SDL_SetHint(SDL_HINT_VIDEODRIVER, "offscreen");
  ok_ = SDL_InitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS) == 0;
  if (!ok_ && allowOffscreen && !SDL_getenv("SDL_VIDEODRIVER")) {
    error_ = SDL_GetError();
    SDL_SetHint(SDL_HINT_VIDEODRIVER, "offscreen");
    ok_ = SDL_InitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS) == 0;
  }
  if (!ok_) error_ = SDL_GetError();
}

VideoSession::~VideoSession() {
  if (ok_) SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
}

GlWindow::GlWindow(const std::string& title, int w, int h, Uint32 flags, bool smooth) {
  // Best first: desktop core profile with 4x multisampling, then without, then ES 3.0.
  struct Try {
    bool es;
    int samples;
  };
  for (Try t : {Try{false, smooth ? 4 : 0}, Try{false, 0}, Try{true, 0}}) {
    // These attributes shape the next window and context, so they are set anew before each
    // attempt.
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK,
                        t.es ? SDL_GL_CONTEXT_PROFILE_ES : SDL_GL_CONTEXT_PROFILE_CORE);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, t.es ? 0 : 3);
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
    SDL_GL_SetAttribute(SDL_GL_MULTISAMPLEBUFFERS, t.samples > 0 ? 1 : 0);
    SDL_GL_SetAttribute(SDL_GL_MULTISAMPLESAMPLES, t.samples);
    window_ = SDL_CreateWindow(title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, w, h,
                               flags | SDL_WINDOW_OPENGL);
    if (window_) context_ = SDL_GL_CreateContext(window_);
    if (context_) return;
    // Read before the window is destroyed, since further SDL calls may replace the message.
    error_ = SDL_GetError();
    if (window_) SDL_DestroyWindow(window_);
    window_ = nullptr;
  }
}

GlWindow::~GlWindow() {
  if (context_) SDL_GL_DeleteContext(context_);
  if (window_) SDL_DestroyWindow(window_);
}

}  // namespace patrol

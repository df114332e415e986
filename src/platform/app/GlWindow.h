// The SDL video subsystem and a window with a current OpenGL context, shared by the game's
// window and the hidden views that draw screenshots.
#pragma once

#include <SDL.h>

#include <string>

namespace patrol {

// OpenGL functions by name, for the renderer's loader.
void* glLoader(const char* name);

// The video subsystem for as long as this lives. Where an offscreen window will do, SDL's
// offscreen driver is taken when there is no display (or the default driver fails) and nobody
// chose a driver.
class VideoSession {
 public:
  explicit VideoSession(bool allowOffscreen);
  ~VideoSession();
  VideoSession(const VideoSession&) = delete;
  VideoSession& operator=(const VideoSession&) = delete;
  bool ok() const { return ok_; }
  const std::string& error() const { return error_; }

 private:
  bool ok_ = false;
  std::string error_;
};

// A window with a current OpenGL 3.3 core context (or OpenGL ES 3.0 where that is all there is).
class GlWindow {
 public:
  // `smooth` asks for 4x multisampling first.
  GlWindow(const std::string& title, int w, int h, Uint32 flags, bool smooth);
  ~GlWindow();
  GlWindow(const GlWindow&) = delete;
  GlWindow& operator=(const GlWindow&) = delete;
  bool ok() const { return window_ && context_; }
  SDL_Window* window() const { return window_; }
  // Makes this window's context the current one (there may be several in a process).
  void makeCurrent() const { SDL_GL_MakeCurrent(window_, context_); }
  const std::string& error() const { return error_; }

 private:
  SDL_Window* window_ = nullptr;
  SDL_GLContext context_ = nullptr;
  std::string error_;
};

}  // namespace patrol

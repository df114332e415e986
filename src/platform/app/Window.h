// The windowed face: an SDL window with an OpenGL context, input, sound and the frame loop.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/render/RenderStats.h"

namespace patrol {

class Runtime;
struct UiFrame;

struct WindowOptions {
  std::string title = "Patrol Shift";
  int width = 1280;
  int height = 720;
  bool fullscreen = false;
  std::string contentDir;  // fonts/ and sound files; the UI font falls back to DejaVu Sans
  std::string dataDir;     // F12 saves into its screenshots/; default: the user's data folder
  std::string startScene;  // loaded when no scene is loaded yet; default: the first of the build
  std::string applicationId = "com.patrolshift.game";
  bool sound = true;
  double maxSeconds = 0;  // close after this much real time; 0: when the player quits
  // Non-empty: run `screenshotAfter` seconds of game at 60 frames a second as fast as the
  // machine allows, with no sound, write this PNG of the last frame and close (hidden window).
  std::string screenshot;
  double screenshotAfter = 0;
  // Nobody at the controls (the bot plays): an interstitial closes itself after a few seconds.
  // Screenshot runs always are.
  bool unattended = false;
  // Runs every frame before Runtime::frame, after input is read.
  std::function<void(Runtime&)> beforeFrame;
  // Runs once the window, its OpenGL context and the renderer are open (or could not be), before
  // the session first touches the runtime: the game can go on loading while they open and finish
  // here. A result other than 0 ends the session with that exit status, the reason already said
  // (and the window's own failure, if any, left unsaid).
  std::function<int()> whenOpen;
};

// One window's play, a frame at a time: the window and its OpenGL context, the renderer, sound,
// input and the services the game reads while the window is open. While it lives the runtime has
// a VehicleInput service, an on-screen advertising backend (unless the runtime has one that draws
// itself) and, if none is set, application services that open web addresses with the system's
// browser; they are taken away again when it goes. The session loads the start scene when no
// scene is loaded yet.
class WindowSession {
 public:
  WindowSession(Runtime& runtime, const WindowOptions& options);
  ~WindowSession();
  WindowSession(const WindowSession&) = delete;
  WindowSession& operator=(const WindowSession&) = delete;

  // 0 when the window is open and ready; otherwise the process exit status, the reason already
  // written to standard error (no window, no OpenGL 3.3 or ES 3.0 context, no renderer).
  int status() const;
  // One frame of play: the window's events and the held input, the game's frame (which draws),
  // F12's screenshot, and the frame presented. False once the session is over (the window was
  // closed, the game quit, or maxSeconds of real time passed); a frame after that does nothing.
  bool step();
  // Waits out the rest of the display's period when vertical sync did not (the desktop loop).
  void pace();
  // The screenshot run: `screenshotAfter` seconds of game at 60 frames a second as fast as the
  // machine allows, then the PNG. Returns the exit status.
  int shoot();

  Runtime& runtime() const;
  // The UI of the last frame drawn, in drawable pixels.
  const UiFrame& lastUi() const;
  // Window coordinates (those of mouse events; CSS pixels in a browser) per drawable pixel.
  float pointsPerPixel() const;

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
  bool worldOnly_ = false;
};

// The session's frames, one after another, until it is over; returns 0.
int runInteractive(WindowSession& session);

// Opens the window and plays until the window is closed or the game quits (or takes the
// screenshot run when options.screenshot is set). Returns the process exit status (non-zero,
// with a message on standard error, if no window or OpenGL 3.3 context can be made).
int runWindow(Runtime& runtime, const WindowOptions& options);

// A hidden window with an OpenGL context and a renderer of its own, kept for as many frames as
// are wanted (a headless run's screenshots). SDL's offscreen video driver is used when there is
// no display and nobody chose a driver.
class OffscreenView {
 public:
  explicit OffscreenView(const std::string& contentDir = "");
  ~OffscreenView();
  OffscreenView(const OffscreenView&) = delete;
  OffscreenView& operator=(const OffscreenView&) = delete;

  // False when no video driver or OpenGL 3.3 (ES 3.0) context could be had; error() says why.
  bool ok() const;
  const std::string& error() const;
  // Draws the runtime's current state (its UI and any on-screen ads on top) as the window would,
  // into the view's framebuffer, and reads nothing back. The drawing may still be under way.
  bool draw(const Runtime& runtime, int width, int height, std::string* error);
  // Draws the world alone from now on, without the UI and ads (a level card's still).
  void setWorldOnly(bool on) { worldOnly_ = on; }
  // Waits for the drawing given so far.
  void finish();
  // What the last drawing cost the driver (draw calls, shapes drawn and left out).
  RenderStats renderStats() const;
  // Draws as `draw` does and reads the frame back as RGBA rows, top first.
  bool capture(const Runtime& runtime, int width, int height, std::vector<std::uint8_t>& rgba,
               std::string* error);

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
  bool worldOnly_ = false;
};

// Renders the runtime's current state once, offscreen (a hidden window; SDL's offscreen
// video driver is used when there is no display), as RGBA rows top first.
bool captureFrame(Runtime& runtime, int width, int height, std::vector<std::uint8_t>& rgba,
                  std::string* error, const std::string& contentDir = "");
// The same, written to a PNG file.
bool captureScreenshot(Runtime& runtime, const std::string& file, int width, int height,
                       std::string* error, const std::string& contentDir = "");

// The UI font: a copy in the content folder's fonts/ if present, else Inter SemiBold (Debian's
// fonts-inter, OFL), else DejaVu Sans.
std::string uiFontFile(const std::string& contentDir);

}  // namespace patrol

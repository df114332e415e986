/*
 * Runs the game in an SDL window with an OpenGL renderer, or draws it unseen into pictures. A
 * WindowSession opens video, window, renderer and services in its constructor and leaves the
 * outcome in status(); after that step() takes input, advances the runtime and shows a frame, with
 * pace() between steps, while shoot() steps simulated time and writes one picture. OffscreenView
 * draws a runtime through a small hidden window without a session. Renderers have to go before the
 * window whose context they use, and the runtime must get its own services back when a session
 * ends.
 */
#include "platform/app/Window.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <ctime>
#include <filesystem>
#include <future>
#include <iostream>
#include <memory>
#include <optional>
#include <set>
#include <sstream>
#include <utility>

#include "platform/ads/ScreenAds.h"
#include "platform/app/GlWindow.h"
#include "platform/app/InputMap.h"
#include "platform/app/Sound.h"
#include "platform/app/VehicleInput.h"
#include "platform/app/WebPage.h"
#include "platform/audio/Mixer.h"
#include "platform/core/Runtime.h"
#include "platform/render/DriverAllocations.h"
#include "platform/render/Renderer.h"
#include "platform/ui/AdOverlay.h"
#include "platform/ui/PointerInput.h"
#include "platform/ui/UiLayout.h"

namespace patrol {

namespace {

// Opens web addresses with the system's browser.
class WindowApp final : public AppServices {
 public:
  WindowApp(Runtime& runtime, std::string id) : runtime_(runtime), id_(std::move(id)) {}
  bool openUrl(const std::string& address) override {
    if (!isSafeWebAddress(address)) return false;
    // SDL reports success as 0.
    return SDL_OpenURL(address.c_str()) == 0;
  }
  std::string applicationId() const override { return id_; }
  // Only sets the request: the frame under way is finished, and over() then ends the session.
  void quit() override { runtime_.requestQuit(); }

 private:
  Runtime& runtime_;
  std::string id_;
};

// A new file in `folder` named after the local time; a second shot within the same second gets
// a number rather than replacing the first.
std::filesystem::path timestampedFile(const std::filesystem::path& folder) {
  std::time_t now = std::time(nullptr);
  std::tm local{};
  localtime_r(&now, &local);
  char stamp[64];
  std::strftime(stamp, sizeof stamp, "patrolshift-%Y%m%d-%H%M%S", &local);
  // With an error code, exists() answers false on failure instead of throwing, so a folder that
  // cannot be read ends the loop below.
  std::error_code ec;
  std::filesystem::path file = folder / (std::string(stamp) + ".png");
  for (int n = 2; std::filesystem::exists(file, ec); ++n)
    file = folder / (std::string(stamp) + "-" + std::to_string(n) + ".png");
  return file;
}

float axis(SDL_GameController* pad, SDL_GameControllerAxis which) {
  // SDL's range is -32768 to 32767, so a stick pushed fully left comes out just below -1 and needs
  // the clamp. Triggers give 0 to 1.
  float v = SDL_GameControllerGetAxis(pad, which) / 32767.0f;
  return std::clamp(v, -1.0f, 1.0f);
}

// The keys the game reads, by position on the keyboard.
constexpr std::pair<SDL_Scancode, Key> kKeys[] = {
    {SDL_SCANCODE_UP, Key::Up},        {SDL_SCANCODE_DOWN, Key::Down},
    {SDL_SCANCODE_LEFT, Key::Left},    {SDL_SCANCODE_RIGHT, Key::Right},
    {SDL_SCANCODE_W, Key::W},          {SDL_SCANCODE_A, Key::A},
    {SDL_SCANCODE_S, Key::S},          {SDL_SCANCODE_D, Key::D},
    {SDL_SCANCODE_SPACE, Key::Space},  {SDL_SCANCODE_H, Key::H},
    {SDL_SCANCODE_R, Key::R},          {SDL_SCANCODE_ESCAPE, Key::Escape},
    {SDL_SCANCODE_AC_BACK, Key::Back}, {SDL_SCANCODE_F12, Key::F12},
    {SDL_SCANCODE_B, Key::B},          {SDL_SCANCODE_C, Key::C},
    {SDL_SCANCODE_E, Key::E},          {SDL_SCANCODE_F, Key::F},
    {SDL_SCANCODE_G, Key::G},          {SDL_SCANCODE_I, Key::I},
    {SDL_SCANCODE_J, Key::J},          {SDL_SCANCODE_K, Key::K},
    {SDL_SCANCODE_L, Key::L},          {SDL_SCANCODE_M, Key::M},
    {SDL_SCANCODE_N, Key::N},          {SDL_SCANCODE_O, Key::O},
    {SDL_SCANCODE_P, Key::P},          {SDL_SCANCODE_Q, Key::Q},
    {SDL_SCANCODE_T, Key::T},          {SDL_SCANCODE_U, Key::U},
    {SDL_SCANCODE_V, Key::V},          {SDL_SCANCODE_X, Key::X},
    {SDL_SCANCODE_Y, Key::Y},          {SDL_SCANCODE_Z, Key::Z},
    {SDL_SCANCODE_RETURN, Key::Enter}, {SDL_SCANCODE_KP_ENTER, Key::Enter}};

std::optional<Key> keyOf(SDL_Scancode code) {
  for (auto [sdl, key] : kKeys)
    if (sdl == code) return key;
  return std::nullopt;
}

PadButton padButtonOf(Uint8 button) {
  switch (button) {
    case SDL_CONTROLLER_BUTTON_A:
      return PadButton::A;
    case SDL_CONTROLLER_BUTTON_B:
      return PadButton::B;
    case SDL_CONTROLLER_BUTTON_X:
      return PadButton::X;
    case SDL_CONTROLLER_BUTTON_Y:
      return PadButton::Y;
    case SDL_CONTROLLER_BUTTON_START:
      return PadButton::Start;
    case SDL_CONTROLLER_BUTTON_DPAD_UP:
      return PadButton::DpadUp;
    case SDL_CONTROLLER_BUTTON_DPAD_DOWN:
      return PadButton::DpadDown;
    case SDL_CONTROLLER_BUTTON_DPAD_LEFT:
      return PadButton::DpadLeft;
    case SDL_CONTROLLER_BUTTON_DPAD_RIGHT:
      return PadButton::DpadRight;
    // Buttons without a meaning of their own are still passed on as a press, not dropped.
    default:
      return PadButton::Other;
  }
}

HeldInput readHeldInput(const std::vector<SDL_GameController*>& pads) {
  HeldInput held;
  // The array belongs to SDL and shows the keys as of the last event pump, which is why step()
  // polls events before calling this.
  const Uint8* k = SDL_GetKeyboardState(nullptr);
  for (auto [sdl, key] : kKeys)
    if (k[sdl]) held.hold(key);
  for (SDL_GameController* pad : pads) {
    PadState p;
    p.leftX = axis(pad, SDL_CONTROLLER_AXIS_LEFTX);
    p.leftTrigger = axis(pad, SDL_CONTROLLER_AXIS_TRIGGERLEFT);
    p.rightTrigger = axis(pad, SDL_CONTROLLER_AXIS_TRIGGERRIGHT);
    p.a = SDL_GameControllerGetButton(pad, SDL_CONTROLLER_BUTTON_A);
    p.x = SDL_GameControllerGetButton(pad, SDL_CONTROLLER_BUTTON_X);
    p.y = SDL_GameControllerGetButton(pad, SDL_CONTROLLER_BUTTON_Y);
    held.pads.push_back(p);
  }
  return held;
}

// The renderer's assets, begun before anything else of a window so that they are made while the
// video subsystem, the window and its context open (in a page: when first wanted, in place).
std::future<RendererAssets> startRendererAssets(const std::string& contentDir) {
  // The font's path is worked out now and held by value, because the task can still be running
  // after `contentDir` has gone.
  auto make = [file = uiFontFile(contentDir)] { return makeRendererAssets(file); };
#ifdef __EMSCRIPTEN__
  return std::async(std::launch::deferred, make);
#else
  // A future from std::async waits for its task when destroyed, so a session that fails to open
  // does not leave this thread running behind it.
  return std::async(std::launch::async, make);
#endif
}

// The video subsystem, its driver's allocations left out of the leak check (DriverAllocations).
VideoSession openVideo(bool allowOffscreen) {
  // The guard is destroyed after the returned session has been built, so it covers the whole
  // opening.
  DriverAllocations driver;
  return VideoSession(allowOffscreen);
}

// Takes back what a session lends the runtime, which belongs to the caller and would otherwise
// keep pointers to destroyed objects. The old backends are noted before SessionPlay replaces them.
struct ServiceScope {
  Runtime& rt;
  AdService* oldAds;
  AppServices* oldApp;
  // As SessionPlay's first member this is destroyed last, when the mixer, the adverts and the
  // input are already gone. It may therefore only clear or put back pointers, not use what they
  // pointed to.
  ~ServiceScope() {
    rt.setRenderer({});
    rt.setService<VehicleInput>(nullptr);
    rt.setService<Mixer>(nullptr);
    rt.setService<ScreenAds>(nullptr);
    rt.setAdBackend(oldAds);
    rt.setAppBackend(oldApp);
  }
};

// What a session holds once its window and renderer are open: the services it lends the runtime
// and the input state. The scope comes first so that it sees the runtime's own backends and puts
// them back last.
struct SessionPlay {
  // Members are built in the order they are declared, not as listed here: ownAds must exist before
  // chooseAds hands it out, and the overlay before the pointer and the input that take its
  // address.
  SessionPlay(Runtime& rt, const WindowOptions& o, bool shooting)
      : scope{rt, rt.adBackend(), rt.appBackend()},
        ownAds(&rt),
        ads(chooseAds(rt, ownAds)),
        app(rt, o.applicationId),
        overlay(*ads),
        mixer(rt, o.contentDir),
        pointer(ui, &overlay),
        input(ui, pointer, &overlay) {
    rt.setService<ScreenAds>(ads);
    // A backend the caller has already set is kept; ours only fills a gap.
    if (!rt.appBackend()) rt.setAppBackend(&app);
    listenFromActiveCamera(mixer, rt);
    // A screenshot run opens no device, though shoot() still advances the mixer with the game's
    // time.
    if (o.sound && !shooting) openSoundDevice(mixer, std::cerr);
    rt.setService<Mixer>(&mixer);
    rt.setService<VehicleInput>(&vehicle);
    // Nobody closes an advert in a screenshot run, nor while the bot plays.
    if (shooting || o.unattended) ads->setUnattended(true);
  }
  // The runtime's own on-screen ads if it has them, else ours, made its backend.
  static ScreenAds* chooseAds(Runtime& rt, ScreenAds& own) {
    // The cast gives null both for no backend and for one that is not a ScreenAds. In either case
    // ours takes its place until ServiceScope puts the old one back.
    if (auto* theirs = dynamic_cast<ScreenAds*>(rt.adBackend())) return theirs;
    rt.setAdBackend(&own);
    return &own;
  }

  ServiceScope scope;
  ScreenAds ownAds;
  ScreenAds* ads;
  WindowApp app;
  AdOverlay overlay;
  Mixer mixer;
  VehicleInput vehicle;
  UiFrame ui;
  PointerInput pointer;
  GameInput input;
};

}  // namespace

std::string uiFontFile(const std::string& contentDir) {
  // Lets exists() count a failed lookup as an absent file, so the search moves on to the next
  // candidate instead of throwing.
  std::error_code ec;
  // A copy in the content folder first (the browser build carries its own), then the game's
  // font as Debian's fonts-inter installs it, then DejaVu Sans.
  if (!contentDir.empty())
    for (const char* own : {"/fonts/Inter-SemiBold.otf", "/fonts/DejaVuSans.ttf"})
      if (std::filesystem::exists(contentDir + own, ec)) return contentDir + own;
  for (const char* system : {"/usr/share/fonts/opentype/inter/Inter-SemiBold.otf"})
    if (std::filesystem::exists(system, ec)) return system;
  // Returned without checking that it exists; a missing file shows up as a font error once the
  // renderer's assets are made.
  return "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
}

// Member order matters here. Destruction runs backwards: play goes first and withdraws the draw
// callback that holds `this`, then the renderer, then the window with its context, and the video
// subsystem after them.
struct WindowSession::Impl {
  Impl(Runtime& runtime, const WindowOptions& options)
      : rt(runtime),
        o(options),
        shooting(!o.screenshot.empty()),
        assets(startRendererAssets(o.contentDir)),
        video(openVideo(shooting)) {
    // Called from the body because open() fills members declared after `video`, which have to be
    // constructed first.
    status = open();
  }
  ~Impl() {
    // Pads are closed while their subsystem is still running; the window and video go only after
    // this body.
    for (SDL_GameController* pad : pads)
      SDL_GameControllerClose(pad);
    if (controllers) SDL_QuitSubSystem(SDL_INIT_GAMECONTROLLER);
  }

  int open();
  int openWindow(std::ostream& say);
  void startClock();
  bool over() const { return !running || rt.quitRequested(); }
  bool step();
  void pace();
  int shoot();
  void pollEvents();
  void handlePointer(const SDL_Event& e);
  void handleController(const SDL_Event& e);
  void toPixels(float wx, float wy, float& px, float& py) const;
  void drawFrame();
  void saveScreenshotIfAsked();

  Runtime& rt;
  const WindowOptions o;
  const bool shooting;
  std::future<RendererAssets> assets;
  VideoSession video;
  bool controllers = false;
  std::unique_ptr<GlWindow> win;
  std::unique_ptr<Renderer> renderer;
  std::unique_ptr<SessionPlay> play;
  std::vector<SDL_GameController*> pads;
  // Becomes 0 only when open() succeeds. With any other value step() and shoot() return at once,
  // and play may be null.
  int status = 1;
  int dw = 0, dh = 0;  // the drawable's size in pixels
  std::string dataDir;
  double target = 1.0 / 60;  // the display's period
  double freq = 1;
  Uint64 last = 0;        // when the previous frame began
  Uint64 frameStart = 0;  // when this frame began
  double elapsed = 0;
  // The renderer's next warm-up step, taken after each of the first frames (the splash's); -1
  // until the first frame has been shown.
  int warmStep = -1;
  bool warming = true;
  bool running = true;
  std::set<std::string> warnedKeys;  // bad driving-key settings already reported
};

// Returns 0 on success and 1 on failure. Messages go to `say` so that open() can hold them back
// until the game has reported its own problems.
int WindowSession::Impl::openWindow(std::ostream& say) {
  DriverAllocations driver;
  if (!video.ok()) {
    say << "patrolshift: cannot open a window (" << video.error()
        << "); without a display, use `patrolshift run --headless`\n";
    return 1;
  }
  // Failing here is not an error: the game then runs without pads, and the flag tells the
  // destructor whether there is a subsystem to shut down.
  controllers = SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER) == 0;
  Uint32 flags = SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI;
  if (o.fullscreen) flags |= SDL_WINDOW_FULLSCREEN_DESKTOP;
  if (shooting) flags |= SDL_WINDOW_HIDDEN;
  // The renderer multisamples on its own and resolves into the window.
  win = std::make_unique<GlWindow>(o.title, o.width, o.height, flags, false);
  if (!win->ok()) {
    say << "patrolshift: cannot make an OpenGL 3.3 window (" << win->error() << ")\n";
    return 1;
  }
  if (!shooting) SDL_GL_SetSwapInterval(1);
  renderer = std::make_unique<Renderer>();
  std::string error;
  // Waits for the work begun in the constructor. get() empties the future, so it can be called
  // only once.
  if (!renderer->init(glLoader, assets.get(), &error)) {
    say << "patrolshift: " << error << '\n';
    return 1;
  }
  // A missing font is a warning, not a failure, and the window opens all the same.
  if (!renderer->fontError().empty())
    say << "patrolshift: " << renderer->fontError() << "; the UI shows no text\n";
  renderer->setContentDir(o.contentDir);
  return 0;
}

int WindowSession::Impl::open() {
  // A first guess, needed because events are polled before the first draw and toPixels() scales by
  // these. drawFrame() replaces them with the real size.
  dw = o.width;
  dh = o.height;
  // The game's own problems (its content, a start scene it lacks) are said before the window's.
  std::ostringstream said;
  int failed = openWindow(said);
  // Called even when the window failed. A non-zero result from it wins, and the window's messages
  // are then not printed.
  if (o.whenOpen)
    if (int gameFailed = o.whenOpen()) return gameFailed;
  std::cerr << said.str();
  if (failed) return failed;
  // The services are lent before a scene is loaded, so that code run at the scene's start already
  // finds them.
  play = std::make_unique<SessionPlay>(rt, o, shooting);
  // A scene the caller has loaded is kept; otherwise the named start scene is loaded, or the first
  // one when no name is given.
  if (!rt.scene() && !rt.sceneNames().empty()) {
    if (!o.startScene.empty())
      rt.loadSceneNow(o.startScene);
    else
      rt.loadSceneNow(0);
  }
  // A screenshot run sets no draw callback and no clock: shoot() steps fixed frames and draws once
  // at the end.
  if (shooting) return 0;
  rt.setRenderer([this] { drawFrame(); });
  dataDir = o.dataDir;
  if (dataDir.empty()) {
    // SDL allocates this string, so it is SDL's to free. If it gives null, dataDir stays empty and
    // screenshots go to a folder under the working directory.
    if (char* pref = SDL_GetPrefPath("", "patrolshift")) {
      dataDir = pref;
      SDL_free(pref);
    }
  }
  startClock();
  return 0;
}

void WindowSession::Impl::startClock() {
  SDL_DisplayMode mode{};
  // A failed query and a rate SDL reports as 0, meaning unknown, both count as 60 Hz, a period of
  // about 16.7 ms.
  int refresh = SDL_GetWindowDisplayMode(win->window(), &mode) == 0 ? mode.refresh_rate : 0;
  target = 1.0 / (refresh > 0 ? refresh : 60);
  freq = static_cast<double>(SDL_GetPerformanceFrequency());
  // Taken at the end of opening, so the time spent loading does not land in the first frame's dt.
  last = SDL_GetPerformanceCounter();
}

void WindowSession::Impl::drawFrame() {
  DriverAllocations driver;
  // Asked anew for each frame, since the window can be resized or moved to a display with another
  // pixel density.
  SDL_GL_GetDrawableSize(win->window(), &dw, &dh);
  play->ui = layoutUi(rt, dw, dh, play->input.highlight(play->pointer.highlight()));
  // Appended before rendering, so that the advert is part of both the picture drawn and the layout
  // lastUi() returns.
  play->overlay.append(play->ui);
  renderer->render(rt, dw, dh, play->ui);
}

void WindowSession::Impl::toPixels(float wx, float wy, float& px, float& py) const {
  // On a dense display the window's units are coarser than pixels: with a window 1280 wide and a
  // drawable 2560 wide, x 100 becomes 200. The max() below keeps a zero size from dividing.
  int ww = 1, wh = 1;
  SDL_GetWindowSize(win->window(), &ww, &wh);
  px = wx * static_cast<float>(dw) / static_cast<float>(std::max(ww, 1));
  py = wy * static_cast<float>(dh) / static_cast<float>(std::max(wh, 1));
}

void WindowSession::Impl::handlePointer(const SDL_Event& e) {
  PointerInput& pointer = play->pointer;
  float px = 0, py = 0;
  switch (e.type) {
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP:
      // SDL also makes mouse events out of touches. They are skipped, or one tap would arrive
      // twice: here and as a finger event.
      if (e.button.which == SDL_TOUCH_MOUSEID || e.button.button != SDL_BUTTON_LEFT) break;
      toPixels(static_cast<float>(e.button.x), static_cast<float>(e.button.y), px, py);
      if (e.type == SDL_MOUSEBUTTONDOWN) {
        play->input.touched();
        pointer.down(PointerInput::kMouse, px, py);
      } else {
        pointer.up(PointerInput::kMouse, px, py);
      }
      break;
    case SDL_MOUSEMOTION:
      if (e.motion.which == SDL_TOUCH_MOUSEID) break;
      toPixels(static_cast<float>(e.motion.x), static_cast<float>(e.motion.y), px, py);
      pointer.move(PointerInput::kMouse, px, py);
      break;
    // Fingers come in 0..1 of the window.
    case SDL_FINGERDOWN:
      play->input.touched();
      // The finger's id keeps simultaneous touches apart. At 0.5 across a drawable 2560 wide, the
      // press lands at pixel 1280.
      pointer.down(e.tfinger.fingerId, e.tfinger.x * dw, e.tfinger.y * dh);
      break;
    case SDL_FINGERMOTION:
      pointer.move(e.tfinger.fingerId, e.tfinger.x * dw, e.tfinger.y * dh);
      break;
    case SDL_FINGERUP:
      pointer.up(e.tfinger.fingerId, e.tfinger.x * dw, e.tfinger.y * dh);
      break;
    default:
      break;
  }
}

void WindowSession::Impl::handleController(const SDL_Event& e) {
  switch (e.type) {
    case SDL_CONTROLLERDEVICEADDED:
      // For an added device `which` is an index for opening it; for a removed one it is an
      // instance id, hence the different lookup below. A pad that cannot be opened is left out of
      // the list.
      if (SDL_GameController* pad = SDL_GameControllerOpen(e.cdevice.which)) pads.push_back(pad);
      break;
    case SDL_CONTROLLERDEVICEREMOVED:
      std::erase_if(pads, [&](SDL_GameController* pad) {
        bool gone = SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(pad)) == e.cdevice.which;
        if (gone) SDL_GameControllerClose(pad);
        return gone;
      });
      break;
    case SDL_CONTROLLERBUTTONDOWN:
      play->input.pad(padButtonOf(e.cbutton.button));
      break;
    default:
      break;
  }
}

void WindowSession::Impl::pollEvents() {
  SDL_Event e;
  while (SDL_PollEvent(&e)) {
    switch (e.type) {
      case SDL_QUIT:
        // The events still queued are handled and this frame is completed; step() then returns
        // false.
        running = false;
        break;
      case SDL_WINDOWEVENT:
        if (e.window.event == SDL_WINDOWEVENT_FOCUS_LOST) play->input.focusLost();
        break;
      case SDL_APP_WILLENTERBACKGROUND:
        play->input.focusLost();
        break;
      case SDL_KEYDOWN:
        // Repeats are dropped so that holding a key counts as one press here; held keys are read
        // separately in readHeldInput().
        if (e.key.repeat) break;
        // A press that offerToCapture takes goes no further, so it does not also act in the game.
        if (auto key = keyOf(e.key.keysym.scancode))
          if (!offerToCapture(rt, *key)) play->input.key(*key);
        break;
      case SDL_CONTROLLERDEVICEADDED:
      case SDL_CONTROLLERDEVICEREMOVED:
      case SDL_CONTROLLERBUTTONDOWN:
        handleController(e);
        break;
      default:
        handlePointer(e);
        break;
    }
  }
}

void WindowSession::Impl::saveScreenshotIfAsked() {
  if (!play->input.takeScreenshotRequest()) return;
  // In a browser the picture is offered as a download rather than kept in the page's storage.
  const bool web = isWebBuild();
  // Passed to keep these calls from throwing. A folder that could not be made shows itself when
  // writing the picture fails.
  std::error_code ec;
  std::filesystem::path folder = web ? std::filesystem::temp_directory_path(ec)
                                     : std::filesystem::path(dataDir) / "screenshots";
  std::filesystem::create_directories(folder, ec);
  std::filesystem::path file = timestampedFile(folder);
  // Uses the size the last drawFrame() rendered at, so this has to follow a draw.
  if (!writePng(file.string(), dw, dh, renderer->readPixels(dw, dh))) {
    std::cerr << "patrolshift: cannot write the screenshot " << file.string() << '\n';
  } else if (!web) {
    std::cout << "patrolshift: screenshot saved to " << file.string() << '\n';
  } else {
    if (offerDownload(file.string(), file.filename().string()))
      std::cout << "patrolshift: screenshot offered as " << file.filename().string() << '\n';
    // The download has already copied the file's bytes, so the temporary file can go whether or
    // not the offer worked.
    std::filesystem::remove(file, ec);
  }
}

bool WindowSession::Impl::step() {
  // False means that no further frame will come: the session failed to open, is a screenshot run,
  // or has ended.
  if (status != 0 || shooting || over()) return false;
  pollEvents();
  play->pointer.updateHeld();
  // The player's own driving keys, as the settings screen last saved them.
  play->input.setBindings(keyBindingsFrom(rt.settingsStore(), std::cerr, &warnedKeys));
  // Assigned in place, because the runtime was given this object's address as its VehicleInput
  // service and reads it during the frame.
  play->vehicle = play->input.drive(readHeldInput(pads));

  frameStart = SDL_GetPerformanceCounter();
  // Measured from start to start, so the time spent in the buffer swap and in pace() is part of
  // dt.
  double dt = static_cast<double>(frameStart - last) / freq;
  last = frameStart;
  elapsed += dt;
  if (o.beforeFrame) o.beforeFrame(rt);
  play->ads->advance(dt);
  rt.frame(dt);  // draws through the renderer set in open()
  play->mixer.update(dt);

  {
    DriverAllocations driver;
    // Done before the swap, after which OpenGL leaves the back buffer's contents undefined.
    saveScreenshotIfAsked();
    SDL_GL_SwapWindow(win->window());
    // Comes after the swap, so the frame is already handed over while this works. The first pass
    // finds -1 and only raises it to 0, the second runs step 0, the third step 1, until warmUp
    // returns false.
    if (warming && warmStep >= 0) warming = renderer->warmUp(rt, dw, dh, warmStep);
    ++warmStep;
  }
  // Zero or less means no time limit.
  if (o.maxSeconds > 0 && elapsed >= o.maxSeconds) running = false;
  return !over();
}

void WindowSession::Impl::pace() {
  // Keep to the display's rate when vertical sync does not (none, or a driver that ignores it):
  // a frame that came in well under the display's period waits out the rest.
  double spent = static_cast<double>(SDL_GetPerformanceCounter() - frameStart) / freq;
  // At 60 Hz a frame that took 5 ms waits 11 ms, the fraction being cut off, while one of 15.5 ms
  // is past the 15 ms threshold and is not delayed.
  if (spent < target * 0.9) SDL_Delay(static_cast<Uint32>((target - spent) * 1000));
}

int WindowSession::Impl::shoot() {
  if (status != 0) return status;
  const double dt = 1.0 / 60;
  // Seconds become fixed frames: 2.5 gives 150. Stepping by a constant dt makes the game time
  // reached independent of how fast the machine is.
  auto frames = static_cast<long long>(std::llround(o.screenshotAfter * 60));
  // A quit request ends the stepping early, but the picture is still taken.
  for (long long i = 0; i < frames && !rt.quitRequested(); ++i) {
    SDL_PumpEvents();
    if (o.beforeFrame) o.beforeFrame(rt);
    rt.frame(dt);
    play->ads->advance(dt);
    play->mixer.update(dt);
  }
  std::vector<std::uint8_t> rgba;
  // Laid out at the requested size rather than the window's, so the display's pixel density does
  // not change the picture.
  play->ui = layoutUi(rt, o.width, o.height);
  play->overlay.append(play->ui);
  std::string error;
  bool drawn = false;
  {
    DriverAllocations driver;
    drawn = renderer->renderToImage(rt, o.width, o.height, play->ui, rgba, &error);
  }
  if (!drawn || !writePng(o.screenshot, o.width, o.height, rgba)) {
    std::cerr << "patrolshift: cannot write the screenshot " << o.screenshot << '\n';
    return 1;
  }
  return 0;
}

WindowSession::WindowSession(Runtime& runtime, const WindowOptions& options)
    : impl_(std::make_unique<Impl>(runtime, options)) {}

WindowSession::~WindowSession() {
  DriverAllocations driver;
  // Reset by hand while the guard is alive; left to the member's own destruction, the closing
  // would happen after the guard had ended.
  impl_.reset();
}

int WindowSession::status() const {
  return impl_->status;
}

bool WindowSession::step() {
  return impl_->step();
}

void WindowSession::pace() {
  impl_->pace();
}

int WindowSession::shoot() {
  return impl_->shoot();
}

Runtime& WindowSession::runtime() const {
  return impl_->rt;
}

// Needs a session whose status() is 0, since play is null otherwise. The next drawn frame
// overwrites the layout referred to.
const UiFrame& WindowSession::lastUi() const {
  return impl_->play->ui;
}

// The reverse of toPixels() for widths: a window 1280 wide with a drawable 2560 wide gives 0.5. It
// needs an open window.
float WindowSession::pointsPerPixel() const {
  int ww = 1, wh = 1;
  SDL_GetWindowSize(impl_->win->window(), &ww, &wh);
  return static_cast<float>(ww) / static_cast<float>(std::max(impl_->dw, 1));
}

int runInteractive(WindowSession& session) {
  if (runInBrowser(session)) return 0;  // the browser calls step() from now on
  while (session.step())
    session.pace();
  return 0;
}

int runWindow(Runtime& rt, const WindowOptions& o) {
  if (isWebBuild() && o.screenshot.empty()) {
    // The browser calls the frames once this has returned to it (the stack frame is gone by
    // then): the session lives as long as the page.
    auto session = std::make_unique<WindowSession>(rt, o);
    if (session->status() != 0) return session->status();
    // Ownership is given up only once opening has succeeded; a session that failed is still
    // destroyed by the return above.
    return runInteractive(*session.release());
  }
  WindowSession session(rt, o);
  if (session.status() != 0) return session.status();
  if (!o.screenshot.empty()) return session.shoot();
  return runInteractive(session);
}

struct OffscreenView::Impl {
  // A failure at any step leaves `error` set and the renderer null, and ok() tests just that. The
  // later steps are then not tried.
  explicit Impl(const std::string& contentDir)
      : assets(startRendererAssets(contentDir)), video(true) {
    if (!video.ok()) {
      error = "no video driver: " + video.error();
      return;
    }
    // The window only supplies a context, so its size has no bearing on the pictures; draw() takes
    // theirs as arguments.
    window = std::make_unique<GlWindow>("Patrol Shift", 64, 64, SDL_WINDOW_HIDDEN, false);
    if (!window->ok()) {
      error = "no OpenGL 3.3 context: " + window->error();
      window.reset();
      return;
    }
    renderer = std::make_unique<Renderer>();
    if (!renderer->init(glLoader, assets.get(), &error)) {
      renderer.reset();
      return;
    }
    renderer->setContentDir(contentDir);  // pictures are loaded from there
  }
  ~Impl() {
    // Deleting OpenGL objects acts on the current context, and another window may have made its
    // own current since the last draw.
    if (window) window->makeCurrent();
    renderer.reset();  // while its context lives
  }
  bool ok() const { return renderer != nullptr; }

  std::future<RendererAssets> assets;
  VideoSession video;
  std::unique_ptr<GlWindow> window;
  std::unique_ptr<Renderer> renderer;
  std::string error;
};

OffscreenView::OffscreenView(const std::string& contentDir) {
  DriverAllocations driver;
  impl_ = std::make_unique<Impl>(contentDir);
}

OffscreenView::~OffscreenView() {
  DriverAllocations driver;
  // Closes the view inside the guard's lifetime, as the session's destructor does.
  impl_.reset();
}

bool OffscreenView::ok() const {
  return impl_->ok();
}

const std::string& OffscreenView::error() const {
  return impl_->error;
}

bool OffscreenView::draw(const Runtime& rt, int width, int height, std::string* error) {
  if (!impl_->ok()) {
    if (error) *error = impl_->error;
    return false;
  }
  // When worldOnly_ is set this stays an empty layout of the right size, and the scene is drawn
  // with neither UI nor advert.
  UiFrame ui;
  ui.width = width;
  ui.height = height;
  if (!worldOnly_) {
    ui = layoutUi(rt, width, height);
    // Adverts are added only if the runtime's backend shows them on screen; with no backend the
    // cast gives null.
    if (auto* ads = dynamic_cast<ScreenAds*>(rt.adBackend())) {
      AdOverlay overlay(*ads);
      overlay.append(ui);
    }
  }
  // Begins after the layout, whose allocations therefore stay in the leak check.
  DriverAllocations driver;
  impl_->window->makeCurrent();
  return impl_->renderer->renderOffscreen(rt, width, height, ui, error);
}

RenderStats OffscreenView::renderStats() const {
  // A view that failed to open answers with default figures instead of touching a null renderer.
  return impl_->ok() ? impl_->renderer->stats() : RenderStats{};
}

void OffscreenView::finish() {
  if (!impl_->ok()) return;
  DriverAllocations driver;
  impl_->window->makeCurrent();
  impl_->renderer->finish();
}

bool OffscreenView::capture(const Runtime& rt, int width, int height,
                            std::vector<std::uint8_t>& rgba, std::string* error) {
  // A successful draw leaves this view's context current, so the reading below need not make it so
  // again. On failure `rgba` is left as it was.
  if (!draw(rt, width, height, error)) return false;
  DriverAllocations driver;
  impl_->renderer->finish();
  rgba = impl_->renderer->readPixels(width, height);
  return true;
}

bool captureFrame(Runtime& rt, int width, int height, std::vector<std::uint8_t>& rgba,
                  std::string* error, const std::string& contentDir) {
  // Opens and closes a window, context and renderer for this one picture; a caller that wants
  // several can keep an OffscreenView and call capture() on it.
  OffscreenView view(contentDir);
  if (!view.ok()) {
    if (error) *error = view.error();
    return false;
  }
  return view.capture(rt, width, height, rgba, error);
}

bool captureScreenshot(Runtime& rt, const std::string& file, int width, int height,
                       std::string* error, const std::string& contentDir) {
  std::vector<std::uint8_t> rgba;
  // On failure captureFrame has been given `error` to fill, so only a failed write needs its own
  // message here.
  if (!captureFrame(rt, width, height, rgba, error, contentDir)) return false;
  if (!writePng(file, width, height, rgba)) {
    if (error) *error = "cannot write " + file;
    return false;
  }
  return true;
}

}  // namespace patrol

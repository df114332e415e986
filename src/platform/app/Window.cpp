#include "platform/app/Window.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <ctime>
#include <filesystem>
#include <iostream>
#include <memory>
#include <optional>
#include <utility>

#include "platform/ads/ScreenAds.h"
#include "platform/app/InputMap.h"
#include "platform/app/Sound.h"
#include "platform/app/VehicleInput.h"
#include "platform/audio/Mixer.h"
#include "platform/core/Runtime.h"
#include "platform/render/DriverAllocations.h"
#include "platform/render/Renderer.h"
#include "platform/ui/AdOverlay.h"
#include "platform/ui/PointerInput.h"
#include "platform/ui/UiLayout.h"

namespace patrol {

namespace {

void* glLoader(const char* name) {
  return SDL_GL_GetProcAddress(name);
}

bool hasDisplay() {
  return SDL_getenv("DISPLAY") || SDL_getenv("WAYLAND_DISPLAY");
}

// The video subsystem for as long as this lives. Where an offscreen window will do, SDL's
// offscreen driver is taken when there is no display (or the default driver fails) and nobody
// chose a driver.
class VideoSession {
 public:
  explicit VideoSession(bool allowOffscreen) {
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
  ~VideoSession() {
    if (ok_) SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
  }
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
  GlWindow(const std::string& title, int w, int h, Uint32 flags, bool smooth) {
    // Best first: desktop core profile with 4x multisampling, then without, then ES 3.0.
    struct Try {
      bool es;
      int samples;
    };
    for (Try t : {Try{false, smooth ? 4 : 0}, Try{false, 0}, Try{true, 0}}) {
      SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK,
                          t.es ? SDL_GL_CONTEXT_PROFILE_ES : SDL_GL_CONTEXT_PROFILE_CORE);
      SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
      SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, t.es ? 0 : 3);
      SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
      SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
      SDL_GL_SetAttribute(SDL_GL_MULTISAMPLEBUFFERS, t.samples > 0 ? 1 : 0);
      SDL_GL_SetAttribute(SDL_GL_MULTISAMPLESAMPLES, t.samples);
      window_ = SDL_CreateWindow(title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, w,
                                 h, flags | SDL_WINDOW_OPENGL);
      if (window_) context_ = SDL_GL_CreateContext(window_);
      if (context_) return;
      error_ = SDL_GetError();
      if (window_) SDL_DestroyWindow(window_);
      window_ = nullptr;
    }
  }
  ~GlWindow() {
    if (context_) SDL_GL_DeleteContext(context_);
    if (window_) SDL_DestroyWindow(window_);
  }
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

// Opens web addresses with the system's browser.
class WindowApp final : public AppServices {
 public:
  WindowApp(Runtime& runtime, std::string id) : runtime_(runtime), id_(std::move(id)) {}
  bool openUrl(const std::string& address) override {
    if (!isSafeWebAddress(address)) return false;
    return SDL_OpenURL(address.c_str()) == 0;
  }
  std::string applicationId() const override { return id_; }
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
  std::error_code ec;
  std::filesystem::path file = folder / (std::string(stamp) + ".png");
  for (int n = 2; std::filesystem::exists(file, ec); ++n)
    file = folder / (std::string(stamp) + "-" + std::to_string(n) + ".png");
  return file;
}

float axis(SDL_GameController* pad, SDL_GameControllerAxis which) {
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
    {SDL_SCANCODE_AC_BACK, Key::Back}, {SDL_SCANCODE_F12, Key::F12}};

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
    default:
      return PadButton::Other;
  }
}

HeldInput readHeldInput(const std::vector<SDL_GameController*>& pads) {
  HeldInput held;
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

struct ServiceScope {
  Runtime& rt;
  AdService* oldAds;
  AppServices* oldApp;
  ~ServiceScope() {
    rt.setRenderer({});
    rt.setService<VehicleInput>(nullptr);
    rt.setService<Mixer>(nullptr);
    rt.setService<ScreenAds>(nullptr);
    rt.setAdBackend(oldAds);
    rt.setAppBackend(oldApp);
  }
};

}  // namespace

std::string uiFontFile(const std::string& contentDir) {
  std::error_code ec;
  if (!contentDir.empty()) {
    std::string own = contentDir + "/fonts/DejaVuSans.ttf";
    if (std::filesystem::exists(own, ec)) return own;
  }
  return "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
}

int runWindow(Runtime& rt, const WindowOptions& o) {
  const bool shooting = !o.screenshot.empty();
  VideoSession video(shooting);
  if (!video.ok()) {
    std::cerr << "patrolshift: cannot open a window (" << video.error()
              << "); without a display, use `patrolshift run --headless`\n";
    return 1;
  }
  SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER);
  Uint32 flags = SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI;
  if (o.fullscreen) flags |= SDL_WINDOW_FULLSCREEN_DESKTOP;
  if (shooting) flags |= SDL_WINDOW_HIDDEN;
  GlWindow win(o.title, o.width, o.height, flags, !shooting);
  if (!win.ok()) {
    std::cerr << "patrolshift: cannot make an OpenGL 3.3 window (" << win.error() << ")\n";
    return 1;
  }
  if (!shooting) SDL_GL_SetSwapInterval(1);
  Renderer renderer;
  std::string error;
  if (!renderer.init(glLoader, uiFontFile(o.contentDir), &error)) {
    std::cerr << "patrolshift: " << error << '\n';
    return 1;
  }
  if (!renderer.fontError().empty())
    std::cerr << "patrolshift: " << renderer.fontError() << "; the UI shows no text\n";
  renderer.setContentDir(o.contentDir);

  ServiceScope scope{rt, rt.adBackend(), rt.appBackend()};
  ScreenAds ownAds(&rt);
  auto* ads = dynamic_cast<ScreenAds*>(rt.adBackend());
  if (!ads) {
    ads = &ownAds;
    rt.setAdBackend(ads);
  }
  rt.setService<ScreenAds>(ads);
  WindowApp app(rt, o.applicationId);
  if (!rt.appBackend()) rt.setAppBackend(&app);
  AdOverlay overlay(*ads);
  Mixer mixer(rt, o.contentDir);
  listenFromActiveCamera(mixer, rt);
  if (o.sound && !shooting) openSoundDevice(mixer, std::cerr);
  rt.setService<Mixer>(&mixer);
  VehicleInput vehicle;
  rt.setService<VehicleInput>(&vehicle);
  std::vector<SDL_GameController*> pads;

  if (!rt.scene() && !rt.sceneNames().empty()) {
    if (!o.startScene.empty())
      rt.loadSceneNow(o.startScene);
    else
      rt.loadSceneNow(0);
  }

  // Nobody closes an advert in a screenshot run, nor while the bot plays.
  if (shooting || o.unattended) ads->setUnattended(true);
  UiFrame ui;
  PointerInput pointer(ui, &overlay);
  GameInput input(ui, pointer, &overlay);
  int dw = o.width, dh = o.height;
  auto drawFrame = [&] {
    SDL_GL_GetDrawableSize(win.window(), &dw, &dh);
    ui = layoutUi(rt, dw, dh, pointer.highlight());
    overlay.append(ui);
    renderer.render(rt, dw, dh, ui);
  };
  if (!shooting) rt.setRenderer(drawFrame);

  if (shooting) {
    const double dt = 1.0 / 60;
    auto frames = static_cast<long long>(std::llround(o.screenshotAfter * 60));
    for (long long i = 0; i < frames && !rt.quitRequested(); ++i) {
      SDL_PumpEvents();
      if (o.beforeFrame) o.beforeFrame(rt);
      rt.frame(dt);
      ads->advance(dt);
      mixer.update(dt);
    }
    std::vector<std::uint8_t> rgba;
    ui = layoutUi(rt, o.width, o.height);
    overlay.append(ui);
    if (!renderer.renderToImage(rt, o.width, o.height, ui, rgba, &error) ||
        !writePng(o.screenshot, o.width, o.height, rgba)) {
      std::cerr << "patrolshift: cannot write the screenshot " << o.screenshot << '\n';
      return 1;
    }
    return 0;
  }

  std::string dataDir = o.dataDir;
  if (dataDir.empty()) {
    if (char* pref = SDL_GetPrefPath("", "patrolshift")) {
      dataDir = pref;
      SDL_free(pref);
    }
  }
  SDL_DisplayMode mode{};
  int refresh = SDL_GetWindowDisplayMode(win.window(), &mode) == 0 ? mode.refresh_rate : 0;
  const double target = 1.0 / (refresh > 0 ? refresh : 60);
  const double freq = static_cast<double>(SDL_GetPerformanceFrequency());
  Uint64 last = SDL_GetPerformanceCounter();
  double elapsed = 0;
  bool running = true;

  auto toPixels = [&](float wx, float wy, float& px, float& py) {
    int ww = 1, wh = 1;
    SDL_GetWindowSize(win.window(), &ww, &wh);
    px = wx * static_cast<float>(dw) / static_cast<float>(std::max(ww, 1));
    py = wy * static_cast<float>(dh) / static_cast<float>(std::max(wh, 1));
  };

  while (running && !rt.quitRequested()) {
    SDL_Event e;
    while (SDL_PollEvent(&e)) {
      float px = 0, py = 0;
      switch (e.type) {
        case SDL_QUIT:
          running = false;
          break;
        case SDL_WINDOWEVENT:
          if (e.window.event == SDL_WINDOWEVENT_FOCUS_LOST) input.focusLost();
          break;
        case SDL_APP_WILLENTERBACKGROUND:
          input.focusLost();
          break;
        case SDL_MOUSEBUTTONDOWN:
          if (e.button.which == SDL_TOUCH_MOUSEID || e.button.button != SDL_BUTTON_LEFT) break;
          toPixels(static_cast<float>(e.button.x), static_cast<float>(e.button.y), px, py);
          pointer.down(PointerInput::kMouse, px, py);
          break;
        case SDL_MOUSEMOTION:
          if (e.motion.which == SDL_TOUCH_MOUSEID) break;
          toPixels(static_cast<float>(e.motion.x), static_cast<float>(e.motion.y), px, py);
          pointer.move(PointerInput::kMouse, px, py);
          break;
        case SDL_MOUSEBUTTONUP:
          if (e.button.which == SDL_TOUCH_MOUSEID || e.button.button != SDL_BUTTON_LEFT) break;
          toPixels(static_cast<float>(e.button.x), static_cast<float>(e.button.y), px, py);
          pointer.up(PointerInput::kMouse, px, py);
          break;
        // Fingers come in 0..1 of the window.
        case SDL_FINGERDOWN:
          pointer.down(e.tfinger.fingerId, e.tfinger.x * dw, e.tfinger.y * dh);
          break;
        case SDL_FINGERMOTION:
          pointer.move(e.tfinger.fingerId, e.tfinger.x * dw, e.tfinger.y * dh);
          break;
        case SDL_FINGERUP:
          pointer.up(e.tfinger.fingerId, e.tfinger.x * dw, e.tfinger.y * dh);
          break;
        case SDL_KEYDOWN:
          if (e.key.repeat) break;
          if (auto key = keyOf(e.key.keysym.scancode)) input.key(*key);
          break;
        case SDL_CONTROLLERDEVICEADDED:
          if (SDL_GameController* pad = SDL_GameControllerOpen(e.cdevice.which))
            pads.push_back(pad);
          break;
        case SDL_CONTROLLERDEVICEREMOVED:
          std::erase_if(pads, [&](SDL_GameController* pad) {
            bool gone =
                SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(pad)) == e.cdevice.which;
            if (gone) SDL_GameControllerClose(pad);
            return gone;
          });
          break;
        case SDL_CONTROLLERBUTTONDOWN:
          input.pad(padButtonOf(e.cbutton.button));
          break;
        default:
          break;
      }
    }
    pointer.updateHeld();
    vehicle = input.drive(readHeldInput(pads));

    Uint64 now = SDL_GetPerformanceCounter();
    double dt = static_cast<double>(now - last) / freq;
    last = now;
    elapsed += dt;
    if (o.beforeFrame) o.beforeFrame(rt);
    ads->advance(dt);
    rt.frame(dt);
    mixer.update(dt);

    if (input.takeScreenshotRequest()) {
      std::error_code ec;
      std::filesystem::path folder = std::filesystem::path(dataDir) / "screenshots";
      std::filesystem::create_directories(folder, ec);
      std::string file = timestampedFile(folder).string();
      if (writePng(file, dw, dh, renderer.readPixels(dw, dh)))
        std::cout << "patrolshift: screenshot saved to " << file << '\n';
      else
        std::cerr << "patrolshift: cannot write the screenshot " << file << '\n';
    }
    SDL_GL_SwapWindow(win.window());

    // Keep to the display's rate when vertical sync does not (none, or a driver that ignores
    // it): a frame that came in well under the display's period waits out the rest.
    double spent = static_cast<double>(SDL_GetPerformanceCounter() - now) / freq;
    if (spent < target * 0.9) SDL_Delay(static_cast<Uint32>((target - spent) * 1000));
    if (o.maxSeconds > 0 && elapsed >= o.maxSeconds) running = false;
  }
  for (SDL_GameController* pad : pads)
    SDL_GameControllerClose(pad);
  SDL_QuitSubSystem(SDL_INIT_GAMECONTROLLER);
  return 0;
}

struct OffscreenView::Impl {
  explicit Impl(const std::string& contentDir) : video(true) {
    if (!video.ok()) {
      error = "no video driver: " + video.error();
      return;
    }
    window = std::make_unique<GlWindow>("Patrol Shift", 64, 64, SDL_WINDOW_HIDDEN, false);
    if (!window->ok()) {
      error = "no OpenGL 3.3 context: " + window->error();
      window.reset();
      return;
    }
    renderer = std::make_unique<Renderer>();
    if (!renderer->init(glLoader, uiFontFile(contentDir), &error)) {
      renderer.reset();
      return;
    }
    renderer->setContentDir(contentDir);  // pictures are loaded from there
  }
  ~Impl() {
    if (window) window->makeCurrent();
    renderer.reset();  // while its context lives
  }
  bool ok() const { return renderer != nullptr; }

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
  UiFrame ui = layoutUi(rt, width, height);
  if (auto* ads = dynamic_cast<ScreenAds*>(rt.adBackend())) {
    AdOverlay overlay(*ads);
    overlay.append(ui);
  }
  DriverAllocations driver;
  impl_->window->makeCurrent();
  return impl_->renderer->renderOffscreen(rt, width, height, ui, error);
}

void OffscreenView::finish() {
  if (!impl_->ok()) return;
  DriverAllocations driver;
  impl_->window->makeCurrent();
  impl_->renderer->finish();
}

bool OffscreenView::capture(const Runtime& rt, int width, int height,
                            std::vector<std::uint8_t>& rgba, std::string* error) {
  if (!draw(rt, width, height, error)) return false;
  DriverAllocations driver;
  impl_->renderer->finish();
  rgba = impl_->renderer->readPixels(width, height);
  return true;
}

bool captureFrame(Runtime& rt, int width, int height, std::vector<std::uint8_t>& rgba,
                  std::string* error, const std::string& contentDir) {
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
  if (!captureFrame(rt, width, height, rgba, error, contentDir)) return false;
  if (!writePng(file, width, height, rgba)) {
    if (error) *error = "cannot write " + file;
    return false;
  }
  return true;
}

}  // namespace patrol

#include "platform/app/WebPage.h"

#include <algorithm>
#include <cstdio>
#include <exception>
#include <iostream>
#include <string>
#include <vector>

#include "platform/app/Window.h"
#include "platform/core/Runtime.h"
#include "platform/ui/Button.h"
#include "platform/ui/UiLayout.h"

#ifdef __EMSCRIPTEN__
#include <emscripten.h>
#endif

namespace patrol {

#ifdef __EMSCRIPTEN__

namespace {

// clang-format off
EM_JS(void, showStopped, (const char* message), {
  if (Module.gameStopped) Module.gameStopped(UTF8ToString(message));
});

EM_JS(int, downloadFile, (const char* file, const char* name), {
  try {
    var bytes = FS.readFile(UTF8ToString(file));
    var url = URL.createObjectURL(new Blob([bytes], {type: 'image/png'}));
    var link = document.createElement('a');
    link.href = url;
    link.download = UTF8ToString(name);
    document.body.appendChild(link);
    link.click();
    link.remove();
    setTimeout(function() { URL.revokeObjectURL(url); }, 10000);
    return 1;
  } catch (e) {
    console.error(e);
    return 0;
  }
});

EM_JS(int, openTab, (const char* address), {
  var opened = window.open(UTF8ToString(address), '_blank', 'noopener,noreferrer');
  return opened === null ? 0 : 1;
});
// clang-format on

WindowSession* current = nullptr;

// The time the game's code takes a frame (input, game logic, physics, drawing calls), the last
// few hundred frames of it, for the page's tests and figures.
struct FrameTimes {
  static constexpr std::size_t kKept = 600;
  std::vector<double> ms;
  std::size_t next = 0;
  long long frames = 0;
  void add(double v) {
    if (ms.size() < kKept)
      ms.push_back(v);
    else
      ms[next] = v;
    next = (next + 1) % kKept;
    ++frames;
  }
};
FrameTimes times;

void frame(void* arg) {
  auto& session = *static_cast<WindowSession*>(arg);
  std::string error;
  try {
    double start = emscripten_get_now();
    bool more = session.step();
    times.add(emscripten_get_now() - start);
    if (more) return;
  } catch (const std::exception& e) {
    error = e.what();
  } catch (...) {
    error = "an unknown error";
  }
  emscripten_cancel_main_loop();
  if (!error.empty()) std::cerr << "patrolshift: the game stopped: " << error << '\n';
  showStopped(error.c_str());
}

}  // namespace

bool isWebBuild() {
  return true;
}

bool runInBrowser(WindowSession& session) {
  current = &session;
  // Frames come with the browser's animation frames (0: its rate); this never returns, and what
  // lives on the caller's stack stays alive for the frames.
  emscripten_set_main_loop_arg(frame, &session, 0, true);
  return true;
}

bool offerDownload(const std::string& file, const std::string& name) {
  return downloadFile(file.c_str(), name.c_str()) != 0;
}

// For the page's tests: what the player sees and where a finger would press it.
extern "C" {

// "x y" in CSS pixels of the canvas: where a finger would press the visible button bound to
// `handler` ("MainMenu.StartButton"); empty if there is none.
EMSCRIPTEN_KEEPALIVE const char* patrol_button_point(const char* handler) {
  static std::string answer;
  answer.clear();
  if (!current) return answer.c_str();
  const UiFrame& ui = current->lastUi();
  for (auto it = ui.buttons.rbegin(); it != ui.buttons.rend(); ++it) {
    Button* button = it->button.get();
    if (!button || !button->bindsHandler(handler, std::nullopt)) continue;
    UiPressPoint point = pressPoint(ui, *button);
    if (!point.found) continue;
    float k = current->pointsPerPixel();
    answer = std::to_string(point.x * k) + " " + std::to_string(point.y * k);
    break;
  }
  return answer.c_str();
}

// The texts on screen, one a line.
EMSCRIPTEN_KEEPALIVE const char* patrol_ui_texts() {
  static std::string answer;
  answer.clear();
  if (!current) return answer.c_str();
  for (const UiDraw& draw : current->lastUi().draws)
    if (draw.kind == UiDraw::Kind::Text) answer += draw.text + "\n";
  return answer.c_str();
}

// A saved setting's value; -1 when it is not set.
EMSCRIPTEN_KEEPALIVE int patrol_setting(const char* key) {
  if (!current) return -1;
  SettingsStore& store = current->runtime().settingsStore();
  return store.hasKey(key) ? store.getInt(key) : -1;
}

// {"frames":N,"median_ms":M,"mean_ms":A,"p95_ms":P} over the last frames kept.
EMSCRIPTEN_KEEPALIVE const char* patrol_frame_stats() {
  static std::string answer;
  std::vector<double> v = times.ms;
  std::sort(v.begin(), v.end());
  double mean = 0;
  for (double x : v)
    mean += x;
  if (!v.empty()) mean /= static_cast<double>(v.size());
  auto at = [&](double q) {
    return v.empty() ? 0.0
                     : v[std::min(v.size() - 1,
                                  static_cast<std::size_t>(q * static_cast<double>(v.size())))];
  };
  char buf[160];
  std::snprintf(buf, sizeof buf,
                "{\"frames\":%lld,\"median_ms\":%.3f,\"mean_ms\":%.3f,\"p95_ms\":%.3f}",
                times.frames, at(0.5), mean, at(0.95));
  answer = buf;
  return answer.c_str();
}

}  // extern "C"

bool WebApp::openUrl(const std::string& address) {
  if (!isSafeWebAddress(address)) {
    std::cerr << "patrolshift: not opening \"" << address
              << "\": only http and https addresses are opened\n";
    return false;
  }
  return openTab(address.c_str()) != 0;
}

#else

bool isWebBuild() {
  return false;
}

bool runInBrowser(WindowSession&) {
  return false;
}

bool offerDownload(const std::string&, const std::string&) {
  return false;
}

bool WebApp::openUrl(const std::string&) {
  return false;
}

#endif

}  // namespace patrol

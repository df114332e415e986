#include "platform/app/WebPage.h"

#include <exception>
#include <iostream>

#include "platform/app/Window.h"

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

void frame(void* arg) {
  auto& session = *static_cast<WindowSession*>(arg);
  std::string error;
  try {
    if (session.step()) return;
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
  // Frames come with the browser's animation frames (0: its rate); this never returns, and what
  // lives on the caller's stack stays alive for the frames.
  emscripten_set_main_loop_arg(frame, &session, 0, true);
  return true;
}

bool offerDownload(const std::string& file, const std::string& name) {
  return downloadFile(file.c_str(), name.c_str()) != 0;
}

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

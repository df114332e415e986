// The web build's side of the window: the browser drives the frames, web links open in a new
// tab, a screenshot becomes a download. Outside the web build these do nothing (and say so).
#pragma once

#include <string>

#include "platform/core/Services.h"

namespace patrol {

class Runtime;
class WindowSession;

// True in the WebAssembly build.
bool isWebBuild();

// Hands the session's frames to the browser's animation frames and never returns. A frame that
// throws stops the game with the error shown on the page (and on the console) rather than
// aborting the page. Outside the web build returns false at once.
bool runInBrowser(WindowSession& session);

// Offers a file of the in-memory file system to the player as a download named `name`.
bool offerDownload(const std::string& file, const std::string& name);

// Web addresses open in a new browser tab (only http and https, as everywhere).
class WebApp final : public AppServices {
 public:
  explicit WebApp(std::string applicationId) : applicationId_(std::move(applicationId)) {}
  bool openUrl(const std::string& address) override;
  std::string applicationId() const override { return applicationId_; }
  void quit() override { quitRequested_ = true; }
  bool quitRequested() const { return quitRequested_; }

 private:
  std::string applicationId_;
  bool quitRequested_ = false;
};

}  // namespace patrol

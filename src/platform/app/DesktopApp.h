// The application services of the desktop build: web links go to the desktop's opener, the
// identifier comes from configuration, quitting raises a flag the main loop reads.
#pragma once

#include <sys/types.h>
#include <string>
#include <vector>

#include "platform/core/Services.h"

namespace patrol {

class DesktopApp final : public AppServices {
 public:
  static constexpr const char* kDefaultApplicationId = "com.patrolshift.game";
  static constexpr const char* kDefaultOpener = "xdg-open";

  // `opener` is a program name looked up on PATH (or a path); it receives the address as its
  // one argument.
  explicit DesktopApp(std::string applicationId = kDefaultApplicationId,
                      std::string opener = kDefaultOpener);
  ~DesktopApp() override;
  DesktopApp(const DesktopApp&) = delete;
  DesktopApp& operator=(const DesktopApp&) = delete;

  // Refuses anything but a plain http or https address. Otherwise starts the opener directly
  // (no shell), with the address as a single argument, and returns without waiting for it.
  bool openUrl(const std::string& address) override;
  std::string applicationId() const override { return applicationId_; }
  void quit() override { quitRequested_ = true; }

  bool quitRequested() const { return quitRequested_; }
  // Collects openers that have finished; openUrl does this too. Returns how many still run.
  std::size_t reapFinished();

 private:
  std::string applicationId_;
  std::string opener_;
  bool quitRequested_ = false;
  std::vector<pid_t> running_;
};

}  // namespace patrol

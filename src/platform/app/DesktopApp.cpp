#include "platform/app/DesktopApp.h"

#include <spawn.h>
#include <sys/wait.h>

#include <algorithm>
#include <csignal>
#include <cstring>
#include <iostream>

extern char** environ;

namespace patrol {

DesktopApp::DesktopApp(std::string applicationId, std::string opener)
    : applicationId_(std::move(applicationId)), opener_(std::move(opener)) {}

DesktopApp::~DesktopApp() {
  // Openers still running are left to finish on their own; init collects them once we exit.
  reapFinished();
}

std::size_t DesktopApp::reapFinished() {
  running_.erase(std::remove_if(running_.begin(), running_.end(),
                                [](pid_t pid) {
                                  int status = 0;
                                  pid_t r = waitpid(pid, &status, WNOHANG);
                                  return r == pid || r < 0;  // done, or not ours to wait for
                                }),
                 running_.end());
  return running_.size();
}

bool DesktopApp::openUrl(const std::string& address) {
  reapFinished();
  if (!isSafeWebAddress(address)) {
    std::cerr << "patrolshift: not opening \"" << address
              << "\": only http and https addresses are opened\n";
    return false;
  }

  // The child starts with the default signal mask and dispositions, whatever the game set.
  posix_spawnattr_t attr;
  if (posix_spawnattr_init(&attr) != 0) return false;
  sigset_t none, all;
  sigemptyset(&none);
  sigfillset(&all);
  sigdelset(&all, SIGKILL);
  sigdelset(&all, SIGSTOP);
  posix_spawnattr_setsigmask(&attr, &none);
  posix_spawnattr_setsigdefault(&attr, &all);
  posix_spawnattr_setflags(&attr, POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF);

  // argv holds copies: posix_spawn wants non-const strings. The address is one element, never
  // part of a command line, so nothing in it is interpreted.
  std::vector<char> program(opener_.begin(), opener_.end());
  program.push_back('\0');
  std::vector<char> argument(address.begin(), address.end());
  argument.push_back('\0');
  char* argv[] = {program.data(), argument.data(), nullptr};

  pid_t pid = 0;
  int err = posix_spawnp(&pid, program.data(), nullptr, &attr, argv, environ);
  posix_spawnattr_destroy(&attr);
  if (err != 0) {
    std::cerr << "patrolshift: cannot start " << opener_ << " to open " << address << ": "
              << std::strerror(err) << '\n';
    return false;
  }
  running_.push_back(pid);
  return true;
}

}  // namespace patrol

#include "platform/app/Sound.h"

#include <cstdio>
#include <ostream>

#include "platform/core/Camera.h"

#if defined(__unix__) && !defined(__EMSCRIPTEN__)
#include <fcntl.h>
#include <unistd.h>
#define PATROL_QUIET_STDERR 1
#endif

namespace patrol {

namespace {

// Standard error goes to /dev/null while it lives: the sound libraries SDL loads (ALSA's above
// all) print screens of errors of their own when there is no sound card.
class QuietStderr {
 public:
  QuietStderr() {
#ifdef PATROL_QUIET_STDERR
    std::fflush(stderr);
    saved_ = dup(2);
    int null = open("/dev/null", O_WRONLY | O_CLOEXEC);
    if (saved_ >= 0 && null >= 0) dup2(null, 2);
    if (null >= 0) close(null);
#endif
  }
  ~QuietStderr() {
#ifdef PATROL_QUIET_STDERR
    std::fflush(stderr);
    if (saved_ >= 0) {
      dup2(saved_, 2);
      close(saved_);
    }
#endif
  }
  QuietStderr(const QuietStderr&) = delete;
  QuietStderr& operator=(const QuietStderr&) = delete;

 private:
  [[maybe_unused]] int saved_ = -1;
};

}  // namespace

void listenFromActiveCamera(Mixer& mixer, Runtime& runtime) {
  mixer.setListener([&runtime](Listener& out) {
    Camera* camera = viewCamera(runtime);
    if (!camera) return false;
    out.position = camera->transform().position();
    out.right = camera->transform().right();
    out.identity = camera;
    return true;
  });
}

bool openSoundDevice(Mixer& mixer, std::ostream& err) {
  bool opened = false;
  {
    QuietStderr quiet;
    opened = mixer.openDevice();
  }
  if (!opened) err << "patrolshift: no audio device: playing silent\n";
  return opened;
}

}  // namespace patrol

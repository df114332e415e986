/*
 * Runs the game through a shell pipe and collects its output until the stream ends.
 */
#include "support/RunGame.h"

#include <sys/wait.h>

#include <cstdio>

namespace patrol::test {

RunResult runGame(const std::string& args) {
  std::string command =
      std::string(PATROL_BINARY) + " --content " + PATROL_CONTENT_DIR + " " + args + " 2>&1";
  RunResult r;
  FILE* pipe = ::popen(command.c_str(), "r");
  if (!pipe) return r;
  char buf[4096];
  while (std::fgets(buf, sizeof buf, pipe))
    r.output += buf;
  int raw = ::pclose(pipe);
  // pclose gives a wait status, which has to be unpacked to get the exit code.
  r.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
  return r;
}

}  // namespace patrol::test

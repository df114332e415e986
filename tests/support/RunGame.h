// Runs the patrolshift binary of this build on the shipped content, as a player's shell would.
#pragma once

#include <string>

namespace patrol::test {

struct RunResult {
  int status = -1;     // the exit status, or -1 when the game did not exit by itself
  std::string output;  // standard output and error together
};

// `args` go to patrolshift after `--content <the content folder>`.
RunResult runGame(const std::string& args);

}  // namespace patrol::test

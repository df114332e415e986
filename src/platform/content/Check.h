// `patrolshift check [DIR]`: validates the content folder and prints every problem with its place.
#pragma once

#include <filesystem>
#include <ostream>

#include "platform/content/ContentLibrary.h"

namespace patrol {

// Loads `contentDir` into `library` (made with the game's kinds, vocabulary and rules, and not
// loaded yet), prints each problem as "file:line:column: error|warning: what; fix", a warning
// for each scene of the vocabulary that has no file, and a summary line. Returns the exit
// status: 0 when there is no error (warnings allowed), else 1.
int runCheck(ContentLibrary& library, const std::filesystem::path& contentDir, std::ostream& out);

}  // namespace patrol

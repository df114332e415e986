// `patrolshift check [DIR]`: validates the content folder and prints every problem with its place.
#pragma once

#include <filesystem>
#include <functional>
#include <ostream>

#include "platform/content/ContentLibrary.h"

namespace patrol {

// Loads `contentDir` into `library` (made with the game's kinds, vocabulary and rules, and not
// loaded yet), prints each problem as "file:line:column: error|warning: what; fix", a warning
// for each scene of the vocabulary that has no file, and a summary line. Returns the exit
// status: 0 when there is no error (warnings allowed), else 1. `more` may add checks of its own
// over the loaded content (the UI's, say); they run only when the content loaded without errors.
using MoreChecks = std::function<void(const ContentLibrary&, std::vector<Diagnostic>&)>;
int runCheck(ContentLibrary& library, const std::filesystem::path& contentDir, std::ostream& out,
             const MoreChecks& more = {});

}  // namespace patrol

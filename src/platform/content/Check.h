// `patrolshift check [DIR]`: validates the content folder and prints every problem with its place.
#pragma once

#include <filesystem>
#include <functional>
#include <ostream>

#include "platform/content/ContentLibrary.h"
#include "platform/core/Registry.h"

namespace patrol {

// The game's own cross-scene rules: each level list of the career controller is at least as long
// as the level-button list of the level selection that indexes it.
void addGameContentRules(ContentLibrary& library);

// Checks `contentDir` with every kind of `registry` (fill it with registerEngineComponents and
// registerGameComponents), prints each problem as "file:line:column: error|warning: what; fix"
// and a summary line. Returns the exit status: 0 when there is no error (warnings allowed), else 1.
// `more` may add checks of its own over the loaded content (the UI's, say); they run only when
// the content loaded without errors.
using MoreChecks = std::function<void(const ContentLibrary&, std::vector<Diagnostic>&)>;
int runCheck(const std::filesystem::path& contentDir, std::ostream& out,
             const ComponentRegistry& registry, const MoreChecks& more = {});

}  // namespace patrol

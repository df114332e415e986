// The game's side of its scene content: the names its files may use and its cross-scene rules,
// handed to the engine's content library.
#pragma once

#include <filesystem>
#include <ostream>
#include <vector>

#include "platform/app/UiCheck.h"
#include "platform/content/ContentLibrary.h"
#include "platform/content/Vocabulary.h"
#include "platform/core/Registry.h"

namespace patrol {

// The tags and scene names of the game's catalogue (state/Catalogue.h).
Vocabulary gameVocabulary();

// The game's own cross-scene rules: each level list of the career controller is at least as long
// as the level-button list of the level selection that indexes it.
void addGameContentRules(ContentLibrary& library);

// The scene starts whose UI `patrolshift check` looks at: every scene as it starts, and the
// career scene once for each duty's first level.
std::vector<UiStart> uiStarts(const ContentLibrary& library);

// `patrolshift check`: checks `contentDir` with every kind of `registry` (fill it with
// registerEngineComponents and registerGameComponents), the game's vocabulary and its rules;
// prints every problem and a summary line. Returns the exit status: 0 when there is no error.
int checkGameContent(const std::filesystem::path& contentDir, std::ostream& out,
                     const ComponentRegistry& registry);

}  // namespace patrol

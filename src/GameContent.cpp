/*
 * Builds the names and cross-scene rules that the game's scene files are checked against, and runs
 * the whole check in one call. checkGameContent gives the library its vocabulary and rules first,
 * then hands it to runCheck, which calls back with the loaded library for the UI pass.
 */
#include "GameContent.h"

#include "platform/app/Window.h"
#include "platform/content/Check.h"
#include "state/Catalogue.h"

namespace patrol {

Vocabulary gameVocabulary() {
  Vocabulary v;
  for (auto t : state::kTags)
    v.tags.emplace_back(t);
  for (auto s : state::kScenes)
    v.scenes.emplace_back(s);
  return v;
}

void addGameContentRules(ContentLibrary& library) {
  // The level selection names its forest list differently from the career controller.
  struct Pair {
    const char* career;
    const char* selection;
  };
  static constexpr Pair kLists[] = {{"TrafficLevels", "TrafficLevels"},
                                    {"ForestLevels", "ForrestLevels"},
                                    {"VillageLevels", "VillageLevels"}};
  // Each pair becomes one rule between two scenes. If ForrestLevels had three buttons and
  // ForestLevels two entries, the third button would pass index 2, which has no level.
  for (const Pair& p : kLists) {
    library.addRule({{std::string(state::kCareerGamePlay), "CareerGamePlay", p.career},
                     {std::string(state::kCityLevelSelect), "CityLevelSelect", p.selection},
                     "a level button would select a level the career scene does not have"});
  }
}

std::vector<UiStart> uiStarts(const ContentLibrary& library) {
  std::vector<UiStart> starts;
  for (const std::string& name : library.sceneNames())
    starts.push_back({name, {}, ""});
  const std::string mode(state::kMode);
  // These come on top of the plain starts above, which set nothing: the stored mode decides which
  // duty the career scene opens, so each value needs a start of its own.
  starts.push_back({std::string(state::kCareerGamePlay), {{mode, 1}}, "traffic level 1"});
  starts.push_back({std::string(state::kCareerGamePlay), {{mode, 2}}, "forest level 1"});
  starts.push_back({std::string(state::kCareerGamePlay), {{mode, 3}}, "village level 1"});
  return starts;
}

int checkGameContent(const std::filesystem::path& contentDir, std::ostream& out,
                     const ComponentRegistry& registry) {
  ContentLibrary library(registry, gameVocabulary());
  addGameContentRules(library);
  return runCheck(library, contentDir, out,
                  [&contentDir](const ContentLibrary& loaded, std::vector<Diagnostic>& found) {
                    checkUi(loaded, uiStarts(loaded), uiFontFile(contentDir.string()), found);
                  });
}

}  // namespace patrol

#include "GameContent.h"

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
  for (const Pair& p : kLists) {
    library.addRule({{std::string(state::kCareerGamePlay), "CareerGamePlay", p.career},
                     {std::string(state::kCityLevelSelect), "CityLevelSelect", p.selection},
                     "a level button would select a level the career scene does not have"});
  }
}

int checkGameContent(const std::filesystem::path& contentDir, std::ostream& out,
                     const ComponentRegistry& registry) {
  ContentLibrary library(registry, gameVocabulary());
  addGameContentRules(library);
  return runCheck(library, contentDir, out);
}

}  // namespace patrol

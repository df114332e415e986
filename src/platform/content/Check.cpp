#include "platform/content/Check.h"

#include <algorithm>
#include <tuple>

#include "state/Catalogue.h"

namespace patrol {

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

int runCheck(const std::filesystem::path& contentDir, std::ostream& out,
             const ComponentRegistry& registry, const MoreChecks& more) {
  ContentLibrary library(registry);
  addGameContentRules(library);
  library.loadDirectory(contentDir);
  std::vector<Diagnostic> all = library.diagnostics();
  if (more && library.errorCount() == 0) more(library, all);
  if (std::filesystem::is_directory(contentDir / "scenes")) {
    for (auto scene : state::kScenes) {
      if (library.hasScene(scene)) continue;
      std::string file = (contentDir / "scenes" / (std::string(scene) + ".yaml"))
                             .lexically_normal()
                             .generic_string();
      all.push_back({Severity::Warning, file, 0, 0,
                     "the game loads scene \"" + std::string(scene) + "\" but it has no file",
                     "add " + file});
    }
  }
  // File by file, top to bottom, as an editor would walk them.
  std::stable_sort(all.begin(), all.end(), [](const Diagnostic& a, const Diagnostic& b) {
    return std::tie(a.file, a.line, a.column) < std::tie(b.file, b.line, b.column);
  });
  std::size_t errors = 0, warnings = 0;
  for (const Diagnostic& d : all) {
    out << formatDiagnostic(d) << "\n";
    (d.severity == Severity::Error ? errors : warnings)++;
  }
  auto scenes = library.sceneNames();
  out << "checked " << scenes.size() << (scenes.size() == 1 ? " scene" : " scenes") << ": "
      << errors << (errors == 1 ? " error, " : " errors, ") << warnings
      << (warnings == 1 ? " warning" : " warnings") << "\n";
  return errors == 0 ? 0 : 1;
}

}  // namespace patrol

/*
 * Loads the content, adds the missing-scene warnings and the caller's own checks, then prints
 * everything sorted by place with a tally. The errors counted in that tally, the caller's
 * included, decide the exit status.
 */
#include "platform/content/Check.h"

#include <algorithm>
#include <tuple>

namespace patrol {

namespace fs = std::filesystem;

int runCheck(ContentLibrary& library, const std::filesystem::path& contentDir, std::ostream& out,
             const MoreChecks& more) {
  library.loadDirectory(contentDir);
  // A copy, so what is added below does not reach the library's own list.
  std::vector<Diagnostic> all = library.diagnostics();
  if (more && library.errorCount() == 0) more(library, all);
  // Without the folder, loading has already reported that, and a warning for each scene would only
  // repeat it.
  if (std::filesystem::is_directory(contentDir / "scenes")) {
    for (const std::string& scene : library.vocabulary().scenes) {
      if (library.hasScene(scene)) continue;
      fs::path path = contentDir / "scenes" / (scene + ".yaml");
      // A file that is there but failed to load has said why; "no file" would be wrong.
      std::error_code ec;
      if (fs::exists(fs::symlink_status(path, ec))) continue;
      std::string file = path.lexically_normal().generic_string();
      all.push_back({Severity::Warning, file, 0, 0,
                     "the game loads scene \"" + scene + "\" but it has no file", "add " + file});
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

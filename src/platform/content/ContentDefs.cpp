/*
 * Turns a loader message and its place into a stored Diagnostic unless it was said before, and
 * shortens name lists for messages.
 */
#include "platform/content/ContentDefs.h"

namespace patrol::content {

void Reporter::report(Severity s, Loc loc, std::string what, std::string fix) {
  Diagnostic d{s,
               loc.file >= 0 ? files_[static_cast<std::size_t>(loc.file)] : std::string(),
               loc.line,
               loc.column,
               std::move(what),
               std::move(fix)};
  // The key is the whole formatted message, place included.
  if (seen_.insert(formatDiagnostic(d)).second) diagnostics_.push_back(std::move(d));
}

std::string joinNames(const std::vector<std::string>& names, std::size_t max) {
  std::string out;
  for (std::size_t i = 0; i < names.size() && i < max; ++i)
    out += (i ? ", " : "") + names[i];
  // With max 2, the names a, b, c give "a, b, ...".
  if (names.size() > max) out += ", ...";
  return out.empty() ? "(none)" : out;
}

}  // namespace patrol::content

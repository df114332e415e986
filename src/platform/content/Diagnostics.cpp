/*
 * Formats a problem record as one line of text and finds the known name nearest to a mistyped one,
 * so that a message can suggest it. The suggestion rests on edit distance: each candidate is
 * scored, and the best is dropped if it is still too far off. No state is kept between calls.
 */
#include "platform/content/Diagnostics.h"

#include <algorithm>
#include <cctype>

namespace patrol {

std::string formatDiagnostic(const Diagnostic& d) {
  std::string out = d.file;
  if (d.line > 0) {
    // Appended piece by piece: GCC 12 misreads `"literal" + std::string` chains in release builds.
    out += ':';
    out += std::to_string(d.line);
    out += ':';
    out += std::to_string(d.column);
  }
  out += d.severity == Severity::Error ? ": error: " : ": warning: ";
  out += d.what;
  if (!d.fix.empty()) out += "; " + d.fix;
  return out;
}

std::size_t editDistance(std::string_view a, std::string_view b) {
  std::vector<std::size_t> row(b.size() + 1);
  for (std::size_t j = 0; j <= b.size(); ++j)
    row[j] = j;
  for (std::size_t i = 1; i <= a.size(); ++i) {
    // One row stands in for the whole table; diagonal holds the previous row's value that updating
    // row[j] overwrites.
    std::size_t diagonal = row[0];
    row[0] = i;
    for (std::size_t j = 1; j <= b.size(); ++j) {
      std::size_t up = row[j];
      bool same = a[i - 1] == b[j - 1];
      row[j] = std::min({row[j] + 1, row[j - 1] + 1, diagonal + (same ? 0 : 1)});
      diagonal = up;
    }
  }
  return row[b.size()];
}

namespace {
std::string lower(std::string_view s) {
  std::string out(s);
  for (char& c : out)
    c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return out;
}
}  // namespace

std::optional<std::string> closestName(std::string_view name,
                                       const std::vector<std::string>& candidates) {
  // Case slips are the commonest mistake with the game's mixed-case names, so compare
  // case-blind first and break ties by the exact distance.
  std::string lname = lower(name);
  std::optional<std::string> best;
  std::size_t bestScore = static_cast<std::size_t>(-1);
  for (const auto& c : candidates) {
    if (c == name) continue;
    // The exact distance is capped at 7, so dividing the score by 8 gives the case-blind distance
    // back. For "mainmenu", "MainMenu" scores 0 * 8 + 2 = 2.
    std::size_t score =
        editDistance(lname, lower(c)) * 8 + std::min<std::size_t>(editDistance(name, c), 7);
    if (score < bestScore) {
      bestScore = score;
      best = c;
    }
  }
  if (!best) return std::nullopt;
  std::size_t blind = bestScore / 8;
  std::size_t shorter = std::min(name.size(), best->size());
  // Up to 3 letters allow 1 edit, 8 letters allow 2, 12 allow 4.
  std::size_t allowed = shorter <= 3 ? 1 : std::max<std::size_t>(2, shorter / 3);
  if (blind > allowed) return std::nullopt;
  return best;
}

std::string didYouMean(std::string_view name, const std::vector<std::string>& candidates) {
  auto best = closestName(name, candidates);
  return best ? " (did you mean \"" + *best + "\"?)" : std::string();
}

}  // namespace patrol

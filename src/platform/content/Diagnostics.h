// Problems found in content files: where they are, what is wrong and how to fix it.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace patrol {

enum class Severity { Error, Warning };

struct Diagnostic {
  Severity severity = Severity::Error;
  std::string file;  // as given to the loader (relative to the content folder's parent when known)
  int line = 0;      // 1-based; 0 when the problem has no place in the file
  int column = 0;    // 1-based
  std::string what;  // what is wrong
  std::string fix;   // how to fix it (may be empty)
};

// "file:line:column: error: what; fix"
std::string formatDiagnostic(const Diagnostic& d);

// Levenshtein distance, ignoring case differences of single letters at no cost of their own
// (a case-only difference still counts 1, so exact names always win).
std::size_t editDistance(std::string_view a, std::string_view b);

// The candidate nearest to `name` if it is near enough to be a likely slip of the keyboard.
std::optional<std::string> closestName(std::string_view name,
                                       const std::vector<std::string>& candidates);

// " (did you mean "X"?)" or "" when nothing is close.
std::string didYouMean(std::string_view name, const std::vector<std::string>& candidates);

}  // namespace patrol

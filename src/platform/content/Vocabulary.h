// The names a game's scene files may use, supplied by the game: the content layer knows none of
// its own. The game fills it from its one list of names (GameContent.h).
#pragma once

#include <string>
#include <vector>

namespace patrol {

struct Vocabulary {
  // Every tag a scene object may bear; another tag is an error. Empty: any tag is accepted.
  std::vector<std::string> tags;
  // The scenes the game loads by name; `check` warns about each one that has no file.
  std::vector<std::string> scenes;
};

}  // namespace patrol

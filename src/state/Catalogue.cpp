#include "state/Catalogue.h"

namespace patrol::state {

std::optional<std::string> levelKey(Duty duty, int index) {
  const DutyInfo* info = dutyInfo(duty);
  if (!info || index < 0) return std::nullopt;
  return std::string(info->levelKeyPrefix) + std::to_string(index);
}

std::optional<std::string> levelKeyForMode(int mode, int index) {
  return levelKey(dutyFromMode(mode), index);
}

}  // namespace patrol::state
